#pragma once

#include "platform/widgets/Image.h"

#include <QImage>
#include <QPainter>
#include <QSizeF>

namespace platform {

// A bitmap to draw into, open for the object's lifetime (begin on construction, end on
// destruction). The painter works in points; the bitmap has size x scale pixels.
//
//   ImageContext context(QSizeF(60, 30), false, 0);
//   background.drawInRect(context.painter(), QRectF(0, 0, 60, 30));
//   const Image result = context.image();
class ImageContext {
public:
    // scale 0 means the device's (Screen::scale()); any other value below 1 means 1.
    // A transparent bitmap unless opaque, which starts white. An empty size (or a
    // bitmap that cannot be allocated) gives an invalid context: drawing is ignored and
    // image() is null.
    ImageContext(QSizeF size, bool opaque = false, double scale = 0);
    ~ImageContext();

    ImageContext(const ImageContext&) = delete;
    ImageContext& operator=(const ImageContext&) = delete;

    bool isValid() const { return valid_; }
    QSizeF size() const { return size_; }
    double scale() const { return scale_; }

    // Always active; on an invalid context it draws into a throw-away pixel.
    QPainter& painter() { return painter_; }

    // What has been drawn so far, as an Image of size() at scale(); null when invalid.
    Image image() const;

private:
    QSizeF size_;
    double scale_ = 1.0;
    bool valid_ = false;
    QImage bitmap_;
    QPainter painter_;
};

}  // namespace platform
