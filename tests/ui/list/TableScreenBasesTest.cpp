/*
 * Tests three bases for list screens. The first is a controller that refreshes once on its next
 * appearance after a named notification has been posted. The second is a draggable table
 * controller whose arrow images and waiting spinner are built by the first instance that loads its
 * view, then handed to every later one. The third is a screen that remembers which objects had
 * their status toggled. The fixture points resources at the build's skin at scale 1 and clears the
 * image cache when it starts and ends, so each test renders its assets fresh and leaves no global
 * setting changed.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

#include <memory>

#include "platform/widgets/ActivityIndicatorView.h"
#include "platform/widgets/Image.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/widgets/Screen.h"
#include "ui/list/AutoUpdateVController.h"
#include "ui/list/DragTableViewController.h"
#include "ui/list/TableWithStatusButton.h"

namespace {

using platform::Image;

// The notification name the screens register for; each test posts it through the default
// notification center.
const QString kUpdate = QStringLiteral("MVN_UPDATE_TABLE_VIEW_MAIN");

// Counts refreshViewData calls, so the tests can see exactly when the base class decides that a
// refresh is due.
class CountingScreen : public AutoUpdateVController {
public:
    int refreshes = 0;
    void refreshViewData() override { ++refreshes; }
};

TEST(AutoUpdateVController, RefreshesOnceWhenItAppearsAfterTheNotification) {
    CountingScreen screen;
    screen.registerUpdateNotification(kUpdate);
    // Appearing with no notification pending must not refresh.
    screen.viewWillAppear(false);
    EXPECT_EQ(screen.refreshes, 0);

    int someSender = 0;
    // The two posts come from different senders (an int and null); both mark the screen, yet only
    // one refresh follows below, so the marks do not add up.
    platform::NotificationCenter::defaultCenter().postNotification(kUpdate, &someSender);
    platform::NotificationCenter::defaultCenter().postNotification(kUpdate, nullptr);
    EXPECT_TRUE(screen.needUpdate());
    screen.viewWillAppear(false);
    EXPECT_EQ(screen.refreshes, 1);
    EXPECT_FALSE(screen.needUpdate());
    // Appearing again without a new post keeps the count at 1, because the refresh cleared the
    // pending flag.
    screen.viewWillAppear(false);
    EXPECT_EQ(screen.refreshes, 1);

    // A post under any other name leaves the screen unmarked.
    platform::NotificationCenter::defaultCenter().postNotification(QStringLiteral("other"),
                                                                   nullptr);
    EXPECT_FALSE(screen.needUpdate());
}

TEST(AutoUpdateVController, StopsListeningWhenItGoes) {
    auto screen = std::make_unique<CountingScreen>();
    screen->registerUpdateNotification(kUpdate);
    // Destroying the screen has to remove it from the center; otherwise the post below would reach
    // a destroyed object.
    screen.reset();
    platform::NotificationCenter::defaultCenter().postNotification(kUpdate, nullptr);  // no crash
}

// Table screens against the build's skin, on a 1x screen.
class DragTableTest : public ::testing::Test {
protected:
    DragTableTest() {
        // VIDI_BUILD_RESOURCES is a build-time macro naming the skin directory, and the fixed 1x
        // scale keeps every size in pixels.
        platform::Paths::setResourcesDir(QStringLiteral(VIDI_BUILD_RESOURCES));
        platform::Screen::setScale(1);
        Image::clearCache();
    }
    // Restores the defaults, an empty resources directory and no forced scale, so later tests see
    // the platform's own values.
    ~DragTableTest() override {
        platform::Paths::setResourcesDir(QString());
        platform::Screen::setScale(std::nullopt);
        Image::clearCache();
    }
};

TEST_F(DragTableTest, SharedAssetsAreMadeByTheFirstScreenAndReused) {
    auto first = std::make_unique<DragTableViewController>();
    // isFirstShow turns true only once the view is loaded, which is when the shared assets are
    // created.
    EXPECT_FALSE(first->isFirstShow());
    first->loadViewIfNeeded();
    EXPECT_TRUE(first->isFirstShow());

    const Image up = DragTableViewController::arrowUp();
    const Image down = DragTableViewController::arrowDown();
    platform::ActivityIndicatorView* indicator = DragTableViewController::waitingIndicator();
    ASSERT_FALSE(up.isNull());
    // The up arrow is the skin's "refresh" image, compared pixel data to pixel data.
    EXPECT_EQ(up.qImage(), Image::imageNamed(QStringLiteral("refresh")).qImage());
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isAnimating());

    // The arrow upside down: every pixel at the opposite corner.
    ASSERT_EQ(down.size(), up.size());
    // Both images are converted to one format, so pixel() compares values in the same encoding.
    const QImage a = up.qImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = down.qImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(a.size(), b.size());
    // Guards the loop below: an image that looked the same flipped would pass without proving
    // anything.
    ASSERT_NE(a, b);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // Checks a 180° turn: in a 20 x 20 image, for example, pixel (0, 0) of down must equal
            // pixel (19, 19) of up.
            ASSERT_EQ(b.pixel(x, y), a.pixel(a.width() - 1 - x, a.height() - 1 - y))
                << x << ", " << y;
        }
    }

    // The indicator shown in the first screen survives it.
    auto* imageView = new QLabel(first.get());
    // showIndicatorImage moves the shared spinner into the image view, which is itself a child of
    // the first screen.
    first->showIndicatorImage(first.get(), imageView, Image());
    ASSERT_EQ(indicator->parent(), imageView);
    // Destroying the screen also destroys the image view, but the spinner must outlive both and
    // still be the one handed out.
    first.reset();
    ASSERT_EQ(DragTableViewController::waitingIndicator(), indicator);

    DragTableViewController second;
    second.loadViewIfNeeded();
    // Equal cache keys show that the second screen gets the same image data back rather than a
    // fresh rendering.
    EXPECT_EQ(DragTableViewController::arrowUp().qImage().cacheKey(), up.qImage().cacheKey());
    EXPECT_EQ(DragTableViewController::arrowDown().qImage().cacheKey(), down.qImage().cacheKey());
    EXPECT_EQ(DragTableViewController::waitingIndicator(), indicator);
}

TEST_F(DragTableTest, IndicatorImageIsCentredInItsContainer) {
    DragTableViewController screen;
    screen.loadViewIfNeeded();
    QWidget container(&screen);
    container.resize(320, 40);
    auto* imageView = new QLabel(&container);
    platform::ActivityIndicatorView* indicator = DragTableViewController::waitingIndicator();

    // No image: the spinner, centred in the 40 x 40 image view at (20, 0).
    screen.showIndicatorImage(&container, imageView, Image());
    EXPECT_EQ(imageView->geometry(), QRect(20, 0, 40, 40));
    EXPECT_EQ(indicator->parent(), imageView);
    // The 20 x 20 spinner sits at (40 - 20) / 2 = 10 on each axis of the 40 x 40 view.
    EXPECT_EQ(indicator->geometry(), QRect(10, 10, 20, 20));

    // An image: the spinner leaves, the view takes the image's size, centred vertically.
    QImage pixels(16, 24, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::red);
    screen.showIndicatorImage(&container, imageView, Image(pixels, 1));
    EXPECT_EQ(indicator->parent(), nullptr);
    // The view keeps x = 20 and takes the image's 16 x 24 size; y = (40 - 24) / 2 = 8 centres it
    // in the 40-high container.
    EXPECT_EQ(imageView->geometry(), QRect(20, 8, 16, 24));
    EXPECT_FALSE(imageView->pixmap().isNull());

    // And back.
    screen.showIndicatorImage(&container, imageView, Image());
    EXPECT_EQ(imageView->geometry(), QRect(20, 0, 40, 40));
    // Going back to the spinner also clears the pixmap, so no stale image remains behind it.
    EXPECT_TRUE(imageView->pixmap().isNull());
    EXPECT_EQ(indicator->parent(), imageView);
}

// statusChanged toggles an object in or out of the set, so isCellChanged is true only after an odd
// number of calls for that value.
TEST(TableWithStatusButton, RemembersObjectsToggledAnOddNumberOfTimes) {
    TableWithStatusButton screen;
    // Before any toggle there is no list at all (nullopt), not an empty one.
    EXPECT_FALSE(screen.statusChangedArray().has_value());
    EXPECT_FALSE(screen.isCellChanged(QStringLiteral("a")));

    screen.statusChanged(QStringLiteral("a"));
    screen.statusChanged(QStringLiteral("b"));
    // Values of any QVariant type can be tracked; here an int sits beside strings.
    screen.statusChanged(42);
    EXPECT_TRUE(screen.isCellChanged(QStringLiteral("a")));
    EXPECT_TRUE(screen.isCellChanged(42));
    EXPECT_FALSE(screen.isCellChanged(QStringLiteral("c")));

    screen.statusChanged(QStringLiteral("a"));  // twice: not changed
    EXPECT_FALSE(screen.isCellChanged(QStringLiteral("a")));
    // Removing "a" leaves the others in the order in which they were first added.
    EXPECT_EQ(screen.statusChangedArray(), (QVariantList{QStringLiteral("b"), 42}));

    screen.resetChangedArray();
    // Resetting goes back to nullopt, and every earlier toggle is forgotten.
    EXPECT_FALSE(screen.statusChangedArray().has_value());
    EXPECT_FALSE(screen.isCellChanged(QStringLiteral("b")));
    EXPECT_FALSE(screen.isCellChanged(42));
}

}  // namespace
