#pragma once

#include <QImage>
#include <QString>

#include <vector>

#include "SkinImage.h"

namespace skin {

// Draws `image` at `scale` (1 or 2) into a transparent bitmap of its size times `scale`
// pixels, antialiased. The bitmap carries the scale as its device pixel ratio.
QImage render(const SkinImage& image, int scale);

// "<name>.png" at scale 1, "<name>@<scale>x.png" otherwise.
QString fileName(const QString& name, int scale);

// Writes every catalog image at 1x and 2x as PNG into `folder`, which is made when
// missing. The files are the same bytes on every run. Returns false, with a message in
// `error` when given, when the folder cannot be made or a file cannot be written.
bool writeSkin(const QString& folder, QString* error = nullptr);

// The sizes in pixels at which the application icon is drawn, smallest first.
const std::vector<int>& appIconSizes();

// Writes the application icon (the skin's logo) at every size of appIconSizes into the
// icon theme folder `themeRoot`, as "hicolor/<n>x<n>/apps/<iconName>.png", making the
// folders. Same bytes on every run. Returns false, with a message in `error` when given,
// when a folder or a file cannot be made.
bool writeAppIcons(const QString& themeRoot, const QString& iconName, QString* error = nullptr);

}  // namespace skin
