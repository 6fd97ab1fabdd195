#include "ui/text/DSURLLabel.h"

#include <QMouseEvent>

#include "platform/widgets/PressCancel.h"
#include "ui/text/DSURLLabelDelegate.h"
#include "ui/text/LineBreakLabel.h"

DSURLLabel::DSURLLabel(const QRect& frame, QWidget* parent, const platform::TextFont& font)
    : QWidget(parent), urlLabel_(new LineBreakLabel(this, font)) {
    setGeometry(frame);
    setAutoFillBackground(false);
    urlLabel_->setGeometry(0, 0, frame.width(), frame.height());
    urlLabel_->setTextColor(Qt::blue);
    // The piece as a whole is the touch target, wherever on it the press lands.
    urlLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool DSURLLabel::event(QEvent* event) {
    if (event->type() != platform::pressCancelEventType()) return QWidget::event(event);
    if (pressed_) {
        pressed_ = false;
        if (delegate_) delegate_->urlTouchesCancelled(this);
    }
    return true;
}

// A touch is the left button: it goes down on the piece, and ends when it comes up,
// wherever the pointer is by then (the piece holds the mouse grab until then).
void DSURLLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    pressed_ = true;
    if (delegate_) delegate_->urlTouchesBegan(this);
}

void DSURLLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (!pressed_) return;  // cancelled
    pressed_ = false;
    if (delegate_) delegate_->urlTouchesEnd(this);
}
