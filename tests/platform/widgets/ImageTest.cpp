/*
 * Checks how Image::imageNamed picks a file from the resources folder for the screen scale, and
 * how ImageContext draws in points into a pixel buffer. Each picked image reports its size in
 * points and its scale, so pixel size = points × scale. The fixture writes solid-colour PNGs into
 * a temporary folder set as the resources folder. The screen scale, the resources folder and the
 * image cache are process-wide, so the fixture resets all three around every test. The colour at
 * pixel (0, 0) shows which file a lookup chose.
 */
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "platform/widgets/Image.h"
#include "platform/widgets/ImageContext.h"
#include "platform/Paths.h"
#include "platform/widgets/Screen.h"

namespace {

using platform::Image;
using platform::ImageContext;

// A resources folder with solid-colour images; the screen scale is fixed per test.
class ImageTest : public ::testing::Test {
protected:
    // The resources folder is set before the files are written and looked up. Clearing the cache
    // matters because a hit is kept even after its file is gone, so a name cached by an earlier
    // test would hide this test's files.
    ImageTest() {
        platform::Paths::setResourcesDir(dir_.path());
        // Both icon files come out as 10 x 20 points: the @2x file has twice the pixels at scale
        // 2. Only the colour tells them apart.
        write("icon.png", QSize(10, 20), Qt::red);
        write("icon@2x.png", QSize(20, 40), Qt::blue);
        // "plain" has only a 1x file and "retina" only an @2x file, which tests the fallback both
        // ways.
        write("plain.png", QSize(8, 8), Qt::green);
        write("retina@2x.png", QSize(16, 16), Qt::yellow);
        Image::clearCache();
    }
    // Undoes this test's scale, folder and cached images so that none of them leak into the next
    // test; dir_ then deletes the files as it is destroyed.
    ~ImageTest() override {
        platform::Paths::setResourcesDir(QString());
        platform::Screen::setScale(std::nullopt);
        Image::clearCache();
    }
    void write(const QString& name, QSize size, Qt::GlobalColor colour) const {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        // ASSERT_TRUE in a void helper returns only from write, not from the test, but the failure
        // is still recorded.
        ASSERT_TRUE(image.save(QDir(dir_.path()).filePath(name)));
    }
    QTemporaryDir dir_;
};

// One lookup: the screen scale set first, the name asked for, and the expected size in points,
// scale and colour.
struct LookupCase {
    double screenScale;
    const char* name;
    QSizeF points;
    double scale;
    QColor colour;
};

// Gives gtest a readable label for each parameter in failure output.
void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.name << " at " << c.screenScale << "x";
}

class ImageLookupTest : public ImageTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(ImageLookupTest, FindsTheVariantForTheScreen) {
    const LookupCase& c = GetParam();
    platform::Screen::setScale(c.screenScale);
    const Image image = Image::imageNamed(QString::fromUtf8(c.name));
    ASSERT_FALSE(image.isNull()) << c.name << " at " << c.screenScale;
    EXPECT_EQ(image.size(), c.points) << c.name << " at " << c.screenScale;
    EXPECT_EQ(image.scale(), c.scale) << c.name << " at " << c.screenScale;
    EXPECT_EQ(image.qImage().pixelColor(0, 0), c.colour) << c.name << " at " << c.screenScale;
    // The backing QImage has the same pixel ratio, so painting it draws at its point size.
    EXPECT_EQ(image.qImage().devicePixelRatio(), c.scale);
}

INSTANTIATE_TEST_SUITE_P(Names, ImageLookupTest,
                         ::testing::Values(LookupCase{1, "icon", {10, 20}, 1, Qt::red},
                                           LookupCase{1, "icon.png", {10, 20}, 1, Qt::red},
                                           LookupCase{2, "icon", {10, 20}, 2, Qt::blue},
                                           LookupCase{2, "icon.png", {10, 20}, 2, Qt::blue},
                                           LookupCase{1, "icon@2x.png", {10, 20}, 2, Qt::blue},
                                           LookupCase{2, "plain", {8, 8}, 1, Qt::green},
                                           LookupCase{1, "retina", {8, 8}, 2, Qt::yellow}));

TEST_F(ImageTest, MissingImageIsNull) {
    EXPECT_TRUE(Image::imageNamed(QStringLiteral("defaultTuanIcon.png")).isNull());
    EXPECT_TRUE(Image::imageNamed(QString()).isNull());
    EXPECT_TRUE(Image().size().isEmpty());
}

// The second lookup uses a different spelling after the file has been deleted, yet returns the
// very same pixels (equal cacheKey). So "plain" and "plain.png" share one cache entry.
TEST_F(ImageTest, FoundImagesAreCachedUntilCleared) {
    const Image first = Image::imageNamed(QStringLiteral("plain"));
    ASSERT_TRUE(QFile::remove(QDir(dir_.path()).filePath(QStringLiteral("plain.png"))));
    const Image second = Image::imageNamed(QStringLiteral("plain.png"));
    EXPECT_EQ(second.qImage().cacheKey(), first.qImage().cacheKey());

    Image::clearCache();
    EXPECT_TRUE(Image::imageNamed(QStringLiteral("plain")).isNull());
    // A miss is not remembered: the file may come later.
    write("plain.png", QSize(4, 4), Qt::red);
    // "plain" has no @2x file, so the new 4 x 4 pixel file is 4 x 4 points whatever the screen
    // scale.
    EXPECT_EQ(Image::imageNamed(QStringLiteral("plain")).size(), QSizeF(4, 4));
}

// At 2x: the buffer is 20 x 10 pixels and edge is 10. The 5-point square fills pixels up to (9,
// 9), and pixel (10, 0) keeps alpha 0. With false as the second argument, pixels that were not
// painted stay transparent.
TEST_F(ImageTest, ContextDrawsInPointsAtItsScale) {
    for (const double scale : {1.0, 2.0}) {
        platform::Screen::setScale(scale);
        ImageContext context(QSizeF(10, 5), false, 0);  // 0: the screen's scale
        ASSERT_TRUE(context.isValid());
        EXPECT_EQ(context.scale(), scale);
        context.painter().fillRect(QRectF(0, 0, 5, 5), Qt::red);
        const Image image = context.image();
        EXPECT_EQ(image.size(), QSizeF(10, 5)) << scale;
        EXPECT_EQ(image.scale(), scale);
        const QImage& pixels = image.qImage();
        EXPECT_EQ(pixels.size(), QSize(10 * scale, 5 * scale));
        const int edge = static_cast<int>(5 * scale);
        EXPECT_EQ(pixels.pixelColor(edge - 1, edge - 1), QColor(Qt::red)) << scale;
        EXPECT_EQ(pixels.pixelColor(edge, 0).alpha(), 0) << scale;
    }
}

// The 2x icon is 10 x 20 points. Drawn at (10, 0), it covers x 10 to 19 and y 0 to 19, so (10, 19)
// is blue and (9, 10) is untouched. drawInRect squeezes it into a 10 x 10 square at x 20, so (25,
// 9) is blue and (25, 10) is not.
TEST_F(ImageTest, ContextOfScaleOneIgnoresTheScreenAndDrawsImages) {
    platform::Screen::setScale(2);
    const Image icon = Image::imageNamed(QStringLiteral("icon"));  // 10 x 20 points at 2x
    ImageContext context(QSizeF(30, 20), false, 1);
    icon.drawAtPoint(context.painter(), QPointF(10, 0));
    icon.drawInRect(context.painter(), QRectF(20, 0, 10, 10));
    const QImage pixels = context.image().qImage();
    EXPECT_EQ(pixels.size(), QSize(30, 20));
    EXPECT_EQ(pixels.pixelColor(9, 10).alpha(), 0);
    EXPECT_EQ(pixels.pixelColor(10, 19), QColor(Qt::blue));
    EXPECT_EQ(pixels.pixelColor(25, 9), QColor(Qt::blue));
    EXPECT_EQ(pixels.pixelColor(25, 10).alpha(), 0);
}

// A zero-width context is invalid: painting on it must not fail, and it yields a null image.
TEST_F(ImageTest, EmptyContextDrawsNothingAndGivesNoImage) {
    ImageContext context(QSizeF(0, 10));
    EXPECT_FALSE(context.isValid());
    context.painter().fillRect(QRectF(0, 0, 5, 5), Qt::red);
    EXPECT_TRUE(context.image().isNull());
}

}  // namespace
