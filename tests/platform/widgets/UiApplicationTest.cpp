/*
 * Exercises the static platform helpers that tests can steer: a replaceable URL opener, the icon
 * badge number, push registration answered later through a receiver object, and a pasteboard
 * backed by the Qt clipboard. The fixture's destructor clears the installed opener and the stored
 * device token after each test, so a hook or token set by one test does not carry into the next.
 */
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QObject>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

#include "platform/widgets/Pasteboard.h"
#include "platform/PushRegistry.h"
#include "platform/widgets/UiApplication.h"

namespace {

using platform::PushRegistry;
using platform::UiApplication;

class UiApplicationTest : public ::testing::Test {
protected:
    ~UiApplicationTest() override {
        UiApplication::setUrlOpener({});
        PushRegistry::setDeviceToken(std::nullopt);
    }
};

TEST_F(UiApplicationTest, OpenUrlGivesTheInstalledOpenerTheAddressAsWritten) {
    std::vector<QString> opened;
    // The opener records each address it is handed and succeeds for all but tel addresses, so
    // openURL's return value can be matched to what the opener decided.
    UiApplication::setUrlOpener([&](const QString& address) {
        opened.push_back(address);
        return !address.startsWith("tel");  // as on a machine without a dialer
    });
    EXPECT_TRUE(UiApplication::openURL(QStringLiteral("http://example.com/update?v=2")));
    EXPECT_FALSE(UiApplication::openURL(QStringLiteral("tel://4006001234")));
    // An empty string and an unparsable address are refused before the opener sees them: the last
    // expectation shows only the first two addresses were recorded.
    EXPECT_FALSE(UiApplication::openURL(QString()));
    EXPECT_FALSE(UiApplication::openURL(QStringLiteral("http://[bad")));
    EXPECT_EQ(opened, (std::vector<QString>{"http://example.com/update?v=2", "tel://4006001234"}));
}

TEST_F(UiApplicationTest, BadgeNumberReadsBack) {
    // Expected to start at zero when no test has set it, which is why the test puts it back to
    // zero at the end.
    EXPECT_EQ(UiApplication::applicationIconBadgeNumber(), 0);
    UiApplication::setApplicationIconBadgeNumber(3);
    EXPECT_EQ(UiApplication::applicationIconBadgeNumber(), 3);
    UiApplication::setApplicationIconBadgeNumber(0);
}

TEST_F(UiApplicationTest, PushRegistrationFailsLaterWithoutAService) {
    QObject receiver;
    std::vector<PushRegistry::Result> answers;
    PushRegistry::registerForRemoteNotificationTypes(
        PushRegistry::kBadge | PushRegistry::kSound | PushRegistry::kAlert, &receiver,
        [&](const PushRegistry::Result& result) { answers.push_back(result); });
    // The combined mask reads back as 7, the value the next test passes directly.
    EXPECT_EQ(PushRegistry::registeredTypes(), 7);
    EXPECT_TRUE(answers.empty());  // never within the call
    // qWaitFor runs the event loop until the answer arrives or its default timeout passes; with no
    // device token set, the answer is a failure carrying an error text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.empty(); }));
    EXPECT_FALSE(answers[0].succeeded());
    EXPECT_FALSE(answers[0].error.isEmpty());
}

TEST_F(UiApplicationTest, PushRegistrationAnswersWithTheTokenGiven) {
    const QByteArray token = QByteArray::fromHex("0a1b2c3d4e5f60718293a4b5c6d7e8f9");
    PushRegistry::setDeviceToken(token);
    QObject receiver;
    std::optional<PushRegistry::Result> answer;
    PushRegistry::registerForRemoteNotificationTypes(
        7, &receiver, [&](const PushRegistry::Result& result) { answer = result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->succeeded());
    EXPECT_EQ(answer->deviceToken, token);
    EXPECT_TRUE(answer->error.isEmpty());
}

TEST_F(UiApplicationTest, PushAnswerToAGoneReceiverIsDropped) {
    auto receiver = std::make_unique<QObject>();
    bool answered = false;
    PushRegistry::registerForRemoteNotificationTypes(7, receiver.get(),
                                                     [&](const auto&) { answered = true; });
    // The receiver is destroyed before the event loop runs, so the queued answer must be discarded
    // rather than delivered; the 20 ms wait gives it time to arrive if it were.
    receiver.reset();
    QTest::qWait(20);
    EXPECT_FALSE(answered);
}

TEST_F(UiApplicationTest, PasteboardHoldsTextOrNothing) {
    platform::Pasteboard::setString(QStringLiteral("【美团网】券号 1234 5678"));
    EXPECT_EQ(platform::Pasteboard::string(), "【美团网】券号 1234 5678");
    // Clearing the clipboard directly makes Pasteboard::string report no value at all rather than
    // an empty string.
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(platform::Pasteboard::string(), std::nullopt);
}

}  // namespace
