#pragma once

#include <QWidget>

#include <functional>

namespace platform {

// The application's one window: phone-sized (320 points wide, never narrower), resizable.
//
// Escape reaching the window goes to the alert or menu shown last in it (Overlay), and
// with none to the escape action: the application's "go back one screen".
class Window : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 320;

    explicit Window(QWidget* parent = nullptr);

    // What Escape does when no alert or menu is shown; empty: nothing.
    void setEscapeAction(std::function<void()> action) { escapeAction_ = std::move(action); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> escapeAction_;
};

}  // namespace platform
