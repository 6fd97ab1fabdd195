#pragma once

#include <QRectF>

#include <optional>

namespace platform {

// The phone screen the program is laid out for: its size in points and how many pixels
// make one point. Views that centre or spread themselves across the screen, and images
// and bitmaps that pick their resolution, ask here.
class Screen {
public:
    Screen() = delete;

    // The application frame: the window's content area, 320 by 480 points at (0, 0).
    static QRectF applicationFrame();

    // The override when one is set, else the primary screen's device pixel ratio, else 1
    // (no GUI application yet). Always at least 1.
    static double scale();

    // Fixes scale() (tests set 2 to exercise "@2x" images); std::nullopt returns to the
    // primary screen's value. Values below 1 are taken as 1.
    static void setScale(std::optional<double> scale);
};

}  // namespace platform
