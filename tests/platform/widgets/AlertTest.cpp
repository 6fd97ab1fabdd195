/*
 * Exercises alerts shown over the application's window. Each test shows a window and keeps a
 * delegate that records each answer's index and title, and whether the alert was still listed as
 * visible when the answer arrived. Tests press buttons by title and check that cancel is numbered
 * first. They check that the alert's layer covers the window and shows the title and message, that
 * an answer to a destroyed QObject delegate is dropped, that closing the window takes the alert
 * with it, and that keys press the expected buttons. An alert leaves the visible list before its
 * delegate hears the answer, and is destroyed by a deferred delete that tests flush before
 * checking a QPointer.
 */
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <memory>
#include <vector>

#include "platform/widgets/Alert.h"
#include "platform/widgets/AlertDelegate.h"
#include "platform/widgets/Window.h"

namespace {

using platform::Alert;

// stillListed starts true, so it reads false only if an answer arrived after the alert had left
// the visible list.
class Answers : public platform::AlertDelegate {
public:
    void clickedButtonAtIndex(Alert& alert, int buttonIndex) override {
        indexes.push_back(buttonIndex);
        titles.push_back(alert.buttonTitleAtIndex(buttonIndex));
        // Taken during the delegate call, so it shows whether removal from the list happens before
        // the answer.
        stillListed = Alert::visibleAlerts().contains(&alert);
    }
    std::vector<int> indexes;
    std::vector<QString> titles;
    bool stillListed = true;
};

// A delegate that is a QObject, to be destroyed while its alert is up.
class ObjectAnswers : public QObject, public Answers {};

// The tests run no event loop, so deferred deletes are only carried out when flushed here.
void processDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class AlertTest : public ::testing::Test {
protected:
    AlertTest() { window_.show(); }
    // Deletes alerts still listed, such as one left up by a failed ASSERT or an unanswered key
    // press.
    ~AlertTest() override {
        for (Alert* alert : Alert::visibleAlerts()) delete alert;
    }
    platform::Window window_;
    Answers answers_;
};

// An empty cancel title means the alert has no cancel button, and the others are numbered from 0.
struct PressCase {
    QString cancel;
    QStringList others;
    QString pressed;
    int expectedIndex;
};

void PrintTo(const PressCase& c, std::ostream* out) {
    *out << "cancel " << c.cancel.toStdString() << ", others " << c.others.join(u',').toStdString()
         << ", press " << c.pressed.toStdString();
}

class AlertPressTest : public AlertTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(AlertPressTest, PressingATitleAnswersItsIndexAndCloses) {
    const PressCase& c = GetParam();
    QPointer<Alert> alert = new Alert(QStringLiteral("版本更新"), QStringLiteral("新版本"),
                                      &answers_, c.cancel, c.others);
    alert->show();
    EXPECT_EQ(Alert::visibleAlerts(), QList<Alert*>{alert});
    EXPECT_TRUE(answers_.indexes.empty());  // showing does not wait for the answer

    ASSERT_TRUE(alert->pressButtonWithTitle(c.pressed));
    EXPECT_EQ(answers_.indexes, std::vector<int>{c.expectedIndex}) << c.pressed.toStdString();
    EXPECT_EQ(answers_.titles, std::vector<QString>{c.pressed});
    EXPECT_FALSE(answers_.stillListed);
    EXPECT_TRUE(Alert::visibleAlerts().isEmpty());
    processDeferredDeletes();
    EXPECT_TRUE(alert.isNull());
}

// With a cancel title, cancel is 0 and the others count from 1, so the third other "三" is 3.
// Without one, "一" is 0 and "二" is 1.
INSTANTIATE_TEST_SUITE_P(Buttons, AlertPressTest,
                         ::testing::Values(PressCase{"取消", {"升级"}, "取消", 0},
                                           PressCase{"退出", {"升级"}, "升级", 1},
                                           PressCase{"取消", {"一", "二", "三"}, "三", 3},
                                           PressCase{"", {"一", "二"}, "一", 0},
                                           PressCase{"", {"一", "二"}, "二", 1}));

TEST_F(AlertTest, NumbersButtonsCancelFirst) {
    Alert alert(QStringLiteral("确认删除"), QString(), nullptr, QStringLiteral("取消"),
                {QStringLiteral("确定")});
    EXPECT_EQ(alert.numberOfButtons(), 2);
    EXPECT_EQ(alert.cancelButtonIndex(), 0);
    EXPECT_EQ(alert.buttonTitleAtIndex(1), "确定");
    // An index past the last button gives an empty title rather than failing.
    EXPECT_EQ(alert.buttonTitleAtIndex(2), "");
    EXPECT_FALSE(alert.isVisible());
    // Pressing only works once the alert is shown.
    EXPECT_FALSE(alert.pressButtonWithTitle(QStringLiteral("确定")));  // not shown yet

    Alert noCancel(QString(), QString(), nullptr, QString(), {QStringLiteral("好")});
    EXPECT_EQ(noCancel.cancelButtonIndex(), -1);
    EXPECT_EQ(noCancel.buttonTitleAtIndex(0), "好");
}

TEST_F(AlertTest, CoversTheWindowWithTitleAndMessage) {
    auto* alert = new Alert(QStringLiteral("确认删除"),
                            QStringLiteral("删除操作无法恢复，确认\n删除此条目吗？"), &answers_,
                            QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->show();
    QWidget* layer = alert->widget();
    ASSERT_NE(layer, nullptr);
    // The layer sits in the fixture window and its geometry equals that window's rect, so it
    // covers the window completely.
    EXPECT_EQ(layer->window(), &window_);
    EXPECT_EQ(layer->geometry(), window_.rect());
    QStringList texts;
    // The title and the message each appear as one label text, with the message's line break kept.
    for (const QLabel* label : layer->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("确认删除"));
    EXPECT_TRUE(texts.contains("删除操作无法恢复，确认\n删除此条目吗？"));
    EXPECT_FALSE(alert->pressButtonWithTitle(QStringLiteral("升级")));
}

// The delegate is a QObject destroyed while the alert is up. The press still succeeds and closes
// the alert, and no call reaches the destroyed delegate.
TEST_F(AlertTest, AnswerToADelegateThatIsGoneIsDropped) {
    auto delegate = std::make_unique<ObjectAnswers>();
    QPointer<Alert> alert = new Alert(QStringLiteral("推荐给好友"), QString(), delegate.get(),
                                      QStringLiteral("取消"), {QStringLiteral("推荐给好友")});
    alert->show();
    delegate.reset();
    EXPECT_TRUE(alert->pressButtonWithTitle(QStringLiteral("推荐给好友")));
    processDeferredDeletes();
    EXPECT_TRUE(alert.isNull());
}

TEST_F(AlertTest, ClosingTheWindowTakesTheAlertAlong) {
    // The fixture window is hidden first, and the alert must then attach to the newly shown
    // window, as the assertion below checks.
    window_.hide();
    auto* window = new platform::Window;
    window->show();
    QPointer<Alert> alert =
        new Alert(QStringLiteral("t"), QString(), &answers_, QStringLiteral("取消"), {});
    alert->show();
    ASSERT_NE(alert->widget(), nullptr);
    ASSERT_EQ(alert->widget()->window(), window);
    // Deleting the window destroys the alert once deferred deletes are flushed, and no answer is
    // sent.
    delete window;
    processDeferredDeletes();
    EXPECT_TRUE(alert.isNull());
    EXPECT_TRUE(answers_.indexes.empty());
}

}  // namespace

namespace {

// Escape is the cancel button, Return the first other one (the cancel one when alone);
// a key with no button closes nothing. Keys may reach the window rather than the alert.
TEST_F(AlertTest, KeysPressTheCancelAndDefaultButtons) {
    // An empty answered list means no button was pressed. That happens for Escape with no cancel
    // button and for Space. A lone cancel "好" is pressed by Return.
    const struct {
        QString cancel;
        QStringList others;
        Qt::Key key;
        std::vector<int> answered;
    } cases[] = {
        {QStringLiteral("取消"), {QStringLiteral("确定")}, Qt::Key_Escape, {0}},
        {QStringLiteral("取消"), {QStringLiteral("确定")}, Qt::Key_Return, {1}},
        {QStringLiteral("取消"), {QStringLiteral("一"), QStringLiteral("二")}, Qt::Key_Enter, {1}},
        {QStringLiteral("好"), {}, Qt::Key_Return, {0}},
        {QString(), {QStringLiteral("升级")}, Qt::Key_Escape, {}},
        {QString(), {QStringLiteral("升级")}, Qt::Key_Return, {0}},
        {QStringLiteral("取消"), {QStringLiteral("确定")}, Qt::Key_Space, {}},
    };
    for (const auto& c : cases) {
        // Each key is sent twice: once to the focused widget and once to the window itself. Both
        // must give the same result.
        for (const bool toWindow : {false, true}) {
            SCOPED_TRACE(QKeySequence(c.key).toString().toStdString() +
                         (toWindow ? " to the window" : " to the focus"));
            Answers answers;
            auto* alert = new Alert(QStringLiteral("t"), QString(), &answers, c.cancel, c.others);
            alert->show();
            // The focused widget must not be null, so showing the alert has to leave focus
            // somewhere inside the window.
            QWidget* target = toWindow ? &window_ : window_.focusWidget();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, c.key);
            EXPECT_EQ(answers.indexes, c.answered);
            // The alert stays visible exactly when no button was answered.
            EXPECT_EQ(alert->isVisible(), c.answered.empty());
            // Only unanswered alerts are deleted by hand. Answered ones are destroyed by the
            // deferred delete flushed on the next line.
            if (c.answered.empty()) delete alert;
            processDeferredDeletes();
        }
    }
}

}  // namespace
