/*
 * Checks the CustomizeControl factories that build CustomButton and BadgeButton instances from
 * skin images: their sizes, titles, fonts and backgrounds per state, the sharing of composed
 * backgrounds between buttons, click actions bound to a target object, and a rating image built
 * from star images. Most tests run with a SkinFolder holding the build's real skin; the
 * missing-skin test uses an empty SkinFolder to show what each factory returns when its images
 * cannot be found. Background sharing is checked by comparing QImage cache keys, which are equal
 * only when two images share the same pixel data.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "SkinFolder.h"
#include "platform/widgets/Image.h"
#include "util/widgets/BadgeButton.h"
#include "util/widgets/CustomButton.h"
#include "util/widgets/CustomizeControl.h"

namespace {

using platform::Image;
using State = CustomButton::State;

// The factory against the skin drawn by the build.
class CustomizeControlTest : public ::testing::Test {
protected:
    // Lives for the whole test, so the real skin is in place for every factory call.
    SkinFolder skin_{SkinFolder::Real{}};
};

struct WidthCase {
    const char* title;
    qreal width;
};

// Width depends only on character count: an empty title gives 0, two characters give 50, other
// lengths give 20 per character, and four CJK characters match four Latin ones.
TEST(CustomizeControlWidth, FollowsTheTitleLength) {
    for (const WidthCase& c :
         {WidthCase{"", 0}, WidthCase{"a", 20}, WidthCase{"ab", 50}, WidthCase{"abc", 60},
          WidthCase{"abcd", 80}, WidthCase{"手工导入", 80}}) {
        EXPECT_EQ(CustomizeControl::getButtonWidth(QString::fromUtf8(c.title)), c.width) << c.title;
    }
}

TEST_F(CustomizeControlTest, ReturnButtonIsSixWiderWithTwoBlanksBeforeItsTitle) {
    // One character is 20 wide, plus 6 gives 26; the title gets two leading spaces.
    std::unique_ptr<CustomButton> button(CustomizeControl::getLeftReturnButton(
        nullptr, [] {}, QStringLiteral("a")));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->width(), 26);
    EXPECT_EQ(button->height(), 30);
    EXPECT_EQ(button->text(), QStringLiteral("  a"));
    EXPECT_FALSE(button->backgroundImage(State::Normal).isNull());
    EXPECT_FALSE(button->backgroundImage(State::Highlighted).isNull());
    EXPECT_EQ(button->backgroundImage(State::Normal).size(), QSizeF(26, 30));
}

TEST_F(CustomizeControlTest, ReturnButtonWithoutTitleIsNotMade) {
    // An empty title gives no button at all rather than a zero-width one.
    EXPECT_EQ(CustomizeControl::getLeftReturnButton(
                  nullptr, [] {}, QString()),
              nullptr);
}

TEST_F(CustomizeControlTest, ButtonsTakeTheHeightOfTheirLeftSlice) {
    // Made 30.5 (30 for the gray one) high; the bnt slices are 30 high.
    std::unique_ptr<CustomButton> plain(
        CustomizeControl::getCustomizedButton(nullptr, {}, QStringLiteral("手工导入")));
    std::unique_ptr<CustomButton> gray(
        CustomizeControl::getCustomizedGrayButton(nullptr, {}, QStringLiteral("取消")));
    // Widths come from getButtonWidth: four characters give 80, two give 50.
    EXPECT_EQ(plain->size(), QSize(80, 30));
    EXPECT_EQ(gray->size(), QSize(50, 30));
    EXPECT_EQ(plain->titleColor(), QColor(Qt::white));
    EXPECT_EQ(gray->titleColor(), QColor(Qt::black));
    EXPECT_EQ(plain->titleFont().size, 17);
    for (const CustomButton* button : {plain.get(), gray.get()}) {
        EXPECT_EQ(button->backgroundImage(State::Normal).size(), QSizeF(button->size()));
        EXPECT_FALSE(button->backgroundImage(State::Highlighted).isNull());
        // No disabled background is set, so a disabled button draws none.
        EXPECT_TRUE(button->backgroundImage(State::Disabled).isNull());
    }
}

TEST_F(CustomizeControlTest, ActionRunsOnAReleaseInsideOnlyWhileTheTargetLives) {
    // The action is bound to target's lifetime; once target is destroyed, clicks no longer run it.
    int clicks = 0;
    auto target = std::make_unique<QObject>();
    std::unique_ptr<CustomButton> button(CustomizeControl::getCustomizedButton(
        target.get(), [&clicks] { ++clicks; }, QStringLiteral("完成")));
    QTest::mouseClick(button.get(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);

    // A press that ends far away (a table taking over the drag) does nothing.
    QTest::mousePress(button.get(), Qt::LeftButton);
    EXPECT_EQ(button->currentState(), State::Highlighted);
    // Releasing far outside the button counts as a cancel: the state returns to Normal and the
    // action does not run.
    QTest::mouseRelease(button.get(), Qt::LeftButton, {}, QPoint(-5000, -5000));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->currentState(), State::Normal);

    target.reset();
    QTest::mouseClick(button.get(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(CustomizeControlTest, RechargeBackgroundIsComposedForTheFirstButtonAndShared) {
    // Note the argument order: (30, 300) gives a 300 x 30 button, so height comes before width;
    // this first call composes the background at that size.
    std::unique_ptr<CustomButton> first(CustomizeControl::getCustomizedRechargeButton(
        nullptr, {}, QStringLiteral("粘贴短信内容"), 30, 300));
    std::unique_ptr<CustomButton> second(CustomizeControl::getCustomizedRechargeButton(
        nullptr, {}, QStringLiteral("粘贴"), 44, 120));
    EXPECT_EQ(first->size(), QSize(300, 30));
    // The second reuses the image and keeps the height it was made with.
    EXPECT_EQ(second->size(), QSize(120, 44));
    for (const State state : {State::Normal, State::Highlighted}) {
        EXPECT_EQ(second->backgroundImage(state).qImage().cacheKey(),
                  first->backgroundImage(state).qImage().cacheKey());
        // The shared image keeps the first button's 300 x 30 size and is not redrawn for the
        // second button's 120 x 44.
        EXPECT_EQ(second->backgroundImage(state).size(), QSizeF(300, 30));
    }
}

TEST_F(CustomizeControlTest, OrderButtonWrapsItsTitleAnywhereAndSharesItsBackground) {
    std::unique_ptr<CustomButton> first(
        CustomizeControl::getCustomizedOrderButton(nullptr, {}, QStringLiteral("订单")));
    std::unique_ptr<CustomButton> second(
        CustomizeControl::getCustomizedOrderButton(nullptr, {}, QStringLiteral("已付款")));
    EXPECT_EQ(first->size(), QSize(40, 36));
    EXPECT_EQ(first->titleFont().size, 14);
    // Character wrap lets the title break between any two characters in the narrow button.
    EXPECT_EQ(first->lineBreakMode(), platform::LineBreakMode::CharacterWrap);
    EXPECT_EQ(second->backgroundImage(State::Normal).qImage().cacheKey(),
              first->backgroundImage(State::Normal).qImage().cacheKey());
}

TEST_F(CustomizeControlTest, GroupedButtonHasTheBackgroundsOfItsPosition) {
    std::unique_ptr<BadgeButton> upperLeft(
        CustomizeControl::getCustomizedGroupedButton(nullptr, {}, QStringLiteral("全部"), 1));
    // A grouped button is 151 x 43, its title gets one leading space, and it is left aligned.
    EXPECT_EQ(upperLeft->size(), QSize(151, 43));
    EXPECT_EQ(upperLeft->text(), QStringLiteral(" 全部"));
    EXPECT_EQ(upperLeft->titleColor(), QColor(Qt::black));
    EXPECT_EQ(upperLeft->titleAlignment(), Qt::AlignLeft);

    // BadgeButton::init at the same position gets the same cached background as the factory.
    std::unique_ptr<BadgeButton> again(BadgeButton::init(nullptr, {}, QStringLiteral("x"), 1));
    EXPECT_EQ(again->backgroundImage(State::Normal).qImage().cacheKey(),
              upperLeft->backgroundImage(State::Normal).qImage().cacheKey());

    for (int position = 1; position <= 4; ++position) {
        std::unique_ptr<BadgeButton> button(CustomizeControl::getCustomizedGroupedButton(
            nullptr, {}, QStringLiteral("x"), position));
        EXPECT_FALSE(button->backgroundImage(State::Normal).isNull()) << position;
        EXPECT_FALSE(button->backgroundImage(State::Highlighted).isNull()) << position;
    }
    // Positions outside 1 to 4 still give a button of the usual size, but with no backgrounds.
    for (const int position : {0, 5, -1}) {
        std::unique_ptr<BadgeButton> button(CustomizeControl::getCustomizedGroupedButton(
            nullptr, {}, QStringLiteral("x"), position));
        EXPECT_EQ(button->size(), QSize(151, 43)) << position;  // 42.5, rounded
        EXPECT_TRUE(button->backgroundImage(State::Normal).isNull()) << position;
        EXPECT_TRUE(button->backgroundImage(State::Highlighted).isNull()) << position;
    }
}

TEST_F(CustomizeControlTest, FloatBadgeFitsOneToThreeCharacters) {
    struct Case {
        const char* text;
        int width;
    };
    // Widths 29, 38 and 46 for one, two and three characters; the height stays 29.
    for (const Case& c : {Case{"1", 29}, Case{"12", 38}, Case{"新12", 46}}) {
        std::unique_ptr<CustomButton> badge(
            CustomizeControl::getFloatBadgeButton(QString::fromUtf8(c.text)));
        ASSERT_TRUE(badge) << c.text;
        EXPECT_EQ(badge->size(), QSize(c.width, 29)) << c.text;
        // Badges are disabled, so they draw their disabled background and take no presses.
        EXPECT_FALSE(badge->isEnabled()) << c.text;
        EXPECT_EQ(badge->currentState(), State::Disabled) << c.text;
        EXPECT_EQ(badge->backgroundImage(State::Disabled).size(), QSizeF(c.width, 29)) << c.text;
        // A bottom inset of 4 lifts the title.
        EXPECT_EQ(badge->titleEdgeInsets(), QMargins(0, 0, 0, 4)) << c.text;
    }
    // An empty title or one longer than three characters gives no badge.
    EXPECT_EQ(CustomizeControl::getFloatBadgeButton(QString()), nullptr);
    EXPECT_EQ(CustomizeControl::getFloatBadgeButton(QStringLiteral("1234")), nullptr);
}

TEST_F(CustomizeControlTest, IconAndCheckButtonsTakeTheSizeOfTheirImages) {
    std::unique_ptr<CustomButton> icon(CustomizeControl::getIconButton());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(30, 30));
    EXPECT_FALSE(icon->image().isNull());
    EXPECT_TRUE(icon->backgroundImage(State::Normal).isNull());
    // The icon lets presses through to whatever lies beneath it.
    EXPECT_TRUE(icon->testAttribute(Qt::WA_TransparentForMouseEvents));

    std::unique_ptr<CustomButton> checked(CustomizeControl::getCheckedButton(nullptr, {}));
    std::unique_ptr<CustomButton> unchecked(CustomizeControl::getUncheckedButton(nullptr, {}));
    EXPECT_EQ(checked->size(), QSize(28, 28));
    EXPECT_EQ(unchecked->size(), QSize(28, 28));
    // The checked background has the same pixels as the btn_check_on image.
    EXPECT_EQ(checked->backgroundImage(State::Normal).qImage(),
              Image::imageNamed(QStringLiteral("btn_check_on")).qImage());
}

TEST(CustomizeControlMissingSkin, MakesButtonsWithoutBackgrounds) {
    SkinFolder empty;
    // With no image, the icon factory returns null, while the check button below is still made, at
    // 0 x 0.
    EXPECT_EQ(CustomizeControl::getIconButton(), nullptr);
    std::unique_ptr<CustomButton> checked(CustomizeControl::getCheckedButton(nullptr, {}));
    EXPECT_EQ(checked->size(), QSize(0, 0));
    std::unique_ptr<CustomButton> plain(
        CustomizeControl::getCustomizedButton(nullptr, {}, QStringLiteral("完成")));
    EXPECT_EQ(plain->size(), QSize(50, 31));  // 30.5, rounded; nothing composed
    EXPECT_TRUE(plain->backgroundImage(State::Normal).isNull());
    // No star images means a null rating image.
    EXPECT_TRUE(CustomizeControl::getStarImage(3).isNull());
}

// Each star cell of the rating image must equal one of the three star images exactly.
TEST_F(CustomizeControlTest, StarImageShowsTheRatingInHalfStars) {
    const Image off = Image::imageNamed(QStringLiteral("btn_star_big_off.png"));
    const Image half = Image::imageNamed(QStringLiteral("btn_star_big_half.png"));
    const Image on = Image::imageNamed(QStringLiteral("btn_star_big_on.png"));
    ASSERT_FALSE(off.isNull());
    // Without these differences, the per-cell comparison could not tell the stars apart.
    ASSERT_NE(off.qImage(), on.qImage());
    ASSERT_NE(half.qImage(), on.qImage());
    // Converting to one pixel format makes the images compare by pixels regardless of the format
    // they were loaded in.
    const auto pixels = [](const Image& image) {
        return image.qImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };

    struct Case {
        int rating;
        const char* stars;  // o full, h half, . empty
    };
    // The rating counts half stars: 7 gives three full, one half and one empty. Values below 0
    // show no stars, and values above 10 show all five full.
    for (const Case& c : {Case{-3, "....."}, Case{0, "....."}, Case{1, "h...."}, Case{7, "oooh."},
                          Case{10, "ooooo"}, Case{11, "ooooo"}}) {
        const Image rating = CustomizeControl::getStarImage(c.rating);
        // In points, the rating image is five star widths wide and one star high.
        ASSERT_EQ(rating.size(), QSizeF(5 * off.size().width(), off.size().height())) << c.rating;
        const QImage all = pixels(rating);
        // The cell width in pixels is the star's width in points times the image's scale, because
        // copy works on device pixels.
        const int cell = static_cast<int>(off.size().width() * rating.scale());
        for (int i = 0; i < 5; ++i) {
            const Image& expected = c.stars[i] == 'o' ? on : c.stars[i] == 'h' ? half : off;
            EXPECT_EQ(all.copy(i * cell, 0, cell, all.height()), pixels(expected))
                << "rating " << c.rating << ", star " << i;
        }
    }
}

}  // namespace
