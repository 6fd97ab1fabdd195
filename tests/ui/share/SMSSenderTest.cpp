/*
 * Checks the SMS sender singleton inside the ShareStage fixture, where composer() reads whatever
 * is presented modally over the root navigation controller. Without a backend the sender only
 * posts a notice. With a RecordingBackend it presents a MessageComposeViewController that holds
 * the body, no recipients and the singleton as its delegate. The delegate callback turns each
 * result into a notice or a log line and dismisses the composer, and a full send through the
 * button reaches the backend's record.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "ShareStage.h"
#include "platform/widgets/NavigationBar.h"
#include "ui/share/MessageComposeViewController.h"
#include "ui/share/SMSSender.h"

namespace {

using Result = platform::MessageComposer::Result;
using SMSSenderTest = ShareStage;

TEST_F(SMSSenderTest, IsOneSharedInstance) {
    EXPECT_EQ(&SMSSender::singletonManager(), &SMSSender::singletonManager());
}

// ShareStage clears the backend, so with no useBackend call this takes the no-backend path:
// exactly one notice, nothing presented and no screen pushed.
TEST_F(SMSSenderTest, WithoutABackendSaysSoAndOpensNothing) {
    SMSSender::singletonManager().sendSMSwithContent(QStringLiteral("正文"));
    EXPECT_EQ(notices, QStringList{QStringLiteral("设备没有短信功能")});
    EXPECT_EQ(nav->modalViewController(), nullptr);
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

TEST_F(SMSSenderTest, OpensTheComposerOverTheTopWithTheBody) {
    useBackend(RecordingBackend::Outcome::Sent);
    // An empty QString body still opens the composer; each round cancels, so the next round starts
    // with nothing presented.
    for (const QString& body : {QStringLiteral("第一行\n第二行"), QString()}) {
        SMSSender::singletonManager().sendSMSwithContent(body);
        auto* opened = qobject_cast<MessageComposeViewController*>(composer());
        ASSERT_NE(opened, nullptr);
        EXPECT_TRUE(opened->isVisible());
        EXPECT_EQ(opened->body(), body);
        EXPECT_TRUE(opened->recipients().isEmpty());
        EXPECT_EQ(opened->navigationBar()->title(), QStringLiteral("发送短信"));
        EXPECT_EQ(opened->messageComposeDelegate(), &SMSSender::singletonManager());
        EXPECT_TRUE(notices.isEmpty());
        opened->cancel();
        EXPECT_EQ(composer(), nullptr);
    }
}

// Each way the composer can end: what the user is told and what is logged; the composer
// closes in every case.
TEST_F(SMSSenderTest, TellsTheOutcomeAndClosesTheComposer) {
    struct Case {
        const char* name;
        Result result;
        QStringList notices;
        const char* logLine;  // nullptr: none of the two
    };
    // The last case casts 7 to Result and expects no notice, only the not-sent log line.
    const Case cases[] = {
        {"sent", Result::Sent, {QStringLiteral("短信发送成功")}, nullptr},
        {"failed", Result::Failed, {QStringLiteral("短信发送失败")}, nullptr},
        {"cancelled", Result::Cancelled, {}, "Result: SMS sending canceled"},
        {"other", static_cast<Result>(7), {}, "Result: SMS not sent"},
    };
    // This is needed only so that sendSMSwithContent opens the composer; the results below go
    // straight to the delegate, not through the backend.
    useBackend(RecordingBackend::Outcome::Sent);
    for (const Case& c : cases) {
        // A fresh capture and cleared notices for each case keep one case's output out of the
        // next.
        testsupport::LogCapture lines;
        notices.clear();
        SMSSender::singletonManager().sendSMSwithContent(QStringLiteral("x"));
        const QPointer<platform::MessageComposer> opened = composer();
        ASSERT_FALSE(opened.isNull()) << c.name;
        SMSSender::singletonManager().messageComposeViewController(*opened, c.result);
        EXPECT_EQ(notices, c.notices) << c.name;
        // Both lines are checked every time: the expected one must appear and the other must not;
        // with nullptr, neither may appear.
        for (const char* line : {"Result: SMS sending canceled", "Result: SMS not sent"}) {
            const bool expected = c.logLine && std::string(c.logLine) == line;
            EXPECT_EQ(lines.hasLine(line), expected) << c.name << ": " << line;
        }
        EXPECT_EQ(composer(), nullptr) << c.name;
        // Dismissal alone may leave the composer alive until deferred deletes run; after this
        // flush the guarded pointer must be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(opened.isNull()) << c.name;
        EXPECT_EQ(nav->viewControllers().size(), 1) << c.name;
    }
}

// The whole way through the composer's buttons, with the test backend answering.
TEST_F(SMSSenderTest, SendingThroughTheComposerReachesTheBackend) {
    // Failed makes the backend call done(false) at once, so the failure notice and the closing
    // both happen within the click.
    useBackend(RecordingBackend::Outcome::Failed);
    SMSSender::singletonManager().sendSMSwithContent(QStringLiteral("正文"));
    ASSERT_NE(composer(), nullptr);
    composer()->setRecipients({QStringLiteral("10086")});
    // The backend must receive these recipients and the edited text, not the body the composer was
    // opened with.
    composer()->bodyView()->setPlainText(QStringLiteral("改过的正文"));
    QTest::mouseClick(composer()->sendButton(), Qt::LeftButton);
    ASSERT_EQ(sent.messages.size(), 1);
    EXPECT_EQ(sent.messages[0].recipients, QStringList{QStringLiteral("10086")});
    EXPECT_EQ(sent.messages[0].body, QStringLiteral("改过的正文"));
    EXPECT_EQ(notices, QStringList{QStringLiteral("短信发送失败")});
    EXPECT_EQ(composer(), nullptr);
}

// Opened from a screen that was itself opened (two screens on the stack), going back
// leaves that screen too, and the composer still closes.
TEST_F(SMSSenderTest, OpenedFromAnOpenedScreenBothClose) {
    // The opener pushes a second screen; after a successful send both it and the composer go,
    // leaving root alone and visible.
    useBackend(RecordingBackend::Outcome::Sent);
    const QPointer<platform::ViewController> opener = new platform::ViewController;
    ViewManager::presentModalView(opener, false);
    ASSERT_EQ(nav->viewControllers().size(), 2);

    SMSSender::singletonManager().sendSMSwithContent(QStringLiteral("x"));
    ASSERT_NE(composer(), nullptr);
    composer()->setRecipients({QStringLiteral("10086")});
    composer()->send();
    EXPECT_EQ(notices, QStringList{QStringLiteral("短信发送成功")});
    EXPECT_EQ(composer(), nullptr);
    EXPECT_EQ(nav->viewControllers(), QList<platform::ViewController*>{root});
    EXPECT_TRUE(root->isVisible());
}

}  // namespace
