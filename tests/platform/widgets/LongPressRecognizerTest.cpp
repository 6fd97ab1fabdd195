#define QTEST_QPA_MOUSE_HANDLING  // mouse events travel through the window, as real ones do
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <vector>

#include "platform/widgets/LongPressRecognizer.h"

namespace {

using platform::LongPressRecognizer;
using State = LongPressRecognizer::State;

constexpr int kDelay = 40;  // milliseconds; short so that the tests stay quick

class LongPressRecognizerTest : public ::testing::Test {
protected:
    LongPressRecognizerTest() {
        window_.resize(320, 480);
        view_ = new QWidget(&window_);
        view_->setGeometry(0, 100, 320, 80);
        label_ = new QLabel(QStringLiteral("团购"), view_);
        label_->setGeometry(10, 10, 100, 20);
        outside_ = new QWidget(&window_);
        outside_->setGeometry(0, 300, 320, 80);
        recognizer_ = new LongPressRecognizer(view_, [this](LongPressRecognizer& recognizer) {
            states_.push_back(recognizer.state());
            locations_.push_back(recognizer.locationInView());
        });
        recognizer_->setMinimumPressDuration(kDelay);
        window_.show();
    }
    // Lets the delay pass several times over, so that a report would have come.
    static void waitPastTheDelay() { QTest::qWait(kDelay * 4); }
    // For the cases where the press must end before the delay: a delay that a loaded
    // machine cannot run past between two synthetic events, then a wait past it.
    void useSlowDelay() { recognizer_->setMinimumPressDuration(kSlowDelay); }
    static void waitPastTheSlowDelay() { QTest::qWait(kSlowDelay + 4 * kDelay); }
    static constexpr int kSlowDelay = 600;

    QWidget window_;
    QWidget* view_;
    QLabel* label_;
    QWidget* outside_;
    LongPressRecognizer* recognizer_;
    std::vector<State> states_;
    std::vector<QPointF> locations_;
};

TEST_F(LongPressRecognizerTest, HeldPressBeginsAfterTheDelayAndEndsOnRelease) {
    EXPECT_EQ(recognizer_->minimumPressDuration(), kDelay);
    QTest::mousePress(label_, Qt::LeftButton, {}, QPoint(20, 5));  // on a child of the view
    EXPECT_TRUE(states_.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !states_.empty(); }));
    EXPECT_EQ(states_, std::vector<State>{State::Began});
    EXPECT_EQ(locations_[0], QPointF(30, 15));

    QTest::mouseMove(label_, QPoint(21, 5));
    QTest::mouseRelease(label_, Qt::LeftButton, {}, QPoint(21, 5));
    EXPECT_EQ(states_, (std::vector<State>{State::Began, State::Changed, State::Ended}));
}

TEST_F(LongPressRecognizerTest, ShortPressReportsNothing) {
    useSlowDelay();
    QTest::mousePress(view_, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseRelease(view_, Qt::LeftButton, {}, QPoint(50, 50));
    waitPastTheSlowDelay();
    EXPECT_TRUE(states_.empty());
}

TEST_F(LongPressRecognizerTest, MovingAwayBeforeTheDelayReportsNothing) {
    useSlowDelay();
    QTest::mousePress(view_, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(view_, QPoint(50, 55));  // within the allowance
    QTest::mouseMove(view_, QPoint(50, 65));  // 15 points away
    waitPastTheSlowDelay();
    QTest::mouseRelease(view_, Qt::LeftButton, {}, QPoint(50, 65));
    EXPECT_TRUE(states_.empty());
    EXPECT_EQ(recognizer_->state(), State::Failed);
}

TEST_F(LongPressRecognizerTest, PressOutsideTheViewReportsNothing) {
    QTest::mousePress(outside_, Qt::LeftButton, {}, QPoint(50, 50));
    waitPastTheDelay();
    QTest::mouseRelease(outside_, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(states_.empty());
}

// The long press replaces the press it grew from: the button under it does not click.
TEST_F(LongPressRecognizerTest, PressOnAChildThatTakesItCountsAndCancelsTheChild) {
    auto* button = new QPushButton(QStringLiteral("link"), view_);
    button->setGeometry(150, 10, 80, 30);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_TRUE(button->isDown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !states_.empty(); }));
    EXPECT_FALSE(button->isDown());
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(states_, (std::vector<State>{State::Began, State::Ended}));
    EXPECT_EQ(clicks, 0);

    // A short press on it still clicks.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
