#pragma once

#include <optional>

namespace platform {

// The device screen as images and bitmaps see it: how many pixels make one point.
class Screen {
public:
    Screen() = delete;

    // The override when one is set, else the primary screen's device pixel ratio, else 1
    // (no GUI application yet). Always at least 1.
    static double scale();

    // Fixes scale() (tests set 2 to exercise "@2x" images); std::nullopt returns to the
    // primary screen's value. Values below 1 are taken as 1.
    static void setScale(std::optional<double> scale);
};

}  // namespace platform
