/*
 * Answers the fixed phone frame and the pixel scale; a process-wide optional override takes
 * precedence over the primary screen's device pixel ratio.
 */
#include "platform/widgets/Screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace platform {

namespace {
std::optional<double>& fixedScale() {
    static std::optional<double> value;
    return value;
}
}  // namespace

QRectF Screen::applicationFrame() { return {0, 0, 320, 480}; }

double Screen::scale() {
    if (fixedScale()) return *fixedScale();
    // qGuiApp is null before the application exists, so primaryScreen is not called then.
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? std::max(1.0, screen->devicePixelRatio()) : 1.0;
}

void Screen::setScale(std::optional<double> scale) {
    if (scale) scale = std::max(1.0, *scale);
    fixedScale() = scale;
}

}  // namespace platform
