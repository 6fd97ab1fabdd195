#include "SkinRenderer.h"

#include <QDir>
#include <QImageWriter>
#include <QPainter>

#include "SkinCatalog.h"

namespace skin {

QImage render(const SkinImage& image, int scale) {
    QImage bitmap(image.size * scale, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    // Fixed resolution (72 dpi at 1x) so the files do not depend on the screen.
    const int dotsPerMeter = qRound(72.0 * scale / 0.0254);
    bitmap.setDotsPerMeterX(dotsPerMeter);
    bitmap.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    image.paint(painter, QSizeF(image.size));
    painter.end();
    bitmap.setDevicePixelRatio(scale);
    return bitmap;
}

QString fileName(const QString& name, int scale) {
    if (scale == 1) return name + QStringLiteral(".png");
    return name + QStringLiteral("@%1x.png").arg(scale);
}

bool writeSkin(const QString& folder, QString* error) {
    const auto fail = [error](const QString& message) {
        if (error) *error = message;
        return false;
    };
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot make the folder %1").arg(folder));
    for (const SkinImage& image : catalog()) {
        for (const int scale : {1, 2}) {
            const QString path = dir.filePath(fileName(image.name, scale));
            QImageWriter writer(path, "png");
            if (!writer.write(render(image, scale).convertToFormat(QImage::Format_ARGB32)))
                return fail(QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()));
        }
    }
    return true;
}

}  // namespace skin
