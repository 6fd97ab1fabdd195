/*
 * Turns catalog entries into PNG files: render paints one SkinImage into a transparent bitmap at a
 * pixel scale, fileName names the file for that scale, writeSkin writes every catalog image at 1x
 * and 2x into one folder, and writeAppIcons draws the logo at each hicolor size into its theme
 * folder. Both writers stop at the first failure, leaving files already written, and report it
 * through the optional error string.
 */
#include "SkinRenderer.h"

#include <QDir>
#include <QImageWriter>
#include <QPainter>

#include "SkinCatalog.h"
#include "SkinDrawing.h"

namespace skin {

QImage render(const SkinImage& image, int scale) {
    // The bitmap is the point size times `scale` in pixels, and the painter is scaled to match so
    // every painter draws in points: the 30 x 30 logo at scale 2 is 60 x 60 pixels.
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
    // Set only after painting; set before, Qt would apply the ratio to the painter on top of the
    // explicit scale.
    bitmap.setDevicePixelRatio(scale);
    return bitmap;
}

QString fileName(const QString& name, int scale) {
    if (scale == 1) return name + QStringLiteral(".png");
    return name + QStringLiteral("@%1x.png").arg(scale);
}

namespace {

bool fail(QString* error, const QString& message) {
    if (error) *error = message;
    return false;
}

bool writePng(const QImage& image, const QString& path, QString* error) {
    QImageWriter writer(path, "png");
    // Converted to non-premultiplied ARGB32, the form PNG stores.
    if (writer.write(image.convertToFormat(QImage::Format_ARGB32))) return true;
    return fail(error, QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()));
}

}  // namespace

bool writeSkin(const QString& folder, QString* error) {
    const QDir dir(folder);
    // mkpath creates the folder and any missing parents and also succeeds when it already exists.
    if (!dir.mkpath(QStringLiteral(".")))
        return fail(error, QStringLiteral("cannot make the folder %1").arg(folder));
    for (const SkinImage& image : catalog()) {
        for (const int scale : {1, 2}) {
            if (!writePng(render(image, scale), dir.filePath(fileName(image.name, scale)), error))
                return false;
        }
    }
    return true;
}

const std::vector<int>& appIconSizes() {
    // The sizes desktops and software centres look for in the hicolor theme.
    static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};
    return sizes;
}

bool writeAppIcons(const QString& themeRoot, const QString& iconName, QString* error) {
    for (const int size : appIconSizes()) {
        // The logo is drawn in units of its width, so one drawing serves every size.
        SkinImage icon;
        icon.name = iconName;
        icon.size = QSize(size, size);
        icon.paint = logo();
        // Each size goes to "<themeRoot>/hicolor/<n>x<n>/apps/<iconName>.png", rendered at 1x
        // only.
        const QDir dir(QStringLiteral("%1/hicolor/%2x%2/apps").arg(themeRoot).arg(size));
        if (!dir.mkpath(QStringLiteral(".")))
            return fail(error, QStringLiteral("cannot make the folder %1").arg(dir.path()));
        if (!writePng(render(icon, 1), dir.filePath(iconName + QStringLiteral(".png")), error))
            return false;
    }
    return true;
}

}  // namespace skin
