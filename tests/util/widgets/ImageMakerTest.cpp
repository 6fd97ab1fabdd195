/*
 * Checks ImageMaker's compositions against synthetic skin slices whose sizes and colours are
 * known, by reading back the colour at chosen points. Each fixture owns a SkinFolder, which writes
 * PNGs into a temporary resources folder, empties the image caches and the frame strips, and
 * restores the screen scale when it is destroyed. Tests call ImageMaker's static functions and
 * probe the results with colourAt. colourAt turns points into pixels through the image's own
 * scale, so one probe works at scale 1 and at 2. Photo and image frames keep the strip built for
 * the first call, so each test starts with a fresh SkinFolder.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "SkinFolder.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Screen.h"
#include "util/GeneralTool.h"
#include "util/widgets/ImageMaker.h"

namespace {

using platform::Image;

// The side-by-side compositions follow the system version: the device's scale on "4.",
// otherwise 1.
double horizonScale() {
    // Only a version string beginning "4." uses the screen's scale: "4.3" gives 2 under these
    // fixtures, while "5.0" gives 1.
    return GeneralTool::getSystemVersion().startsWith(QStringLiteral("4."))
               ? platform::Screen::scale()
               : 1.0;
}

// The colour expected wherever nothing was drawn: alpha 0 with every channel 0.
const QColor kTransparent(0, 0, 0, 0);

// Synthetic slices in a temporary resources folder, on a 2x screen, so that scale 1 and
// the device's scale differ.
class ImageMakerTest : public ::testing::Test {
protected:
    ImageMakerTest() {
        // Members are built before this body runs, so this overrides the scale 1 that skin_'s
        // constructor set.
        platform::Screen::setScale(2);
        // The caps are 10 and 8 wide. A 100-wide composition therefore stretches "m" over the 82
        // points from x 10 to x 92.
        skin_.write(QStringLiteral("l"), QSize(10, 20), Qt::red);
        skin_.write(QStringLiteral("m"), QSize(2, 20), Qt::green);
        skin_.write(QStringLiteral("r"), QSize(8, 20), Qt::blue);
        skin_.write(QStringLiteral("short"), QSize(2, 12), Qt::green);
        skin_.write(QStringLiteral("top"), QSize(30, 10), Qt::red);
        skin_.write(QStringLiteral("middle"), QSize(4, 4), Qt::green);
        skin_.write(QStringLiteral("bottom"), QSize(7, 10), Qt::blue);
    }
    // Loads a slice by bare name through platform::Image's own lookup in the resources folder that
    // skin_ set.
    static Image named(const char* name) { return Image::imageNamed(QString::fromLatin1(name)); }

    SkinFolder skin_;
};

// The 100 x 30 target is taller than the 20-high slices, so rows 20 to 29 must stay empty.
TEST_F(ImageMakerTest, SideBySideStretchesTheMiddleBetweenTheCaps) {
    const Image image =
        ImageMaker::getCompositedHorizonImage(QSizeF(100, 30), named("l"), named("m"), named("r"));
    EXPECT_EQ(image.size(), QSizeF(100, 30));
    // The probes sit at half points such as 9.5, so at scale 2 they land on pixel 19 and at scale
    // 1 on pixel 9; both are still inside the red cap.
    EXPECT_EQ(image.scale(), horizonScale());
    struct Probe {
        qreal x;
        QColor colour;
    };
    for (const Probe& p : {Probe{0, Qt::red}, Probe{9.5, Qt::red}, Probe{10, Qt::green},
                           Probe{91.5, Qt::green}, Probe{92, Qt::blue}, Probe{99.5, Qt::blue}}) {
        EXPECT_EQ(colourAt(image, QPointF(p.x, 10)), p.colour) << "x " << p.x;
    }
    // Below the 20-high slices the bitmap stays transparent.
    EXPECT_EQ(colourAt(image, QPointF(50, 25)), kTransparent);
}

// "short" is 12 high and is not stretched to the caps' 20. At x 20 the bitmap is green above y 12
// and transparent below, while the left cap is still red at y 15.
TEST_F(ImageMakerTest, SideBySideDrawsSlicesOfUnequalHeightsAsTheyAre) {
    const Image image = ImageMaker::getCompositedHorizonImage(QSizeF(40, 20), named("l"),
                                                              named("short"), named("r"));
    EXPECT_EQ(colourAt(image, QPointF(20, 5)), QColor(Qt::green));
    EXPECT_EQ(colourAt(image, QPointF(20, 15)), kTransparent);
    EXPECT_EQ(colourAt(image, QPointF(5, 15)), QColor(Qt::red));
}

// The view keeps its position and width but takes the 20-point height of "l". The name is given
// with ".png" here and without it for the other slices.
TEST_F(ImageMakerTest, SideBySideForAViewTakesTheLeftSlicesHeight) {
    QWidget view;
    view.setGeometry(5, 7, 100, 50);
    const Image image = ImageMaker::getCompositedHorizonImage(
        &view, QStringLiteral("l.png"), QStringLiteral("m"), QStringLiteral("r"));
    EXPECT_EQ(view.geometry(), QRect(5, 7, 100, 20));
    EXPECT_EQ(image.size(), QSizeF(100, 20));
    // (95, 19) is the bottom row of the right cap, which spans x 92 to 100.
    EXPECT_EQ(colourAt(image, QPointF(95, 19)), QColor(Qt::blue));
}

// One unknown slice makes the whole call fail with a null image, before the view's geometry is
// touched.
TEST_F(ImageMakerTest, SideBySideForAViewWithAMissingSliceLeavesTheViewAlone) {
    QWidget view;
    view.setGeometry(5, 7, 100, 50);
    EXPECT_TRUE(ImageMaker::getCompositedHorizonImage(&view, QStringLiteral("l"),
                                                      QStringLiteral("none"), QStringLiteral("r"))
                    .isNull());
    EXPECT_EQ(view.geometry(), QRect(5, 7, 100, 50));
}

// The top slice is 10 high and the bottom slice is 10 high, so the middle is stretched over y 10
// to 90. Every slice is stretched to the view's 60 width. The result has scale 1 even on this 2x
// screen, and the view's size is left as it was.
TEST_F(ImageMakerTest, StackedStretchesEverySliceAcrossAndTheMiddleDown) {
    QWidget view;
    view.resize(60, 100);
    const Image image = ImageMaker::getCompositedVericalImage(
        &view, QStringLiteral("top"), QStringLiteral("middle"), QStringLiteral("bottom"));
    EXPECT_EQ(view.size(), QSize(60, 100));
    EXPECT_EQ(image.size(), QSizeF(60, 100));
    EXPECT_EQ(image.scale(), 1.0);
    struct Probe {
        qreal y;
        QColor colour;
    };
    for (const Probe& p : {Probe{0, Qt::red}, Probe{9, Qt::red}, Probe{10, Qt::green},
                           Probe{89, Qt::green}, Probe{90, Qt::blue}, Probe{99, Qt::blue}}) {
        // Probing both edge columns shows that the 30-wide top and the 7-wide bottom were
        // stretched across the full 60.
        for (const qreal x : {0.0, 59.0}) {
            EXPECT_EQ(colourAt(image, QPointF(x, p.y)), p.colour) << "x " << x << ", y " << p.y;
        }
    }
}

// The small photo strip: 40 high, 55 wide. Its left cap is opaque black over x 0-4, the
// rest of the strip is transparent, so the photo shows through.
class PhotoFrameTest : public ::testing::Test {
protected:
    // No scale is set here, so SkinFolder's scale 1 holds. The caps are 10 wide each, leaving 35
    // of the 55-point strip for the stretched middle.
    PhotoFrameTest() {
        skin_.write(QStringLiteral("frame_photos_1"), QSize(10, 40),
                    [](QPainter& p) { p.fillRect(0, 0, 5, 40, Qt::black); });
        skin_.write(QStringLiteral("frame_photos_2"), QSize(2, 40), Qt::transparent);
        skin_.write(QStringLiteral("frame_photos_3"), QSize(10, 40), Qt::transparent);
    }
    // A photo whose top 4 and bottom 4 rows (of 48) are red and blue, yellow between.
    static Image bandedPhoto(QSize size, int band) {
        // The photo is yellow, with `band` rows of red at the top and of blue at the bottom, at
        // scale 1.
        QImage pixels(size, QImage::Format_ARGB32_Premultiplied);
        pixels.fill(Qt::yellow);
        QPainter painter(&pixels);
        painter.fillRect(0, 0, size.width(), band, Qt::red);
        painter.fillRect(0, size.height() - band, size.width(), band, Qt::blue);
        // Ends the painter before the pixels are wrapped, so the bands are already in the image.
        painter.end();
        return Image(pixels, 1);
    }

    SkinFolder skin_;
};

// The strip is 40 high, so a 48-high photo is drawn at y (40 - 48) / 2 = -4, which hides its 4-row
// bands. Its 48 columns cover x 3 to 50, and the black cap part is drawn over it.
TEST_F(PhotoFrameTest, SmallPhotoLiesUnderItsFrameCentredVertically) {
    const Image framed = ImageMaker::getPhotoWithFrame(bandedPhoto(QSize(48, 48), 4), false);
    EXPECT_EQ(framed.size(), QSizeF(55, 40));
    EXPECT_EQ(framed.scale(), horizonScale());
    // Drawn at (3, -4): the red and blue bands fall outside the strip.
    EXPECT_EQ(colourAt(framed, QPointF(20, 0)), QColor(Qt::yellow));
    EXPECT_EQ(colourAt(framed, QPointF(20, 39)), QColor(Qt::yellow));
    EXPECT_EQ(colourAt(framed, QPointF(50, 20)), QColor(Qt::yellow));
    EXPECT_EQ(colourAt(framed, QPointF(51, 20)), kTransparent);
    EXPECT_EQ(colourAt(framed, QPointF(3, 20)), QColor(Qt::black));  // the frame on top
    EXPECT_EQ(colourAt(framed, QPointF(6, 20)), QColor(Qt::yellow));
}

// A 100-high photo with 50-row bands becomes 48 high with 24-row bands. Drawn from y -4, red
// covers y -4 to 19 and blue covers y 20 to 43.
TEST_F(PhotoFrameTest, PhotoOfAnotherSizeIsRedrawnAt48) {
    // 100 x 100 with 50-row bands: redrawn, the bands are 24 rows, so 20 rows of each show.
    const Image large = ImageMaker::getPhotoWithFrame(bandedPhoto(QSize(100, 100), 50), false);
    EXPECT_EQ(colourAt(large, QPointF(20, 19)), QColor(Qt::red));
    EXPECT_EQ(colourAt(large, QPointF(20, 20)), QColor(Qt::blue));
    EXPECT_EQ(colourAt(large, QPointF(51, 20)), kTransparent);  // 48 wide, not 100

    // 48 x 50 with a 10-row red band: drawn as it is, the band would end at y 5; redrawn,
    // it ends at 5.6.
    const Image tall = ImageMaker::getPhotoWithFrame(bandedPhoto(QSize(48, 50), 10), false);
    // If the photo were drawn as it is, at y (40 - 50) / 2 = -5, the band would end at y 5. Scaled
    // to 48, the band is 9.6 rows and ends at -4 + 9.6 = 5.6. The row may be blended, so the test
    // compares channels: yellow has equal red and green.
    const QColor row5 = colourAt(tall, QPointF(20, 5));
    EXPECT_GT(row5.red(), row5.green()) << "row 5 should still be in the red band";
}

// The rewrite below clears platform::Image's cache. The second result still has the old 40-high
// strip with its black cap, so the strip is kept by ImageMaker itself.
TEST_F(PhotoFrameTest, StripIsBuiltOnceAndKept) {
    const Image first = ImageMaker::getPhotoWithFrame(bandedPhoto(QSize(48, 48), 4), false);
    ASSERT_EQ(colourAt(first, QPointF(3, 20)), QColor(Qt::black));
    skin_.write(QStringLiteral("frame_photos_1"), QSize(10, 30), Qt::white);
    const Image second = ImageMaker::getPhotoWithFrame(bandedPhoto(QSize(48, 48), 4), false);
    EXPECT_EQ(second.size(), QSizeF(55, 40));
    EXPECT_EQ(colourAt(second, QPointF(3, 20)), QColor(Qt::black));
}

// The @2x files are 28, 4 and 28 pixels wide and 136 high, which is 14, 2 and 14 points by 68. The
// 60-point photo is centred at (68 - 60) / 2 = 4, so it covers 4 to 64 on both axes.
TEST(PhotoFrameLarge, IsDrawnAtTheDeviceScale) {
    SkinFolder skin;
    platform::Screen::setScale(2);
    skin.write(QStringLiteral("frame_photos_big_1@2x"), QSize(28, 136), Qt::transparent);
    skin.write(QStringLiteral("frame_photos_big_2@2x"), QSize(4, 136), Qt::transparent);
    skin.write(QStringLiteral("frame_photos_big_3@2x"), QSize(28, 136), Qt::transparent);
    const Image framed = ImageMaker::getPhotoWithFrame(solidImage(QSizeF(60, 60), Qt::red), true);
    EXPECT_EQ(framed.size(), QSizeF(68, 68));
    EXPECT_EQ(framed.scale(), 2.0);
    EXPECT_EQ(colourAt(framed, QPointF(3.5, 30)), kTransparent);
    EXPECT_EQ(colourAt(framed, QPointF(4, 4)), QColor(Qt::red));
    EXPECT_EQ(colourAt(framed, QPointF(63.5, 63.5)), QColor(Qt::red));
    EXPECT_EQ(colourAt(framed, QPointF(64, 30)), kTransparent);
}

// With no frame images at all, both frame functions give a null image.
TEST(PhotoFrameMissing, GivesNothing) {
    SkinFolder empty;
    EXPECT_TRUE(ImageMaker::getPhotoWithFrame(solidImage(QSizeF(48, 48), Qt::red), false).isNull());
    EXPECT_TRUE(ImageMaker::getImageWithFrame(solidImage(QSizeF(48, 48), Qt::red), true).isNull());
}

// Image frames: gray strips 20 high; the picture lies on top, centred.
class ImageFrameTest : public ::testing::Test {
protected:
    // Both sets get 6-wide caps and a 2-wide middle, all 20 high and gray.
    ImageFrameTest() {
        for (const char* set : {"frame", "frame_small"}) {
            for (int part = 1; part <= 3; ++part) {
                skin_.write(QStringLiteral("%1_%2").arg(QLatin1String(set)).arg(part),
                            QSize(part == 2 ? 2 : 6, 20), Qt::gray);
            }
        }
    }
    SkinFolder skin_;
};

// The large frame adds 30 to the picture's width: 20 becomes 50. The picture lies at x 15 to 35
// and y (20 - 10) / 2 = 5 to 15. Its scale is the screen's, not horizonScale.
TEST_F(ImageFrameTest, PictureLiesCentredOnItsFrame) {
    const Image framed = ImageMaker::getImageWithFrame(solidImage(QSizeF(20, 10), Qt::red), true);
    EXPECT_EQ(framed.size(), QSizeF(50, 20));
    EXPECT_EQ(framed.scale(), platform::Screen::scale());
    EXPECT_EQ(colourAt(framed, QPointF(14, 10)), QColor(Qt::gray));
    EXPECT_EQ(colourAt(framed, QPointF(15, 5)), QColor(Qt::red));
    EXPECT_EQ(colourAt(framed, QPointF(34, 14)), QColor(Qt::red));
    EXPECT_EQ(colourAt(framed, QPointF(35, 10)), QColor(Qt::gray));
    EXPECT_EQ(colourAt(framed, QPointF(25, 4)), QColor(Qt::gray));
}

// The small frame adds 14, so 20 becomes 34. The wider picture keeps that strip and hangs over
// both sides, which puts red at x 0.
TEST_F(ImageFrameTest, LaterPicturesGetTheFrameBuiltForTheFirst) {
    EXPECT_EQ(ImageMaker::getImageWithFrame(solidImage(QSizeF(20, 10), Qt::red), false).size(),
              QSizeF(34, 20));
    const Image wider = ImageMaker::getImageWithFrame(solidImage(QSizeF(40, 10), Qt::red), false);
    EXPECT_EQ(wider.size(), QSizeF(34, 20));
    EXPECT_EQ(colourAt(wider, QPointF(0, 10)), QColor(Qt::red));  // (34 - 40) / 2 = -3
    // The large strip is a strip of its own.
    EXPECT_EQ(ImageMaker::getImageWithFrame(solidImage(QSizeF(40, 10), Qt::red), true).size(),
              QSizeF(70, 20));
}

}  // namespace
