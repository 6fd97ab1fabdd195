/*
 * Builds three-slice backgrounds and picture frames from named resource images through
 * platform::ImageContext. Both getCompositedHorizonImage overloads and buildStrip end in
 * composeHorizontally. Its bitmap scale comes from horizonScale unless the caller passes one; the
 * stacked composition draws straight into a scale-1 context instead. The four frame strips live in
 * one function-local FrameStrips, which getPhotoWithFrame and getImageWithFrame fill lazily and
 * resetFrameStrips clears, so the first call for each strip fixes its size. Missing or mismatched
 * slices are reported through GeneralTool::processAsSkinError.
 */
#include "util/widgets/ImageMaker.h"

#include <QWidget>

#include <cmath>

#include "platform/widgets/ImageContext.h"
#include "util/GeneralTool.h"
#include "util/widgets/GeneralToolView.h"

namespace {

using platform::Image;

// A null Image means the strip is not built yet. A failed build also leaves it null, so the next
// call tries again.
struct FrameStrips {
    Image photoFrameLarge;
    Image photoFrameSmall;
    Image imageFrameLarge;
    Image imageFrameSmall;
};

FrameStrips& strips() {
    static FrameStrips kept;
    return kept;
}

// The scale of side-by-side compositions: the device's only on a "4." system version
// (ImageContext takes 0 for the device's scale).
double horizonScale() {
    // For example, a version "4.3" gives 0 (the device's scale) and "5.0" gives 1.
    return GeneralTool::getSystemVersion().startsWith(QStringLiteral("4.")) ? 0 : 1;
}

bool sameHeights(const Image& left, const Image& middle, const Image& right) {
    const qreal height = left.size().height();
    return middle.size().height() == height && right.size().height() == height;
}

Image composeHorizontally(QSizeF size, const Image& left, const Image& middle, const Image& right,
                          double scale) {
    if (!sameHeights(left, middle, right)) GeneralTool::processAsSkinError();
    platform::ImageContext context(size, false, scale);
    QPainter& painter = context.painter();
    left.drawAtPoint(painter, QPointF(0, 0));
    // Example: a width of 100 with caps 10 and 12 wide stretches the middle slice to 78 at x 10
    // and puts the right cap at x 88. With caps 60 and 50 wide the result is -10, the middle is
    // skipped and the caps overlap.
    const qreal middleWidth = size.width() - left.size().width() - right.size().width();
    if (middleWidth > 0) {
        middle.drawInRect(painter,
                          QRectF(left.size().width(), 0, middleWidth, middle.size().height()));
    }
    right.drawAtPoint(painter, QPointF(size.width() - right.size().width(), 0));
    return context.image();
}

// A frame strip: the three slices side by side, width wide and as tall as the left slice.
Image buildStrip(const QString& set, qreal width, double scale) {
    // For set "frame", part 1 loads "frame_1.png".
    const auto slice = [&](int part) {
        return Image::imageNamed(set + u'_' + QString::number(part) + QStringLiteral(".png"));
    };
    const Image left = slice(1);
    // Only the left slice is checked here, because its height sets the strip's height; the other
    // two slices go through composeHorizontally's height check.
    if (left.isNull()) {
        GeneralTool::processAsSkinError();
        return {};
    }
    return composeHorizontally(QSizeF(width, left.size().height()), left, slice(2), slice(3),
                               scale);
}

}  // namespace

Image ImageMaker::getCompositedHorizonImage(QSizeF size, const Image& left, const Image& middle,
                                            const Image& right) {
    return composeHorizontally(size, left, middle, right, horizonScale());
}

Image ImageMaker::getCompositedHorizonImage(QWidget* view, const QString& left,
                                            const QString& middle, const QString& right) {
    if (!view) return {};
    const Image leftImage = Image::imageNamed(left);
    const Image middleImage = Image::imageNamed(middle);
    const Image rightImage = Image::imageNamed(right);
    if (leftImage.isNull() || middleImage.isNull() || rightImage.isNull()) {
        // A view squashed to no height would vanish from its screen: keep it as it is.
        GeneralTool::processAsSkinError();
        return {};
    }
    // lround rounds half away from zero, so a 30.5-high slice makes the view 31 high. The
    // composition then uses the view's whole-point size.
    view->resize(view->width(), static_cast<int>(std::lround(leftImage.size().height())));
    return getCompositedHorizonImage(QSizeF(view->size()), leftImage, middleImage, rightImage);
}

Image ImageMaker::getCompositedVericalImage(QWidget* view, const QString& top,
                                            const QString& middle, const QString& bottom) {
    if (!view) return {};
    const Image topImage = Image::imageNamed(top);
    const Image middleImage = Image::imageNamed(middle);
    const Image bottomImage = Image::imageNamed(bottom);
    const qreal width = view->width();
    const qreal height = view->height();
    // Example: a view 320 x 100 with a top slice 20 high and a bottom slice 10 high draws the
    // middle from y 20, 70 high, and the bottom at y 90.
    platform::ImageContext context(QSizeF(width, height), false, 1);
    QPainter& painter = context.painter();
    const qreal topHeight = topImage.size().height();
    const qreal bottomHeight = bottomImage.size().height();
    topImage.drawInRect(painter, QRectF(0, 0, width, topHeight));
    const qreal middleHeight = height - topHeight - bottomHeight;
    if (middleHeight > 0) {
        middleImage.drawInRect(painter, QRectF(0, topHeight, width, middleHeight));
    }
    bottomImage.drawInRect(painter, QRectF(0, height - bottomHeight, width, bottomHeight));
    return context.image();
}

Image ImageMaker::getPhotoWithFrame(const Image& picture, bool isLarge) {
    const QSizeF target = isLarge ? QSizeF(60, 60) : QSizeF(48, 48);
    const qreal inset = isLarge ? 4 : 3;
    // The large frame is always drawn at the device's scale, the small one as the
    // side-by-side compositions are.
    const double scale = isLarge ? 0 : horizonScale();

    // The size comparison is exact, so only a picture of exactly 60 x 60 (or 48 x 48) skips the
    // redraw.
    const Image photo =
        picture.size() == target ? picture : GeneralTool::resizeImage(picture, target);

    Image& strip = isLarge ? strips().photoFrameLarge : strips().photoFrameSmall;
    if (strip.isNull()) {
        // Photo strips have fixed widths and do not depend on the picture, unlike the image frames
        // below.
        strip = isLarge ? buildStrip(QStringLiteral("frame_photos_big"), 68, scale)
                        : buildStrip(QStringLiteral("frame_photos"), 55, scale);
    }
    if (strip.isNull()) return {};

    platform::ImageContext context(strip.size(), false, scale);
    // The photo is drawn first and the strip second, so the frame covers the photo. Example: in a
    // 64-high strip, a 60-high photo sits at y 2.
    photo.drawAtPoint(context.painter(),
                      QPointF(inset, (strip.size().height() - photo.size().height()) / 2));
    strip.drawAtPoint(context.painter(), QPointF(0, 0));
    return context.image();
}

Image ImageMaker::getImageWithFrame(const Image& picture, bool isLarge) {
    Image& strip = isLarge ? strips().imageFrameLarge : strips().imageFrameSmall;
    if (strip.isNull()) {
        // A first large picture 100 wide gives a 130-wide strip. Every later large picture reuses
        // it whatever its own width.
        const qreal width = picture.size().width() + (isLarge ? 30 : 14);
        strip =
            buildStrip(isLarge ? QStringLiteral("frame") : QStringLiteral("frame_small"), width, 0);
    }
    if (strip.isNull()) return {};

    platform::ImageContext context(strip.size(), false, 0);
    strip.drawAtPoint(context.painter(), QPointF(0, 0));
    const QSizeF size = picture.size();
    // Here the picture is drawn after the strip, on top of it. With a 130-wide strip and a
    // 100-wide picture it lands at x 15.
    picture.drawAtPoint(context.painter(), QPointF((strip.size().width() - size.width()) / 2,
                                                   (strip.size().height() - size.height()) / 2));
    return context.image();
}

void ImageMaker::resetFrameStrips() {
    // Assigning a fresh FrameStrips nulls all four strips, so the next calls rebuild them with the
    // system version and picture widths current at that time.
    strips() = FrameStrips();
}
