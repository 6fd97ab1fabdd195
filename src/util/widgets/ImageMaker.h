#pragma once

#include <QSizeF>
#include <QString>

#include "platform/widgets/Image.h"

class QWidget;

// Builds stretchable backgrounds and picture frames out of small resource images. A
// background is three slices: two caps at their natural size and a middle slice stretched
// between them, side by side (left, middle, right; button backgrounds) or stacked (top,
// middle, bottom; screen and cell backgrounds). A picture frame is a side-by-side strip of
// a fixed width, built on first use and kept for the life of the process.
//
// Bitmap scales: side-by-side compositions (and the small photo frame) are drawn at the
// device's scale when the system version (GeneralTool::getSystemVersion) starts with "4.",
// otherwise at scale 1; stacked ones at scale 1; the large photo frame and the image
// frames at the device's scale. Images are looked up with platform::Image::imageNamed.
class ImageMaker {
public:
    ImageMaker() = delete;

    // left at (0, 0) and right at (size.width - right.width, 0), both at their natural
    // size, and middle stretched across the space between them at its natural height, in
    // a transparent bitmap of size. Slices of unequal heights call
    // GeneralTool::processAsSkinError() and are drawn all the same; what lies below a
    // shorter slice stays transparent. When the caps are wider than size the middle is
    // left out. Null for an empty size.
    static platform::Image getCompositedHorizonImage(QSizeF size, const platform::Image& left,
                                                     const platform::Image& middle,
                                                     const platform::Image& right);

    // Loads the three named slices, sets view's height to the left slice's natural height
    // (x, y and width kept) and composes them side by side onto view's new size. When a
    // slice is missing: GeneralTool::processAsSkinError(), view unchanged, null. A null
    // view gives null.
    static platform::Image getCompositedHorizonImage(QWidget* view, const QString& left,
                                                     const QString& middle, const QString& right);

    // The three named slices stacked onto view's size (view unchanged), at scale 1: every
    // slice stretched to the full width, top and bottom at their natural heights, the
    // middle filling the height between them (left out when the caps are taller than the
    // view). A missing slice is simply not drawn. Null for a null or empty view.
    static platform::Image getCompositedVericalImage(QWidget* view, const QString& top,
                                                     const QString& middle, const QString& bottom);

    // picture inside a photo frame, under it, so the frame's opaque parts cover the
    // picture's edges. Large: 60 x 60 at x 4 in the strip "frame_photos_big_1..3" 68
    // wide; small: 48 x 48 at x 3 in "frame_photos_1..3" 55 wide; vertically centred in
    // the strip (the strip is as tall as its left slice). A picture of another size is
    // first redrawn at the target size (GeneralTool::resizeImage). The result is the
    // strip's size; null when the strip cannot be built.
    static platform::Image getPhotoWithFrame(const platform::Image& picture, bool isLarge);

    // picture (never resized) centred on an image frame, over it. Large: the strip
    // "frame_1..3", small: "frame_small_1..3", built on the first call for each size as
    // wide as that call's picture + 30 (large) or + 14 (small) and reused afterwards
    // whatever the picture's width. The result is the strip's size; null when the strip
    // cannot be built.
    static platform::Image getImageWithFrame(const platform::Image& picture, bool isLarge);

    // Forgets the four frame strips. For tests only: the program never calls it.
    static void resetFrameStrips();
};
