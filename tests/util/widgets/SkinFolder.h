#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <optional>

#include "platform/widgets/Image.h"
#include "platform/Paths.h"
#include "platform/widgets/Screen.h"
#include "util/widgets/CustomizeControl.h"
#include "util/widgets/ImageMaker.h"

// A resources folder for one test: either the build's real skin or a temporary folder of
// synthetic images whose colours the test knows. Caches of images and of the factories'
// shared images start empty, the screen scale is fixed, and everything is put back after.
class SkinFolder {
public:
    // The temporary folder.
    SkinFolder() { use(dir_.path()); }
    // The build's skin.
    struct Real {};
    explicit SkinFolder(Real) { use(QStringLiteral(VIDI_BUILD_RESOURCES)); }

    ~SkinFolder() {
        platform::Paths::setResourcesDir(QString());
        platform::Screen::setScale(std::nullopt);
        forget();
    }

    SkinFolder(const SkinFolder&) = delete;
    SkinFolder& operator=(const SkinFolder&) = delete;

    // Writes name (".png" added) as a solid colour image of size pixels.
    void write(const QString& name, QSize size, const QColor& colour) const {
        write(name, size,
              [&](QPainter& painter) { painter.fillRect(QRect(QPoint(), size), colour); });
    }

    // Writes name (".png" added), size pixels, transparent, drawn by paint.
    void write(const QString& name, QSize size, const std::function<void(QPainter&)>& paint) const {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            paint(painter);
        }
        image.save(QDir(dir_.path()).filePath(name + QStringLiteral(".png")));
        platform::Image::clearCache();
    }

    static void forget() {
        platform::Image::clearCache();
        ImageMaker::resetFrameStrips();
        CustomizeControl::resetSharedImages();
    }

private:
    void use(const QString& path) {
        platform::Paths::setResourcesDir(path);
        platform::Screen::setScale(1);
        forget();
    }

    QTemporaryDir dir_;
};

// The colour of an image at a point given in points.
inline QColor colourAt(const platform::Image& image, QPointF point) {
    const QPointF pixel = point * image.scale();
    return image.qImage().pixelColor(static_cast<int>(pixel.x()), static_cast<int>(pixel.y()));
}

// A solid image of size (points) at a scale, in memory.
inline platform::Image solidImage(QSizeF size, const QColor& colour, double scale = 1) {
    QImage pixels((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    pixels.fill(colour);
    return platform::Image(pixels, scale);
}
