/*
 * Checks GeneralTool's widget helpers: arrangeButtonInFrame spreading buttons across a frame,
 * resizeImage scaling an image at the device scale, drawBackground painting a stretched image
 * under a widget's children, and removeAllSubviews deleting child widgets. arrangeButtonInFrame
 * runs over a table of frames and widths in a parameterised suite, and PrintTo names each case.
 * The image tests build and read images with solidImage and colourAt; halves gives a two-colour
 * image, so where each colour lands shows how the image was stretched.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>

#include <vector>

#include "SkinFolder.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Screen.h"
#include "util/GeneralTool.h"
#include "util/widgets/GeneralToolView.h"

namespace {

using platform::Image;

struct ArrangeCase {
    const char* name;
    QRectF frame;
    std::vector<int> widths;
    std::vector<int> xs;  // expected
};

// Lets gtest print the case name in parameterised output instead of raw bytes.
void PrintTo(const ArrangeCase& c, std::ostream* out) {
    *out << c.name;
}

class ArrangeButtonTest : public ::testing::TestWithParam<ArrangeCase> {};

TEST_P(ArrangeButtonTest, SpreadsWithEqualWholeGaps) {
    const ArrangeCase& c = GetParam();
    QWidget parent;
    QList<QWidget*> buttons;
    for (const int width : c.widths) {
        auto* button = new QWidget(&parent);
        // Starting at x -7 shows that only x is set; y 13 and the size stay.
        button->setGeometry(-7, 13, width, 30);
        buttons.append(button);
    }
    GeneralTool::arrangeButtonInFrame(c.frame, buttons);
    for (size_t i = 0; i < c.xs.size(); ++i) {
        EXPECT_EQ(buttons[static_cast<int>(i)]->geometry(), QRect(c.xs[i], 13, c.widths[i], 30))
            << c.name << ", button " << i;
    }
}

// The gap is (frame width - total width) / (count + 1), truncated: for 60 + 60 in 200, the gap is
// 80 / 3 = 26 and the x values are 26 and 112. A frame width of 200.9 counts as 200, giving a gap
// of 50 / 4 = 12. A single 251-wide button gets (200 - 251) / 2 = -25, truncated toward zero, and
// a zero-width button lands at 160.
INSTANTIATE_TEST_SUITE_P(
    Frames, ArrangeButtonTest,
    ::testing::Values(ArrangeCase{"two 60 in 200", QRectF(0, 50, 200, 10), {60, 60}, {26, 112}},
                      ArrangeCase{"frame at x 10", QRectF(10, 0, 200, 0), {60, 60}, {36, 122}},
                      ArrangeCase{
                          "width truncated", QRectF(0, 0, 200.9, 0), {50, 50, 50}, {12, 74, 136}},
                      ArrangeCase{"gap truncated", QRectF(0, 0, 100, 0), {10, 10}, {26, 62}},
                      ArrangeCase{"wider than frame", QRectF(0, 0, 200, 0), {251}, {-25}},
                      ArrangeCase{"no width", QRectF(0, 0, 320, 0), {0}, {160}}));

TEST(ArrangeButton, NoButtonsChangeNothing) {
    GeneralTool::arrangeButtonInFrame(QRectF(0, 0, 200, 0), {});
    QWidget button;
    button.setGeometry(5, 6, 7, 8);
    // A null entry in the list is skipped without a crash.
    GeneralTool::arrangeButtonInFrame(QRectF(0, 0, 200, 0), {nullptr});
    EXPECT_EQ(button.geometry(), QRect(5, 6, 7, 8));
}

TEST(ResizeImage, DrawsStretchedAtTheDeviceScale) {
    // At scale 2 the result has twice as many pixels as points; the scale is reset before the
    // checks.
    platform::Screen::setScale(2);
    const Image resized =
        GeneralTool::resizeImage(solidImage(QSizeF(3, 5), Qt::red), QSizeF(20, 30));
    platform::Screen::setScale(std::nullopt);
    EXPECT_EQ(resized.size(), QSizeF(20, 30));
    EXPECT_EQ(resized.scale(), 2.0);
    EXPECT_EQ(resized.qImage().size(), QSize(40, 60));
    EXPECT_EQ(colourAt(resized, QPointF(0, 0)), QColor(Qt::red));
    // The far corner is still red, so the 3 x 5 source covers all 20 x 30 points.
    EXPECT_EQ(colourAt(resized, QPointF(19.5, 29.5)), QColor(Qt::red));
    // An empty target size gives a null image.
    EXPECT_TRUE(GeneralTool::resizeImage(solidImage(QSizeF(3, 5), Qt::red), QSizeF()).isNull());
}

// Left half red, right half blue, 2 x 1 points.
Image halves() {
    QImage pixels(2, 1, QImage::Format_ARGB32_Premultiplied);
    pixels.setPixelColor(0, 0, Qt::red);
    pixels.setPixelColor(1, 0, Qt::blue);
    // Scale 1, so each point is one pixel.
    return Image(pixels, 1);
}

TEST(DrawBackground, FillsTheViewUnderItsChildrenAndFollowsItsSize) {
    QWidget view;
    view.resize(40, 20);
    auto* child = new QWidget(&view);
    child->setGeometry(0, 0, 4, 4);
    child->setAutoFillBackground(true);
    child->setPalette(QPalette(Qt::green));
    GeneralTool::drawBackground(&view, halves());

    QImage shot = view.grab().toImage();
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::green));  // the child on top
    // At 40 wide the halves meet at x 20, so x 15 is red and x 25 is blue.
    EXPECT_EQ(shot.pixelColor(15, 10), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(25, 10), QColor(Qt::blue));

    // After the resize the halves meet at x 50, so the background follows the widget's new size.
    view.resize(100, 20);
    shot = view.grab().toImage();
    EXPECT_EQ(shot.pixelColor(45, 10), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(55, 10), QColor(Qt::blue));

    GeneralTool::drawBackground(&view, solidImage(QSizeF(1, 1), Qt::yellow));
    EXPECT_EQ(view.grab().toImage().pixelColor(55, 10), QColor(Qt::yellow));

    // A null image removes the background rather than leaving the yellow one.
    GeneralTool::drawBackground(&view, Image());
    EXPECT_NE(view.grab().toImage().pixelColor(55, 10), QColor(Qt::yellow));
}

TEST(DrawBackground, ScrollAreaShowsItThroughItsViewport) {
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.resize(60, 60);
    // On a scroll area the background shows through its viewport.
    GeneralTool::drawBackground(&area, solidImage(QSizeF(1, 1), Qt::yellow));
    EXPECT_EQ(area.grab().toImage().pixelColor(30, 30), QColor(Qt::yellow));
    GeneralTool::drawBackground(nullptr, solidImage(QSizeF(1, 1), Qt::yellow));  // no crash
}

TEST(RemoveAllSubviews, RemovesAndDeletesEveryChildWidget) {
    QWidget view;
    QPointer<QWidget> first = new QWidget(&view);
    QPointer<QWidget> second = new QWidget(first);  // a grandchild goes with its parent
    QPointer<QWidget> third = new QWidget(&view);
    // Only QWidget children are removed; other QObject children stay.
    auto* helper = new QObject(&view);  // not a view: kept

    GeneralTool::removeAllSubviews(&view);
    // Children leave the view at once but are deleted later, so the QPointers stay set until the
    // deferred deletes run.
    EXPECT_TRUE(view.findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(helper->parent(), &view);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(third.isNull());

    GeneralTool::removeAllSubviews(&view);  // none left: nothing happens
    GeneralTool::removeAllSubviews(nullptr);
    EXPECT_EQ(helper->parent(), &view);
}

TEST(RemoveAllSubviews, EmptiesAScrollAreaButKeepsItsViewport) {
    QScrollArea area;
    QWidget* viewport = area.viewport();
    new QWidget(viewport);
    GeneralTool::removeAllSubviews(&area);
    // The scroll area keeps its viewport; only the viewport's children are removed.
    EXPECT_EQ(area.viewport(), viewport);
    EXPECT_TRUE(viewport->findChildren<QWidget*>().isEmpty());
}

}  // namespace
