#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace skin {

// Draws one image in points. The painter is already scaled to the output's pixel
// density, so the same function yields the 1x and the 2x file.
using Painter = std::function<void(QPainter& painter, const QSizeF& size)>;

// How the images of a slice set are put together by the program: side by side
// (left cap, stretched middle, right cap) or stacked (top, stretched middle, bottom).
enum class Slicing { None, Row, Column };

// Text that the program draws over an image (a button title) or that the image
// carries itself (the glyph of a shop icon): its colour and where to sample the
// backdrop, as fractions of the image's width and height.
struct TextOnImage {
    QColor colour;
    QPointF probe{0.5, 0.5};
};

// One image of the skin: written as "<name>.png" (size in points, 1x) and
// "<name>@2x.png" (twice the pixels).
struct SkinImage {
    QString name;
    QSize size;
    Painter paint;
    QString set;  // slice set the image belongs to; empty for a standalone image
    Slicing slicing = Slicing::None;
    std::optional<TextOnImage> text;
};

}  // namespace skin
