#pragma once

#include <QImage>

namespace skin {

// One picture of the whole skin for looking at it: on the left a mock-up of the deal
// list and of the controls, put together from the slices the way the program composes
// them; on the right every image of the catalog with its name and size in points.
// Drawn at `scale` pixels per point (1 or 2); the images inside are their own 2x files.
QImage contactSheet(int scale = 2);

}  // namespace skin
