/*
 * Draws one table row's widget: a label made on first use and kept inset by a margin on each side,
 * a selection fill whose colour follows the selection style, and a one-pixel separator at the
 * bottom. Setters repaint, and reuse clears the selection.
 */
#include "platform/widgets/TableViewCell.h"

#include <QLabel>
#include <QPainter>

namespace platform {

namespace {
// Used for both the label's side insets and the separator's left end, so the two line up.
constexpr int kTextMargin = 10;
const QColor kSeparatorColour(0xe0, 0xe0, 0xe0);
const QColor kBlueSelection(0x3a, 0x8e, 0xe6, 90);
const QColor kGraySelection(0x80, 0x80, 0x80, 70);
}  // namespace

TableViewCell::TableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : QWidget(parent), reuseIdentifier_(reuseIdentifier) {}

QLabel* TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = new QLabel(this);
        textLabel_->setObjectName(QStringLiteral("textLabel"));
        // This sizes the label to the cell as it is now; resizeEvent keeps the same inset later.
        textLabel_->setGeometry(rect().adjusted(kTextMargin, 0, -kTextMargin, 0));
        textLabel_->show();
    }
    return textLabel_;
}

void TableViewCell::setSelectionStyle(SelectionStyle style) {
    selectionStyle_ = style;
    update();
}

void TableViewCell::setSelected(bool selected, bool /*animated*/) {
    // An unchanged state returns early, so no repaint is queued.
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

void TableViewCell::prepareForReuse() {
    setSelected(false, false);
}

void TableViewCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (selected_ && selectionStyle_ != SelectionStyle::None) {
        painter.fillRect(rect(),
                         selectionStyle_ == SelectionStyle::Gray ? kGraySelection : kBlueSelection);
    }
    if (separatorVisible_) {
        // Fills the bottom pixel row from the margin to the right edge.
        painter.fillRect(QRect(kTextMargin, height() - 1, width() - kTextMargin, 1),
                         kSeparatorColour);
    }
}

void TableViewCell::resizeEvent(QResizeEvent*) {
    if (textLabel_) textLabel_->setGeometry(rect().adjusted(kTextMargin, 0, -kTextMargin, 0));
}

}  // namespace platform
