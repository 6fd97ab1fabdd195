/*
 * Cancels a press on a widget by sending it two synchronous events: a custom event of a type
 * registered lazily, then a left-button release placed far outside its rect.
 */
#include "platform/widgets/PressCancel.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace platform {

QEvent::Type pressCancelEventType() {
    // A static local, registered on the first call, so that every caller gets the same type.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void cancelPress(QWidget* holder) {
    if (!holder) return;
    const QPointer<QWidget> alive(holder);
    QEvent cancel(pressCancelEventType());
    QCoreApplication::sendEvent(holder, &cancel);
    // The first event's handler may delete the holder; the QPointer keeps the release from going
    // to a dead widget.
    if (!alive) return;
    const QPointF farAway(-QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX);
    QMouseEvent release(QEvent::MouseButtonRelease, farAway, farAway, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(holder, &release);
}

}  // namespace platform
