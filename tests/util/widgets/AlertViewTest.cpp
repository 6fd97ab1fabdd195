/*
 * Checks the notice widget AlertView shows over a given screen widget. The notice is reparented to
 * that screen, grows from its centre to a box sized from the measured text, then fades out through
 * its alpha while staying in place. The fixture installs a fake shared text measurer before
 * building the notice, and resets the measurer and GeneralTool's notice presenter afterwards, so
 * each test starts from the same global state. Tests reach the animations by object name and jump
 * them to their end with finish() instead of waiting on timers.
 */
#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>

#include <memory>

#include "platform/widgets/TextMeasure.h"
#include "support/LogCapture.h"
#include "ui/text/FakeTextMeasure.h"
#include "util/widgets/AlertView.h"
#include "util/GeneralTool.h"

namespace {

// A notice shown over a phone-sized screen, measured with fixed character widths (10
// points each) unless a test installs the real measurer.
class AlertViewTest : public ::testing::Test {
protected:
    AlertViewTest() {
        // Installed before the notice exists so its first measurement already uses fixed widths;
        // the destructor clears it because the setting is global.
        platform::TextMeasure::setShared(&measure_);
        // 320 wide so the expected centring, (320 - width) / 2, gives whole numbers for every box
        // below.
        screen_.resize(320, 416);
        screen_.show();
        // Made with no parent; showTitle reparents it, so the fixture keeps a QPointer and deletes
        // the notice itself in the destructor.
        notice_ = new AlertView;
    }
    ~AlertViewTest() override {
        // Runs before the members are destroyed, so the notice is deleted before screen_ would
        // delete it as a child.
        delete notice_.data();
        platform::TextMeasure::setShared(nullptr);
        // An empty presenter undoes installAsNoticePresenter from the presenter tests, so no later
        // test routes notices to this fixture's screen.
        GeneralTool::setNoticePresenter({});
    }

    QPropertyAnimation* animation(const char* name) const {
        // The animations are looked up as named children of the notice, so these names must match
        // the object names AlertView gives them.
        return notice_->findChild<QPropertyAnimation*>(QString::fromLatin1(name));
    }
    QPropertyAnimation* growth() const { return animation(AlertView::kGrowthAnimation); }
    QPropertyAnimation* fade() const { return animation(AlertView::kFadeAnimation); }
    // Runs an animation to its end at once.
    static void finish(QPropertyAnimation* animation) {
        // Jumping to the total duration applies the final value at once; the tests rely on the end
        // of the growth starting the fade.
        animation->setCurrentTime(animation->totalDuration());
    }

    FakeTextMeasure measure_;
    QWidget screen_;
    QPointer<AlertView> notice_;  // becomes the screen's child when shown
};

// The fake measures 10 points per character; 20 is added, the result is floored at 200, and the
// box is centred horizontally at kBoxY.
TEST_F(AlertViewTest, BoxIsTheTextWidthPlusTwentyAndAtLeastTwoHundred) {
    struct Case {
        const char* text;
        int width;
    };
    // 2 x 10 + 20 = 40 -> 200; 18 x 10 + 20 = 200; 25 x 10 + 20 = 270.
    for (const Case& c : {Case{"删除", 200}, Case{"123456789012345678", 200},
                          Case{"状态更新为 还有3天过期1234567890123", 270}}) {
        const QString text = QString::fromUtf8(c.text);
        // The same notice is reused on each pass; each call restarts the growth, so every case
        // finishes it before checking.
        notice_->showTitle(text, &screen_);
        finish(growth());
        EXPECT_EQ(notice_->geometry(),
                  QRect((320 - c.width) / 2, AlertView::kBoxY, c.width, AlertView::kBoxHeight))
            << c.text;
        EXPECT_EQ(notice_->label()->text(), text);
        // The label fills the whole box, with no inset.
        EXPECT_EQ(notice_->label()->geometry(), notice_->rect()) << c.text;
    }
}

TEST_F(AlertViewTest, LongTextWithTheRealMeasurer) {
    // Without a shared fake, the notice measures with the Qt measurer, which the test calls
    // directly with the same font and wrap mode to get the expected width.
    platform::TextMeasure::setShared(nullptr);
    const QString text = QStringLiteral("请选择右上角按钮导入团购短信，长按条目可进行操作");
    const qreal measured =
        platform::TextMeasure::qt()
            .sizeWithFont(text, platform::TextFont::fontWithName(QStringLiteral("Helvetica"), 17),
                          QSizeF(0, 0), platform::LineBreakMode::WordWrap)
            .width();
    // A width under 200 would hit the floor, and the test would no longer show that long text
    // widens the box.
    ASSERT_GT(measured + 20, 200);
    notice_->showTitle(text, &screen_);
    finish(growth());
    // The width is truncated to an int, not rounded.
    EXPECT_EQ(notice_->width(), static_cast<int>(measured + 20));
}

TEST_F(AlertViewTest, GrowsFromItsCentreThenFadesAndStaysTransparent) {
    notice_->showTitle(QStringLiteral("删除成功"), &screen_);
    EXPECT_EQ(notice_->parentWidget(), &screen_);
    EXPECT_TRUE(notice_->isVisibleTo(&screen_));
    EXPECT_EQ(notice_->label()->styleSheet().contains(QStringLiteral("#ff0000")), true);

    ASSERT_EQ(growth()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(growth()->duration(), 1000);
    // The growth starts from a zero-size point at the centre of the final box: x = 60 + 200 / 2 =
    // 160, y = kBoxY + half the box height.
    EXPECT_EQ(growth()->startValue().toRect(),
              QRect(160, AlertView::kBoxY + AlertView::kBoxHeight / 2, 0, 0));
    EXPECT_EQ(growth()->endValue().toRect(),
              QRect(60, AlertView::kBoxY, 200, AlertView::kBoxHeight));
    EXPECT_EQ(notice_->alpha(), 1.0);

    finish(growth());
    ASSERT_EQ(fade()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(fade()->duration(), 3000);
    finish(fade());
    // After the fade the notice stays a transparent child of the screen rather than being removed.
    EXPECT_EQ(notice_->alpha(), 0.0);
    EXPECT_EQ(notice_->parentWidget(), &screen_);
}

TEST_F(AlertViewTest, LabelIsStyledWhenTheViewLoads) {
    notice_->showTitle(QStringLiteral("删除成功"), &screen_);
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(notice_->label()->graphicsEffect());
    ASSERT_TRUE(effect);
    // The label's own opacity; the fade below multiplies with it, so 0.5 × 0.8 gives 0.4.
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.8);
    EXPECT_TRUE(notice_->label()->styleSheet().contains(QStringLiteral("border-radius: 8px")));
    // The box's fade multiplies with the label's own transparency.
    notice_->setAlpha(0.5);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.4);
}

TEST_F(AlertViewTest, NewNoticeStartsAgainFromNothing) {
    // -1 interrupts during growth; 1500 interrupts halfway through the 3000 ms fade.
    for (const int elapsedInFade : {-1, 1500}) {
        notice_->showTitle(QStringLiteral("第一条"), &screen_);
        if (elapsedInFade < 0) {
            growth()->setCurrentTime(500);  // half grown
        } else {
            finish(growth());
            fade()->setCurrentTime(elapsedInFade);
            ASSERT_LT(notice_->alpha(), 1.0);
        }
        notice_->showTitle(QStringLiteral("第二条"), &screen_);
        EXPECT_EQ(notice_->label()->text(), QStringLiteral("第二条"));
        // The size is back to 0 x 0 because the new growth starts from the centre point again.
        EXPECT_EQ(notice_->size(), QSize(0, 0)) << elapsedInFade;
        EXPECT_EQ(notice_->alpha(), 1.0);
        EXPECT_EQ(growth()->state(), QAbstractAnimation::Running);
        EXPECT_EQ(growth()->currentTime(), 0);
        // The old fade is stopped, so it cannot keep lowering the new notice's alpha.
        EXPECT_EQ(fade()->state(), QAbstractAnimation::Stopped);
    }
}

TEST_F(AlertViewTest, MovesToTheScreenItIsShownOver) {
    QWidget other;
    other.resize(320, 416);
    notice_->showTitle(QStringLiteral("一"), &screen_);
    // Showing over another screen reparents the notice, and the first screen keeps no AlertView
    // child.
    notice_->showTitle(QStringLiteral("二"), &other);
    EXPECT_EQ(notice_->parentWidget(), &other);
    EXPECT_TRUE(screen_.findChildren<AlertView*>().isEmpty());
}

TEST_F(AlertViewTest, NeverTakesAPress) {
    auto* button = new QPushButton(&screen_);
    button->setGeometry(0, 0, 320, 416);
    button->show();
    notice_->showTitle(QStringLiteral("删除成功"), &screen_);
    finish(growth());
    const QPoint inside = notice_->geometry().center();
    // The button behind is still found at the notice's centre, so the notice is transparent to
    // mouse events.
    EXPECT_EQ(screen_.childAt(inside), button);
}

TEST_F(AlertViewTest, PresenterShowsTheSharedNoticeOverTheTopView) {
    testsupport::LogCapture log;
    // The presenter is a callback that returns the view to show over; showAlertViewWithTitle calls
    // it and logs the view it got.
    AlertView::installAsNoticePresenter([this] { return &screen_; });
    GeneralTool::showAlertViewWithTitle(QStringLiteral("导入成功，长按条目可进行操作"));
    AlertView* shared = AlertView::sharedAlertView();
    EXPECT_EQ(shared->parentWidget(), &screen_);
    EXPECT_EQ(shared->label()->text(), QStringLiteral("导入成功，长按条目可进行操作"));
    // Only the start of the line is matched because the widget's address changes from run to run.
    EXPECT_TRUE(log.hasLineStartingWith(
        "[ViewManager singletonManager].topNavView.visibleViewController.view <QWidget: 0x"));

    GeneralTool::showAlertViewWithTitle(QStringLiteral("删除成功"));
    // A second message reuses the same shared notice instead of making another.
    EXPECT_EQ(AlertView::sharedAlertView(), shared);
    EXPECT_EQ(shared->label()->text(), QStringLiteral("删除成功"));
}

TEST_F(AlertViewTest, PresenterWithoutAViewLogsTheText) {
    testsupport::LogCapture log;
    // With no view, the text is logged after a "(null)" line instead of being shown.
    AlertView::installAsNoticePresenter([] { return nullptr; });
    GeneralTool::showAlertViewWithTitle(QStringLiteral("此团购已经存在"));
    EXPECT_TRUE(
        log.hasLine("[ViewManager singletonManager].topNavView.visibleViewController.view (null)"));
    EXPECT_TRUE(log.hasLine("此团购已经存在"));
}

TEST_F(AlertViewTest, SharedNoticeIsMadeAgainAfterItsScreenIsGone) {
    auto screen = std::make_unique<QWidget>();
    AlertView::sharedAlertView()->showTitle(QStringLiteral("一"), screen.get());
    // Destroying the screen destroys the shared notice with it as a child, so sharedAlertView must
    // build a fresh one.
    screen.reset();
    AlertView* again = AlertView::sharedAlertView();
    ASSERT_NE(again, nullptr);
    again->showTitle(QStringLiteral("二"), &screen_);
    EXPECT_EQ(again->parentWidget(), &screen_);
}

}  // namespace
