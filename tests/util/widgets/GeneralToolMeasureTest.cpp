/*
 * Checks GeneralTool's text-measuring helpers against Qt's own measurer, so most expected values
 * are computed at run time rather than fixed. helveticaLine gives the height of one Helvetica line
 * at a size, the unit the height checks count in. The last two tests check arrangeHorizontalView's
 * centring on a 320-wide screen and getXInFrame's offset inside a frame.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/widgets/TextMeasure.h"
#include "util/GeneralTool.h"
#include "util/widgets/GeneralToolView.h"

namespace {

using platform::LineBreakMode;
using platform::TextFont;
using platform::TextMeasure;

// A single space measures exactly one line at that size.
qreal helveticaLine(qreal size) {
    return TextMeasure::qt()
        .sizeWithFont(" ", TextFont::fontWithName("Helvetica", size), {}, LineBreakMode::WordWrap)
        .height();
}

TEST(GetTextViewHeight, MeasuresHelvetica15WithCharacterWrapUpTo999) {
    const qreal line = helveticaLine(15);
    EXPECT_EQ(GeneralTool::getTextViewHeight(QString::fromUtf8("团购"), 280), line);
    // Empty text has a height of 0, not one line.
    EXPECT_EQ(GeneralTool::getTextViewHeight("", 280), 0);
    // Character wrap: an unbroken word still fills two lines exactly.
    const QString word(60, u'm');
    const qreal wordWidth = TextMeasure::qt()
                                .sizeWithFont(word, TextFont::fontWithName("Helvetica", 15), {},
                                              LineBreakMode::CharacterWrap)
                                .width();
    // A width just over half the word makes character wrap split it over exactly two lines; ceil
    // and +1 keep each half from falling short.
    EXPECT_EQ(GeneralTool::getTextViewHeight(word, std::ceil(wordWidth / 2) + 1), 2 * line);
    // The height is capped at 999 however long the text is.
    EXPECT_EQ(GeneralTool::getTextViewHeight(QString::fromUtf8("团").repeated(2000), 280), 999);
}

TEST(GetContentLable, MeasuresHelveticaWithWordWrap) {
    const qreal line = helveticaLine(13);
    EXPECT_EQ(GeneralTool::getContentLableHeight("short", 200, 13), line);
    // The height is a whole number of lines, and the next check requires more than one.
    EXPECT_EQ(GeneralTool::getContentLableHeight("one two three four five six seven", 60, 13),
              line * std::ceil(GeneralTool::getContentLableHeight(
                                   "one two three four five six seven", 60, 13) /
                               line));
    EXPECT_GT(GeneralTool::getContentLableHeight("one two three four five six seven", 60, 13),
              line);

    const qreal width = GeneralTool::getContentLableWidth("Coupon 12345");
    EXPECT_EQ(width, TextMeasure::qt()
                         .sizeWithFont("Coupon 12345", TextFont::fontWithName("Helvetica", 17), {},
                                       LineBreakMode::WordWrap)
                         .width());
    // The width is measured without a limit, so 80 characters come out wider than the 320 screen.
    EXPECT_GT(GeneralTool::getContentLableWidth(QString(80, u'x')), 320);  // never wrapped
}

TEST(ArrangeHorizontalView, CentresTwoViewsTwentyApartOnTheScreen) {
    QWidget a, b;
    a.setGeometry(5, 7, 60, 30);
    b.setGeometry(300, 9, 101, 20);
    // Only x changes; y and sizes stay as they were.
    GeneralTool::arrangeHorizontalView(&a, &b);
    // (320 - 60 - 101 - 20) / 2 = 69.5, truncated.
    EXPECT_EQ(a.geometry(), QRect(69, 7, 60, 30));
    EXPECT_EQ(b.geometry(), QRect(149, 9, 101, 20));
    // A null second view leaves the first one unchanged.
    GeneralTool::arrangeHorizontalView(&a, nullptr);
    EXPECT_EQ(a.geometry(), QRect(69, 7, 60, 30));
}

TEST(GetXInFrame, CentresAWidthFromTheFramesLeftEdge) {
    // The result is (frame width - width) / 2, unrounded: (300 - 100) / 2 = 100, and (101 - 100) /
    // 2 = 0.5.
    EXPECT_EQ(GeneralTool::getXInFrame(QRectF(0, 0, 300, 40), 100), 100);
    EXPECT_EQ(GeneralTool::getXInFrame(QRectF(50, 10, 300, 40), 100), 100);  // x not added
    EXPECT_EQ(GeneralTool::getXInFrame(QRectF(0, 0, 101, 40), 100), 0.5);
}

}  // namespace
