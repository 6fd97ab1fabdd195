#pragma once

#include <QString>
#include <QWidget>

#include "platform/widgets/TextMeasure.h"

class DSURLLabelDelegate;
class LineBreakLabel;

// One tappable piece of a link. Its child label draws the piece in blue on a clear
// background; a left-button press reports urlTouchesBegan and its release urlTouchesEnd
// to the delegate, and those events go no further. A press that someone else takes over
// (platform::cancelPress: the list scrolls by it, a long press grew from it) reports
// urlTouchesCancelled instead, and its release is no tap.
class DSURLLabel : public QWidget {
    Q_OBJECT
public:
    // A link piece at frame; its label covers it from (0, 0) and draws in font.
    explicit DSURLLabel(const QRect& frame, QWidget* parent = nullptr,
                        const platform::TextFont& font = platform::TextFont::systemFontOfSize(17));

    // The whole text of the link this piece belongs to.
    const QString& urlString() const { return urlString_; }
    void setUrlString(const QString& urlString) { urlString_ = urlString; }

    // The label that draws the piece; owned by this widget.
    LineBreakLabel* urlLabel() const { return urlLabel_; }

    // Not owned; the owner clears it before the delegate goes.
    DSURLLabelDelegate* delegate() const { return delegate_; }
    void setDelegate(DSURLLabelDelegate* delegate) { delegate_ = delegate; }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString urlString_;
    LineBreakLabel* urlLabel_;
    DSURLLabelDelegate* delegate_ = nullptr;
    bool pressed_ = false;  // a press is down and still ours
};
