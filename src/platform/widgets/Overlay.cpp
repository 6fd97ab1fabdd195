/*
 * Draws a tinted layer that swallows input, follows its host's size, and is recorded in a
 * process-wide list of shown overlays in the order they were presented. present() sizes and raises
 * the layer, moves it to the end of that list and takes the focus, remembering the widget that had
 * it before. hideEvent drops the layer from the list and hands the focus back. topmostIn walks the
 * list from its end to find the newest overlay still visible in a window. The key and mouse
 * handlers accept everything, so nothing below reacts, and Escape and Return go to the configured
 * buttons.
 */
#include "platform/widgets/Overlay.h"

#include "platform/widgets/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace platform {

Overlay::Overlay(QWidget* host, const QColor& tint) : QWidget(host), host_(host), tint_(tint) {
    if (host) {
        // The filter lets eventFilter follow every resize of the host.
        host->installEventFilter(this);
        setGeometry(host->rect());
    } else {
        resize(320, 480);
    }
    // Starts hidden; only present() shows it.
    hide();
}

QWidget* Overlay::applicationWindow() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    QWidget* anyWindow = nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (!window->isVisible() || qobject_cast<Overlay*>(window)) continue;
        // A visible platform::Window wins at once; otherwise the first visible plain Qt::Window
        // seen is kept as the fallback.
        if (qobject_cast<Window*>(window)) return window;
        if (!anyWindow && window->windowType() == Qt::Window) anyWindow = window;
    }
    return anyWindow;
}

namespace {

// The overlays in the order they were presented.
QList<QPointer<Overlay>>& presented() {
    // Entries turn null when their overlay is deleted, so every reader checks them.
    static QList<QPointer<Overlay>> overlays;
    return overlays;
}

}  // namespace

void Overlay::present() {
    if (host_) setGeometry(host_->rect());
    raise();
    show();
    // Removing first keeps one entry per overlay: presenting it again moves it to the end, which
    // makes it the topmost.
    presented().removeAll(this);
    presented().append(this);
    // Taken before setFocus moves the focus onto the layer, so that hideEvent can restore it.
    focusBefore_ = window()->focusWidget();
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
}

Overlay* Overlay::topmostIn(const QWidget* window) {
    const QList<QPointer<Overlay>>& overlays = presented();
    for (auto it = overlays.crbegin(); it != overlays.crend(); ++it) {
        Overlay* overlay = *it;
        if (overlay && overlay->isVisible() && overlay->window() == window) return overlay;
    }
    return nullptr;
}

void Overlay::keyPressEvent(QKeyEvent* event) {
    // The layer is modal: no key reaches what lies below it.
    event->accept();
    QAbstractButton* button = nullptr;
    switch (event->key()) {
        case Qt::Key_Escape:
            button = escapeButton_;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            button = defaultButton_;
            break;
        default:
            break;
    }
    // A hidden or disabled button is not clicked, but the key is consumed either way.
    if (button && button->isVisible() && button->isEnabled()) button->click();
}

void Overlay::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    presented().removeAll(this);
    QWidget* focused = window()->focusWidget();
    // Focus goes back only if it was still on the layer or inside it; if it moved elsewhere
    // meanwhile, it stays there.
    const bool hadFocus = focused == this || isAncestorOf(focused);
    if (focusBefore_ && focusBefore_->isVisible() && hadFocus) {
        focusBefore_->setFocus(Qt::OtherFocusReason);
    }
    // Cleared so that a later hide without a present restores nothing.
    focusBefore_ = nullptr;
}

bool Overlay::eventFilter(QObject* watched, QEvent* event) {
    // Returns the base result, so the host still handles its own resize.
    if (watched == host_ && event->type() == QEvent::Resize) setGeometry(host_->rect());
    return QWidget::eventFilter(watched, event);
}

void Overlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), tint_);
}

void Overlay::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

bool Overlay::clickButtonWithTitle(const QString& title) {
    // Searches every descendant push button and clicks the first whose text matches exactly;
    // click() emits clicked as a real press would.
    const QList<QPushButton*> buttons = findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        if (button->text() == title) {
            button->click();
            return true;
        }
    }
    return false;
}

}  // namespace platform
