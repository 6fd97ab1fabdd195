/*
 * Reports the application frame as a fixed 320 by 480 rectangle at the origin.
 */
#include "platform/Screen.h"

namespace platform {

QRectF Screen::applicationFrame() {
    return {0, 0, 320, 480};
}

}  // namespace platform
