#include "platform/widgets/LongPressRecognizer.h"

#include "platform/widgets/PressCancel.h"

#include <QCoreApplication>
#include <QLineF>
#include <QMouseEvent>

#include <utility>

namespace platform {

LongPressRecognizer::LongPressRecognizer(QWidget* view, Action action)
    : QObject(view), view_(view), action_(std::move(action)) {
    timer_.setSingleShot(true);
    timer_.setInterval(kDefaultMinimumPressMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (!tracking_) return;
        cancelHeldPress();
        report(State::Began);
    });
    // A press on any widget inside the view counts, even one that takes the press for
    // itself (a link), and the rest of the press may go to whichever widget grabbed the
    // mouse: so the recognizer watches the application's events rather than the view's.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
    }
}

void LongPressRecognizer::setMinimumPressDuration(int milliseconds) {
    timer_.setInterval(std::max(0, milliseconds));
}

QPointF LongPressRecognizer::locationInView() const {
    if (!view_) return {};
    return view_->mapFromGlobal(currentPosition_);
}

bool LongPressRecognizer::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            // A press passes the filter once for the window and once for each widget it
            // is offered to; the first widget inside the view starts tracking, and while
            // tracking every further press (also another button) is ignored.
            auto* widget = qobject_cast<QWidget*>(watched);
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (!widget || mouse->button() != Qt::LeftButton) break;
            if (!tracking_ && view_ && (widget == view_ || view_->isAncestorOf(widget)) &&
                view_->isVisible()) {
                pressed(mouse->globalPosition(), mouse->timestamp());
                holder_ = widget;
            } else if (tracking_ && mouse->timestamp() == pressTimestamp_ &&
                       mouse->globalPosition().toPoint() == startPosition_.toPoint()) {
                // The same press offered to the next widget up, the one before having
                // ignored it: the last one offered holds it.
                holder_ = widget;
            }
            break;
        }
        case QEvent::MouseMove:
            if (tracking_) moved(static_cast<QMouseEvent*>(event)->globalPosition());
            break;
        case QEvent::MouseButtonRelease:
            if (tracking_ && !cancelling_) released();
            break;
        default:
            break;
    }
    return false;
}

void LongPressRecognizer::pressed(const QPointF& globalPosition, quint64 timestamp) {
    tracking_ = true;
    pressTimestamp_ = timestamp;
    state_ = State::Possible;
    startPosition_ = globalPosition;
    currentPosition_ = globalPosition;
    timer_.start();
}

void LongPressRecognizer::moved(const QPointF& globalPosition) {
    if (globalPosition == currentPosition_) return;  // the same move seen again on its way
    currentPosition_ = globalPosition;
    if (state_ == State::Began || state_ == State::Changed) {
        report(State::Changed);
    } else if (QLineF(startPosition_, globalPosition).length() > allowableMovement_) {
        state_ = State::Failed;
        reset();
    }
}

void LongPressRecognizer::released() {
    const bool recognised = state_ == State::Began || state_ == State::Changed;
    reset();
    if (recognised) report(State::Ended);
}

void LongPressRecognizer::cancelHeldPress() {
    // The long press replaces the press it grew from: a link or button under it must not
    // also act when the button comes up. Its release is still ours to see.
    cancelling_ = true;
    cancelPress(holder_);
    cancelling_ = false;
    holder_ = nullptr;
}

void LongPressRecognizer::report(State state) {
    state_ = state;
    // The action may delete the view, and this recognizer with it.
    const QPointer<LongPressRecognizer> alive(this);
    if (action_) action_(*this);
    if (alive && state == State::Ended) state_ = State::Possible;
}

void LongPressRecognizer::reset() {
    tracking_ = false;
    holder_ = nullptr;
    timer_.stop();
    if (state_ != State::Failed) state_ = State::Possible;
}

}  // namespace platform
