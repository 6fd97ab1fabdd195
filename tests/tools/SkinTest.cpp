/*
 * Checks the generated skin: that the catalog covers every image name the program loads exactly
 * once, that writeSkin and writeAppIcons put PNG files of the right sizes on disk with identical
 * bytes across runs, and that the drawings hold up, with seamless slices, matching scales,
 * readable text and holes in photo frames. Colour helpers compute contrast ratios and pixel
 * differences; the last tests run the standalone tool as a child process and check shop badges
 * against the shop file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "SkinCatalog.h"
#include "SkinRenderer.h"

namespace {

// Every image name the program loads (".png" added where the screens leave it off).
const char* const kNamesTheProgramLoads[] = {
    "title_bar",
    "logo",
    "refresh",
    "defaultTuanIcon",
    "Information_area_1",
    "Information_area_2",
    "Information_area_3",
    "news_1",
    "news_2",
    "news_3",
    "news_1_down",
    "news_2_down",
    "news_3_down",
    "input_box_1",
    "input_box_2",
    "input_box_3",
    "bnt_2_1",
    "bnt_2_2",
    "bnt_2_3",
    "bnt_2_1_down",
    "bnt_2_2_down",
    "bnt_2_3_down",
    "bnt_3_1",
    "bnt_3_2",
    "bnt_3_3",
    "bnt_3_1_down",
    "bnt_3_2_down",
    "bnt_3_3_down",
    "bnt_4_1",
    "bnt_4_2",
    "bnt_4_3",
    "bnt_4_1_down",
    "bnt_4_2_down",
    "bnt_4_3_down",
    "btn_6_1",
    "btn_6_2",
    "btn_6_3",
    "btn_6_1_down",
    "btn_6_2_down",
    "btn_6_3_down",
    "combination_on_1",
    "combination_on_2",
    "combination_on_3",
    "combination_on_4",
    "combination_on_1_down",
    "combination_on_2_down",
    "combination_on_4_down",
    "combination_down_1",
    "combination_down_2",
    "combination_down_3",
    "combination_down_4",
    "combination_down_1_down",
    "combination_down_2_down",
    "combination_down_4_down",
    "number_1",
    "number_2",
    "number_3",
    "btn_check_on",
    "btn_check_off",
    "btn_star_big_off",
    "btn_star_big_half",
    "btn_star_big_on",
    "frame_photos_1",
    "frame_photos_2",
    "frame_photos_3",
    "frame_photos_big_1",
    "frame_photos_big_2",
    "frame_photos_big_3",
    "frame_1",
    "frame_2",
    "frame_3",
    "frame_small_1",
    "frame_small_2",
    "frame_small_3",
    "01",
    "02",
    "03",
    "04",
    "05",
    "06",
    "07",
    "08",
    "09",
    "10",
    "11",
    "12",
};

// Turns one sRGB channel in 0..1 into linear light: a straight line near black, a 2.4 power curve
// above 0.03928.
double channelToLinear(double v) {
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    return 0.2126 * channelToLinear(c.redF()) + 0.7152 * channelToLinear(c.greenF()) +
           0.0722 * channelToLinear(c.blueF());
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 added to both keeps black from giving a zero divisor: white over black is (1 +
    // 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int opaquePixels(const QImage& image) {
    int count = 0;
    // Converting to ARGB32 gives unpremultiplied alpha whatever the source format; 250 rather than
    // 255 lets nearly opaque anti-aliased pixels count.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) >= 250) ++count;
    return count;
}

// Mean difference per channel (0..255) of two images of one size.
double meanDifference(const QImage& a, const QImage& b) {
    // Premultiplied form zeroes the colour of fully transparent pixels, so two transparent pixels
    // with different hidden colours count as equal. One channel differing by 255 in a 1x1 image
    // gives 255 / 4 = 63.75.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    return sum / (4.0 * x.width() * x.height());
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Skin, DrawsEveryImageTheProgramLoadsOnce) {
    // First every loaded name must have a catalog entry, then each name may appear only once in
    // the catalog, then each shop icon id must name an image too.
    for (const char* name : kNamesTheProgramLoads)
        EXPECT_NE(skin::findImage(QString::fromLatin1(name)), nullptr) << name;
    QMap<QString, int> seen;
    // QMap's operator[] starts a missing name at 0, so seen counts the entries for each name.
    for (const skin::SkinImage& image : skin::catalog()) ++seen[image.name];
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    for (const skin::ShopIcon& icon : skin::shopIcons())
        EXPECT_NE(skin::findImage(icon.id), nullptr) << icon.id.toStdString();
}

TEST(Skin, WritesEveryImageAtOneAndTwoTimesItsSize) {
    QTemporaryDir dir;
    // A nested folder that does not exist yet, so writeSkin must create every missing parent.
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("made/on/demand"));
    QString error;
    ASSERT_TRUE(skin::writeSkin(folder, &error)) << error.toStdString();
    for (const skin::SkinImage& image : skin::catalog()) {
        const std::string name = image.name.toStdString();
        const QImage one(QDir(folder).filePath(image.name + QStringLiteral(".png")));
        const QImage two(QDir(folder).filePath(image.name + QStringLiteral("@2x.png")));
        ASSERT_FALSE(one.isNull()) << name;
        ASSERT_FALSE(two.isNull()) << name;
        EXPECT_EQ(one.size(), image.size) << name;
        EXPECT_EQ(two.size(), image.size * 2) << name;
        EXPECT_TRUE(one.hasAlphaChannel()) << name;
    }
}

TEST(Skin, WritesTheSameBytesOnEveryRun) {
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(skin::writeSkin(first.path()));
    ASSERT_TRUE(skin::writeSkin(second.path()));
    const QStringList files = QDir(first.path()).entryList(QDir::Files, QDir::Name);
    // Exactly two files per catalog entry means nothing else was written; listing by name lets the
    // two lists be compared in order.
    EXPECT_EQ(files.size(), 2 * int(skin::catalog().size()));
    EXPECT_EQ(files, QDir(second.path()).entryList(QDir::Files, QDir::Name));
    for (const QString& file : files)
        EXPECT_EQ(readAll(QDir(first.path()).filePath(file)),
                  readAll(QDir(second.path()).filePath(file)))
            << file.toStdString();
}

// Desktops look the icon up by name in the hicolor theme, one square PNG per size.
TEST(Skin, WritesTheApplicationIconAtEveryThemeSize) {
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(skin::writeAppIcons(dir.path(), QStringLiteral("org.example.App"), &error))
        << error.toStdString();
    const QStringList written =
        QDir(dir.path() + QStringLiteral("/hicolor")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(written.size(), int(skin::appIconSizes().size()));
    for (const int size : skin::appIconSizes()) {
        const QString path =
            QStringLiteral("%1/hicolor/%2x%2/apps/org.example.App.png").arg(dir.path()).arg(size);
        const QImage icon(path);
        ASSERT_FALSE(icon.isNull()) << path.toStdString();
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
        // Most of the square is the opaque tile; the rest is transparent margin and shadow.
        EXPECT_GT(opaquePixels(icon), size * size / 2) << size;
        // The top-left corner lies in the margin, so it must be fully transparent.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << size;
    }
    // The sizes must include 48, 64 and 128, whatever else the list holds.
    for (const int size : {48, 64, 128}) EXPECT_NE(std::find(skin::appIconSizes().begin(),
                                                        skin::appIconSizes().end(), size),
                                              skin::appIconSizes().end());
}

TEST(Skin, ReportsAFolderItCannotMake) {
    QTemporaryDir dir;
    // A plain file where a folder is needed makes the path file/sub impossible to create, so
    // writeSkin must fail and say why.
    const QString blocker = QDir(dir.path()).filePath(QStringLiteral("file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QString error;
    EXPECT_FALSE(skin::writeSkin(QDir(blocker).filePath(QStringLiteral("sub")), &error));
    EXPECT_FALSE(error.isEmpty());
}

// The program makes a button as tall as its left slice and stretches the middle between
// caps drawn at their natural size, so side-by-side sets share one height; stacked sets
// are stretched to the view's width and share one width.
TEST(Skin, SlicesOfASetFitTogether) {
    QMap<QString, const skin::SkinImage*> firstOfSet;
    for (const skin::SkinImage& image : skin::catalog()) {
        if (image.set.isEmpty()) continue;
        // value() returns the stored first image of the set, or this image when the set is new;
        // inserting it again keeps the first one in place.
        const skin::SkinImage* first = firstOfSet.value(image.set, &image);
        firstOfSet.insert(image.set, first);
        EXPECT_EQ(image.slicing, first->slicing) << image.name.toStdString();
        // Row sets lie side by side and must share a height; any other slicing stacks them, so
        // they must share a width.
        if (image.slicing == skin::Slicing::Row)
            EXPECT_EQ(image.size.height(), first->size.height()) << image.name.toStdString();
        else
            EXPECT_EQ(image.size.width(), first->size.width()) << image.name.toStdString();
    }
    // QSize addition sums the widths, so this is the combined width of the two badge caps.
    const QSize badgeCaps = skin::findImage(QStringLiteral("number_1"))->size +
                            skin::findImage(QStringLiteral("number_3"))->size;
    EXPECT_LE(badgeCaps.width(), 29) << "a one-character badge is 29 wide";
    const QSize returnCaps = skin::findImage(QStringLiteral("bnt_2_1"))->size +
                             skin::findImage(QStringLiteral("bnt_2_3"))->size;
    EXPECT_LE(returnCaps.width(), 26) << "a one-character return button is 26 wide";
}

// Where a cap meets the stretched middle, the colours on either side of the seam agree.
TEST(Skin, CapsMeetTheMiddleWithoutASeam) {
    struct Seam {
        const char* before;
        const char* after;
        bool across;  // side by side: last column meets first column; else rows
    };
    const Seam seams[] = {
        {"bnt_2_1", "bnt_2_2", true},
        {"bnt_2_2", "bnt_2_3", true},
        {"bnt_3_1_down", "bnt_3_2_down", true},
        {"bnt_3_2_down", "bnt_3_3_down", true},
        {"bnt_4_1", "bnt_4_2", true},
        {"btn_6_2", "btn_6_3", true},
        {"number_1", "number_2", true},
        {"number_2", "number_3", true},
        {"combination_on_1", "combination_on_2", true},
        {"combination_on_2_down", "combination_on_4_down", true},
        {"combination_down_1_down", "combination_down_2_down", true},
        {"frame_photos_1", "frame_photos_2", true},
        {"frame_photos_big_2", "frame_photos_big_3", true},
        {"frame_1", "frame_2", true},
        {"frame_small_2", "frame_small_3", true},
        {"news_1", "news_2", false},
        {"news_2_down", "news_3_down", false},
        {"Information_area_1", "Information_area_2", false},
        {"input_box_2", "input_box_3", false},
    };
    for (const Seam& seam : seams) {
        for (const int scale : {1, 2}) {
            const QImage a =
                skin::render(*skin::findImage(QString::fromLatin1(seam.before)), scale);
            const QImage b = skin::render(*skin::findImage(QString::fromLatin1(seam.after)), scale);
            // across takes the last column of the first image and the first column of the second;
            // otherwise the last row and the first row.
            const QImage edgeA = seam.across ? a.copy(a.width() - 1, 0, 1, a.height())
                                             : a.copy(0, a.height() - 1, a.width(), 1);
            const QImage edgeB =
                seam.across ? b.copy(0, 0, 1, b.height()) : b.copy(0, 0, b.width(), 1);
            // The edges are compared pixel for pixel, which needs the set to share a height or
            // width as the test above requires; the average must stay under 3 of 255 per channel.
            EXPECT_LT(meanDifference(edgeA, edgeB), 3.0)
                << seam.before << " | " << seam.after << " at " << scale << "x";
        }
    }
}

TEST(Skin, EveryImageHasOpaquePixelsAtBothScales) {
    for (const skin::SkinImage& image : skin::catalog())
        for (const int scale : {1, 2})
            EXPECT_GT(opaquePixels(skin::render(image, scale)), 0)
                << image.name.toStdString() << " at " << scale << "x";
}

// The 2x file is the 1x drawing with more pixels, not a different drawing.
TEST(Skin, TwoTimesImageLooksLikeTheOneTimesImage) {
    for (const skin::SkinImage& image : skin::catalog()) {
        const QImage one = skin::render(image, 1);
        // The 2x drawing is first scaled down smoothly to the 1x size, so only the drawings are
        // compared; 10 of 255 per channel leaves room for the smoothing.
        const QImage two = skin::render(image, 2).scaled(one.size(), Qt::IgnoreAspectRatio,
                                                         Qt::SmoothTransformation);
        EXPECT_LT(meanDifference(one, two), 10.0) << image.name.toStdString();
    }
}

// Titles are drawn over the middle slices, and the shop icons carry a glyph: each must
// stand out from an opaque backdrop (3:1, the mark for large text).
TEST(Skin, TextOnImagesIsReadable) {
    int checked = 0;
    for (const skin::SkinImage& image : skin::catalog()) {
        if (!image.text) continue;
        ++checked;
        for (const int scale : {1, 2}) {
            const QImage bitmap = skin::render(image, scale);
            // probe is a fraction of the image; multiplying by width − 1 keeps it inside, e.g. x
            // 0.5 on a 41-pixel-wide bitmap gives column 20, and the same fraction finds the same
            // spot at 2x.
            const QPoint probe(int(image.text->probe.x() * (bitmap.width() - 1)),
                               int(image.text->probe.y() * (bitmap.height() - 1)));
            const QColor backdrop = bitmap.pixelColor(probe);
            // The backdrop must be opaque because the contrast is computed from its colour alone,
            // with nothing behind it taken into account.
            EXPECT_EQ(backdrop.alpha(), 255) << image.name.toStdString();
            EXPECT_GE(contrast(backdrop, image.text->colour), 3.0)
                << image.name.toStdString() << " at " << scale << "x, backdrop "
                << backdrop.name().toStdString();
        }
    }
    // Guards against the loop passing only because no image carries text.
    EXPECT_GT(checked, 0);
}

// The program draws a photo under its frame: the frame must let the photo through
// where it lies and cover its edges.
TEST(Skin, PhotoFramesHaveAHoleWhereThePhotoLies) {
    // width is the whole frame, inset the photo's left offset in it, photo the photo's side, all
    // in 1x pixels.
    struct Frame {
        const char* set;
        int width;
        int inset;
        int photo;
    };
    for (const Frame& frame :
         {Frame{"frame_photos", 55, 3, 48}, Frame{"frame_photos_big", 68, 4, 60}}) {
        const QString set = QString::fromLatin1(frame.set);
        const QImage left = skin::render(*skin::findImage(set + QStringLiteral("_1")), 1);
        const QImage right = skin::render(*skin::findImage(set + QStringLiteral("_3")), 1);
        const int height = left.height();
        // top is the photo's vertical offset when it is centred; a negative value would mean the
        // photo is taller than the frame.
        const int top = (height - frame.photo) / 2;
        EXPECT_GE(top, 0) << frame.set;
        // The photo's left edge is under the left cap, its right edge under the right cap.
        EXPECT_EQ(qAlpha(left.pixel(left.width() - 1, height / 2)), 0) << frame.set;
        EXPECT_EQ(qAlpha(left.pixel(0, height / 2)), 255) << frame.set;
        // The photo ends at inset + photo in frame coordinates and the right cap starts at width −
        // right.width(); the difference is that end measured inside the right cap. For
        // frame_photos, 3 + 48 = 51, so if the right cap were 10 wide it would start at 45, giving
        // 6, and column 4 lies just inside the photo.
        const int photoRight = frame.inset + frame.photo - (frame.width - right.width());
        EXPECT_EQ(qAlpha(right.pixel(photoRight - 2, height / 2)), 0) << frame.set;
        EXPECT_EQ(qAlpha(right.pixel(right.width() - 1, height / 2)), 255) << frame.set;
    }
}

TEST(SkinTool, WritesTheImagesAndAContactSheet) {
    QTemporaryDir dir;
    const QString out = QDir(dir.path()).filePath(QStringLiteral("resources"));
    const QString sheet = QDir(dir.path()).filePath(QStringLiteral("sheet.png"));
    QProcess tool;
    tool.start(QStringLiteral(VIDI_SKIN_TOOL),
               {QStringLiteral("--out"), out, QStringLiteral("--contact-sheet"), sheet});
    // The tool renders every image, so it gets a two-minute limit.
    ASSERT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // The out folder did not exist before, so a file in it shows the tool created it.
    EXPECT_TRUE(QFile::exists(QDir(out).filePath(QStringLiteral("title_bar@2x.png"))));
    EXPECT_FALSE(QImage(sheet).isNull());
}

// The icon name becomes a file name inside the theme folder: a name that would leave the
// folder or hide the file is refused before anything is written.
TEST(SkinTool, WritesTheIconUnderAPlainNameOnly) {
    struct Case {
        const char* name;
        int exitCode;
    };
    // Only a plain name is accepted; a parent step, a slash, a leading dot or an empty name must
    // end with exit code 2.
    const Case cases[] = {{"org.example.App", 0}, {"../escape", 2}, {"sub/name", 2},
                          {".hidden", 2}, {"", 2}};
    for (const Case& c : cases) {
        // A fresh folder per case, so the emptiness check below sees only what this run wrote.
        QTemporaryDir dir;
        const QString theme = QDir(dir.path()).filePath(QStringLiteral("icons"));
        QProcess tool;
        tool.start(QStringLiteral(VIDI_SKIN_TOOL),
                   {QStringLiteral("--icon-theme"), theme, QStringLiteral("--icon-name"),
                    QString::fromUtf8(c.name)});
        ASSERT_TRUE(tool.waitForFinished(120000)) << c.name;
        EXPECT_EQ(tool.exitCode(), c.exitCode) << c.name;
        const QString icon = theme + QStringLiteral("/hicolor/48x48/apps/") +
                             QString::fromUtf8(c.name) + QStringLiteral(".png");
        EXPECT_EQ(QFile::exists(icon), c.exitCode == 0) << c.name;
        // On refusal the temporary folder must stay empty, without even the theme folder, which
        // shows the name is checked before any write.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty(),
                  c.exitCode != 0)
            << c.name;
    }
}

TEST(SkinTool, RefusesToRunWithNothingToDo) {
    QProcess tool;
    tool.start(QStringLiteral(VIDI_SKIN_TOOL), {});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_NE(tool.exitCode(), 0);
    // Besides failing, the tool must explain itself on standard error.
    EXPECT_FALSE(tool.readAllStandardError().isEmpty());
}

}  // namespace

int main(int argc, char** argv) {
    // Set unconditionally, and the GUI application exists before any test runs, so rendering has a
    // GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

// Every site id that the shop file gives, and every id of the shared table (01 to 26), has
// a badge of its own: no two look alike.
TEST(Skin, EverySiteOfTheShopFileHasItsOwnBadge) {
    // Registered during static initialisation like every TEST, so its place after main does not
    // matter. ids gathers each icon id and looks each glyph joined with its colour's name.
    QSet<QString> ids;
    QSet<QString> looks;
    for (const skin::ShopIcon& icon : skin::shopIcons()) {
        ids.insert(icon.id);
        looks.insert(icon.glyph + icon.colour.name());
    }
    // With distinct ids, equal counts mean no two icons share both glyph and colour.
    EXPECT_EQ(looks.size(), ids.size());
    for (int id = 1; id <= 26; ++id) {
        // Pads to two digits with zeros, so 7 looks for 07.
        EXPECT_TRUE(ids.contains(QStringLiteral("%1").arg(id, 2, 10, QLatin1Char('0')))) << id;
    }
    QFile shops(QStringLiteral(VIDI_SOURCE_RESOURCES "/storename.txt"));
    ASSERT_TRUE(shops.open(QIODevice::ReadOnly | QIODevice::Text));
    int sites = 0;
    while (!shops.atEnd()) {
        // Each line is split on tabs; the second field is the site id, and the first only names
        // the line in failure messages.
        const QList<QByteArray> fields = shops.readLine().trimmed().split('\t');
        // Blank or one-field lines are not sites and are skipped.
        if (fields.size() < 2) continue;
        ++sites;
        EXPECT_TRUE(ids.contains(QString::fromUtf8(fields.at(1)))) << fields.at(0).toStdString();
    }
    // Makes sure the file held at least one site, so the loop above checked something.
    EXPECT_GT(sites, 0);
}

}  // namespace
