#include "platform/widgets/Window.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "platform/widgets/Overlay.h"

namespace platform {

Window::Window(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("vidi"));
    setMinimumWidth(kMinimumWidth);
    resize(kMinimumWidth, 480);
}

void Window::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape && event->key() != Qt::Key_Return &&
        event->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The focus may have been elsewhere when the alert came up; the alert answers all the same.
    if (Overlay* overlay = Overlay::topmostIn(this)) {
        QCoreApplication::sendEvent(overlay, event);
        return;
    }
    if (event->key() == Qt::Key_Escape && escapeAction_) {
        event->accept();
        escapeAction_();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace platform
