/*
 * Sets the window's title and a phone-sized starting size of 320 by 480.
 */
#include "platform/Window.h"

namespace platform {

Window::Window(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("vidi"));
    resize(320, 480);
}

}  // namespace platform
