/*
 * Loads named images from resources, preferring the @2x file on screens of scale 2 or more, and
 * caches each loaded image by its best file name and the screen scale. An Image keeps its pixels
 * together with a scale, so size() and drawing work in points.
 */
#include "platform/widgets/Image.h"

#include "platform/Paths.h"
#include "platform/widgets/Screen.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

QHash<QString, Image>& cache() {
    static QHash<QString, Image> images;
    return images;
}

struct Candidate {
    QString fileName;
    double scale;
};

// The files that may hold the image of that name, best first.
QList<Candidate> candidatesFor(const QString& name, double screenScale) {
    QString base = name;
    QString extension = QStringLiteral("png");
    const QString suffix = QFileInfo(name).suffix();
    if (!suffix.isEmpty()) {
        extension = suffix;
        // "icon.png" and "icon" both become base "icon" with extension png; a name with no suffix
        // gets png.
        base.chop(suffix.size() + 1);
    }
    const QString retina = QStringLiteral("@2x");
    // A name that already ends in @2x asks for that one file only, at scale 2.
    if (base.endsWith(retina)) return {{base + u'.' + extension, 2.0}};
    const Candidate one{base + u'.' + extension, 1.0};
    const Candidate two{base + retina + u'.' + extension, 2.0};
    if (screenScale >= 2.0) return {two, one};
    return {one, two};
}

}  // namespace

// Scales below 1 become 1, and the pixels carry that ratio, so painters treat them as points.
Image::Image(QImage pixels, double scale)
    : pixels_(std::move(pixels)), scale_(std::max(1.0, scale)) {
    pixels_.setDevicePixelRatio(scale_);
}

Image Image::imageNamed(const QString& name) {
    if (name.isEmpty()) return {};
    const double screenScale = Screen::scale();
    const QList<Candidate> candidates = candidatesFor(name, screenScale);
    // Keyed by the best file name, so that "icon" and "icon.png" share one entry.
    const QString key = Paths::resourcesDir() + u'/' + candidates.first().fileName + u'|' +
                        QString::number(screenScale);
    if (const auto found = cache().constFind(key); found != cache().constEnd()) return *found;

    for (const Candidate& candidate : candidates) {
        const QString path = Paths::pathForResource(candidate.fileName);
        if (path.isEmpty()) continue;
        QImage pixels(path);
        if (pixels.isNull()) continue;
        // Premultiplied pixels are what the raster painter blends fastest.
        if (pixels.hasAlphaChannel()) {
            pixels.convertTo(QImage::Format_ARGB32_Premultiplied);
        }
        const Image image(std::move(pixels), candidate.scale);
        cache().insert(key, image);
        return image;
    }
    // A failed lookup is not cached, so the files are tried again on the next call.
    return {};
}

void Image::clearCache() {
    cache().clear();
}

QSizeF Image::size() const {
    if (isNull()) return {};
    // A 64 by 64 pixel image at scale 2 measures 32 by 32 points.
    return QSizeF(pixels_.width() / scale_, pixels_.height() / scale_);
}

void Image::drawAtPoint(QPainter& painter, QPointF point) const {
    if (!isNull()) painter.drawImage(QRectF(point, size()), pixels_);
}

void Image::drawInRect(QPainter& painter, const QRectF& rect) const {
    if (!isNull()) painter.drawImage(rect, pixels_);
}

}  // namespace platform
