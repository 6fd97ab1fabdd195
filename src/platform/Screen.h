#pragma once

#include <QRectF>

namespace platform {

// The phone screen the program is laid out for. The one place that says how large the
// application's window is; views that centre or spread themselves across the screen ask
// here.
class Screen {
public:
    Screen() = delete;

    // The application frame: the window's content area, 320 by 480 points at (0, 0).
    static QRectF applicationFrame();
};

}  // namespace platform
