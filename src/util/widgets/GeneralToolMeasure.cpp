/*
 * Measures text set in Helvetica through the shared platform::TextMeasure, and places widgets
 * horizontally, either against the application frame or inside a given frame.
 */
#include <QWidget>

#include <cmath>

#include "platform/widgets/Screen.h"
#include "platform/widgets/TextMeasure.h"
#include "util/GeneralTool.h"
#include "util/widgets/GeneralToolView.h"

namespace {

// The family name is built on first use and then shared by every measuring call in this file.
const QString& helvetica() {
    static const QString family = QStringLiteral("Helvetica");
    return family;
}

}  // namespace

qreal GeneralTool::getTextViewHeight(const QString& text, qreal width) {
    return platform::TextMeasure::shared()
        .sizeWithFont(text, platform::TextFont::fontWithName(helvetica(), 15), QSizeF(width, 999),
                      platform::LineBreakMode::CharacterWrap)
        .height();
}

qreal GeneralTool::getContentLableHeight(const QString& text, int width, qreal fontSize) {
    return platform::TextMeasure::shared()
        .sizeWithFont(text, platform::TextFont::fontWithName(helvetica(), fontSize),
                      QSizeF(width, 0), platform::LineBreakMode::WordWrap)
        .height();
}

qreal GeneralTool::getContentLableWidth(const QString& text) {
    return platform::TextMeasure::shared()
        .sizeWithFont(text, platform::TextFont::fontWithName(helvetica(), 17), QSizeF(0, 0),
                      platform::LineBreakMode::WordWrap)
        .width();
}

void GeneralTool::arrangeHorizontalView(QWidget* a, QWidget* b) {
    if (!a || !b) return;
    constexpr int kGap = 20;
    const qreal screenWidth = platform::Screen::applicationFrame().width();
    // For example, a 320-point-wide frame with a 100-wide and an 80-wide view gives (320 - 100 -
    // 80 - 20) / 2 = 60, so a goes to x 60 and b to 60 + 100 + 20 = 180. When the views are too
    // wide together, the negative result is truncated toward zero, so -5.5 becomes -5.
    const int x = int(std::trunc((screenWidth - a->width() - b->width() - kGap) / 2));
    a->move(x, a->y());
    b->move(x + a->width() + kGap, b->y());
}

// The result is measured from frame's left edge and does not include frame.x. A frame 320 wide
// with a 100-wide subframe gives 110.
qreal GeneralTool::getXInFrame(const QRectF& frame, qreal subFrameWidth) {
    return (frame.width() - subFrameWidth) / 2;
}
