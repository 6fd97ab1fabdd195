/*
 * Checks the badge BadgeButton places over its upper-right corner. The badge is a separate
 * CustomButton created as a sibling in the button's parent, so it can only exist while the button
 * has a parent. The fixture points resources at the build's skin, fixes the scale at 1 and clears
 * both image caches so sizes come from the real images, then builds a grouped button at (20, 100);
 * the destructor undoes each global setting. badgesInScreen counts badges as every CustomButton in
 * the screen other than the button itself.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/widgets/Image.h"
#include "platform/Paths.h"
#include "platform/widgets/Screen.h"
#include "util/widgets/BadgeButton.h"
#include "util/widgets/CustomizeControl.h"

namespace {

// A grouped button (the build's skin) in a screen, at (20, 100).
class BadgeButtonTest : public ::testing::Test {
protected:
    BadgeButtonTest() {
        platform::Paths::setResourcesDir(QStringLiteral(VIDI_BUILD_RESOURCES));
        platform::Screen::setScale(1);
        platform::Image::clearCache();
        CustomizeControl::resetSharedImages();
        // Null target and empty action, since these tests only look at geometry and lifetime.
        button_.reset(BadgeButton::init(nullptr, {}, QStringLiteral("未使用"), 1));
        button_->move(20, 100);
    }
    ~BadgeButtonTest() override {
        // Destroyed before the global paths, scale and caches are cleared.
        button_.reset();
        platform::Paths::setResourcesDir(QString());
        platform::Screen::setScale(std::nullopt);
        platform::Image::clearCache();
        CustomizeControl::resetSharedImages();
    }
    QList<CustomButton*> badgesInScreen() const {
        QList<CustomButton*> badges;
        for (CustomButton* button : screen_.findChildren<CustomButton*>()) {
            // The button is itself a CustomButton child once parented, so it is left out of the
            // count.
            if (button != button_.get()) badges.append(button);
        }
        return badges;
    }

    QWidget screen_;
    std::unique_ptr<BadgeButton> button_;
};

TEST_F(BadgeButtonTest, BadgeSitsOverTheUpperRightCorner) {
    button_->setParent(&screen_);
    button_->showBadgeText(QStringLiteral("12"));
    CustomButton* badge = button_->badge();
    ASSERT_NE(badge, nullptr);
    // Parented to the screen rather than the button, so the badge can rise above the button's top
    // edge.
    EXPECT_EQ(badge->parentWidget(), &screen_);
    EXPECT_EQ(badge->text(), QStringLiteral("12"));
    // 151 wide at x 20: right edges at 171; 38 wide; 6 above y 100.
    EXPECT_EQ(badge->geometry(), QRect(171 - 38, 94, 38, 29));
    EXPECT_TRUE(badge->isVisibleTo(&screen_));
}

TEST_F(BadgeButtonTest, NoBadgeWithoutAParentUntilItHasOne) {
    button_->showBadgeText(QStringLiteral("1"));
    // With no parent there is nowhere to put the badge, so the call has no effect; the second
    // call, made after setParent, creates it.
    EXPECT_EQ(button_->badge(), nullptr);
    button_->setParent(&screen_);
    button_->showBadgeText(QStringLiteral("1"));
    ASSERT_NE(button_->badge(), nullptr);
    // One character gives a 29-wide badge, with its right edge still at 171.
    EXPECT_EQ(button_->badge()->geometry(), QRect(171 - 29, 94, 29, 29));
}

TEST_F(BadgeButtonTest, ShowingAgainLeavesExactlyOneBadge) {
    button_->setParent(&screen_);
    button_->showBadgeText(QStringLiteral("1"));
    // Replaces the badge instead of adding one: the old badge leaves the screen, and the new one
    // is 46 wide for three characters.
    button_->showBadgeText(QStringLiteral("123"));
    EXPECT_EQ(badgesInScreen().size(), 1);
    EXPECT_EQ(button_->badge()->text(), QStringLiteral("123"));
    EXPECT_EQ(button_->badge()->width(), 46);
}

TEST_F(BadgeButtonTest, FourCharactersRemoveTheBadgeAndShowNone) {
    button_->setParent(&screen_);
    button_->showBadgeText(QStringLiteral("1"));
    // Four characters are more than a float badge allows, so no new badge is made, and the old one
    // is still removed.
    button_->showBadgeText(QStringLiteral("1234"));
    EXPECT_EQ(button_->badge(), nullptr);
    EXPECT_TRUE(badgesInScreen().isEmpty());
}

TEST_F(BadgeButtonTest, HideBadgeAndTheButtonGoingTakeTheBadgeAway) {
    button_->setParent(&screen_);
    // Hiding with no badge is allowed and changes nothing.
    button_->hideBadge();  // none: nothing happens
    button_->showBadgeText(QStringLiteral("1"));
    button_->hideBadge();
    EXPECT_EQ(button_->badge(), nullptr);
    EXPECT_TRUE(badgesInScreen().isEmpty());

    button_->showBadgeText(QStringLiteral("1"));
    // Destroying the button also removes its sibling badge from the screen.
    button_.reset();
    EXPECT_TRUE(badgesInScreen().isEmpty());
}

}  // namespace
