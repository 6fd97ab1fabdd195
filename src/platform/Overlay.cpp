/*
 * A tinted widget that covers its host, follows the host's resizes through an event filter and
 * swallows mouse presses. It also finds a window to host alerts and presses a child button by its
 * title.
 */
#include "platform/Overlay.h"

#include "platform/Window.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace platform {

Overlay::Overlay(QWidget* host, const QColor& tint) : QWidget(host), host_(host), tint_(tint) {
    if (host) {
        host->installEventFilter(this);
        setGeometry(host->rect());
    } else {
        resize(320, 480);
    }
    hide();
}

QWidget* Overlay::applicationWindow() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    QWidget* anyWindow = nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // Overlays are skipped; a platform Window is returned at once, otherwise the first visible
        // plain top-level window in list order is kept.
        if (!window->isVisible() || qobject_cast<Overlay*>(window)) continue;
        if (qobject_cast<Window*>(window)) return window;
        if (!anyWindow && window->windowType() == Qt::Window) anyWindow = window;
    }
    return anyWindow;
}

void Overlay::present() {
    if (host_) setGeometry(host_->rect());
    raise();
    show();
}

bool Overlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_ && event->type() == QEvent::Resize) setGeometry(host_->rect());
    return QWidget::eventFilter(watched, event);
}

void Overlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), tint_);
}

void Overlay::mousePressEvent(QMouseEvent* event) {
    // Accepting the press keeps it from reaching the widgets below.
    event->accept();
}

bool Overlay::clickButtonWithTitle(const QString& title) {
    const QList<QPushButton*> buttons = findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        if (button->text() == title) {
            // click() emits clicked just as a real press would; only the first button with that
            // title is pressed.
            button->click();
            return true;
        }
    }
    return false;
}

}  // namespace platform
