#include "platform/widgets/ImageContext.h"

#include "platform/widgets/Screen.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace platform {

ImageContext::ImageContext(QSizeF size, bool opaque, double scale) : size_(size) {
    scale_ = scale == 0 ? Screen::scale() : std::max(1.0, scale);
    const int width = static_cast<int>(std::ceil(size.width() * scale_));
    const int height = static_cast<int>(std::ceil(size.height() * scale_));
    if (width > 0 && height > 0) {
        bitmap_ = QImage(width, height,
                         opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    }
    valid_ = !bitmap_.isNull();
    if (!valid_) {
        // Drawing on an inactive painter warns on every call; a throw-away pixel keeps
        // callers free of checks, as with a context the platform could not make.
        bitmap_ = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    }
    bitmap_.fill(opaque && valid_ ? QColor(Qt::white) : QColor(Qt::transparent));
    bitmap_.setDevicePixelRatio(valid_ ? scale_ : 1.0);
    painter_.begin(&bitmap_);
}

ImageContext::~ImageContext() {
    painter_.end();
}

Image ImageContext::image() const {
    if (!valid_) return {};
    return Image(bitmap_.copy(), scale_);
}

}  // namespace platform
