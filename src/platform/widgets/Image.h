#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace platform {

// A bitmap with a scale: size() is in points, the pixels are size() x scale().
// A value type; copies share the pixels. A default-constructed Image is null.
class Image {
public:
    Image() = default;

    // Wraps pixels drawn at the given scale (1 when scale < 1).
    Image(QImage pixels, double scale);

    // The resource image of that name from Paths::resourcesDir(), or a null Image when
    // there is none. "name" and "name.png" find the same file; another extension is kept
    // as given. When Screen::scale() is 2 or more, "name@2x.png" is preferred (scale 2)
    // and "name.png" is the fallback (scale 1); otherwise the other way round. A name
    // that ends in "@2x" names that file only. Found images are cached by folder, name
    // and screen scale for the life of the process; a miss is not cached.
    static Image imageNamed(const QString& name);

    // Forgets every cached image (tests that change the resources folder's contents).
    static void clearCache();

    bool isNull() const { return pixels_.isNull(); }
    QSizeF size() const;  // in points; empty when null
    double scale() const { return scale_; }

    // The pixels; their devicePixelRatio() equals scale(), so QPainter draws them at
    // their size in points.
    const QImage& qImage() const { return pixels_; }

    // Draws at the point, at the natural size, or stretched into the rectangle (points).
    // A null image draws nothing.
    void drawAtPoint(QPainter& painter, QPointF point) const;
    void drawInRect(QPainter& painter, const QRectF& rect) const;

private:
    QImage pixels_;
    double scale_ = 1.0;
};

}  // namespace platform
