/*
 * Checks the application delegate from launch to the foreground: the device token text, the
 * activation request and its answer, the update alert and its buttons, the notifications posted on
 * becoming active, and the log of remote notifications. AppDelegateTest points the request address
 * at a loopback HTTP fixture and replaces the URL opener, the notice presenter and the exit
 * handler with recorders, so what the delegate would open, show or exit with becomes a list to
 * compare. Its destructor puts every hook back after the delegate is gone. ForegroundTest adds
 * observers that record the reload and upload notifications in order.
 */
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QLabel>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/nav/CTabNavigationController.h"
#include "app/MivoraManagerAppDelegate.h"
#include "ui/nav/ViewManager.h"
#include "platform/widgets/Alert.h"
#include "platform/NotificationCenter.h"
#include "platform/PushRegistry.h"
#include "platform/widgets/UiApplication.h"
#include "platform/widgets/Window.h"
#include "service/AddressRequestGenerater.h"
#include "service/ApplicationNotifications.h"
#include "service/ConnectionHandler.h"
#include "support/EventLoopWait.h"
#include "support/HttpFixture.h"
#include "support/LogCapture.h"
#include "util/widgets/AlertView.h"
#include "util/GeneralTool.h"

namespace {

using platform::Alert;
using platform::NotificationCenter;
using platform::PushRegistry;
using platform::UiApplication;
using testsupport::FixtureReply;
using testsupport::waitUntil;

// Every activation request starts with this; the formatted push token follows pnid with its spaces
// percent-encoded, then &sn= follows.
const QByteArray kActivePrefix = "/fvandel.php?ac=active&pnid=";

// The delegate talking to the loopback fixture; the addresses it opens and the exit
// statuses it asks for are recorded instead of acted on.
class AppDelegateTest : public ::testing::Test {
protected:
    // The hooks are in place before any test calls the delegate; the URL opener records each
    // address and returns systemOpens_ as the system's answer, so a case can make opening fail.
    AppDelegateTest() {
        AddressRequestGenerater::setHostAddress(fixture_.baseAddress());
        UiApplication::setUrlOpener([this](const QString& address) {
            opened_ << address;
            return systemOpens_;
        });
        GeneralTool::setNoticePresenter([this](const QString& text) { notices_ << text; });
        MivoraManagerAppDelegate::setExitHandler([this](int status) { exits_.push_back(status); });
    }
    // The delegate is destroyed first, then every observer this fixture holds is removed; alerts
    // are queued for deletion and the spin lets them go, so the next test sees none. The push
    // token is reset so a later launch finds no token.
    ~AppDelegateTest() override {
        delegate_.reset();
        NotificationCenter::defaultCenter().removeObserver(this);
        for (Alert* alert : Alert::visibleAlerts()) alert->deleteLater();
        testsupport::spinEventLoop(std::chrono::milliseconds(10));
        AddressRequestGenerater::setHostAddress(QString());
        UiApplication::setUrlOpener({});
        MivoraManagerAppDelegate::setExitHandler({});
        PushRegistry::setDeviceToken(std::nullopt);
        GeneralTool::setNoticePresenter({});
    }

    // Sends an activation that the fixture answers with body; returns once the delegate
    // has handled the answer.
    void activateWithAnswer(const QByteArray& body) {
        fixture_.replyToAll(FixtureReply::answer(body));
        bool answered = false;
        delegate_->registerApplication(QString());
        // Observers run in the order they came: this one hears the answer after the
        // delegate has handled it.
        NotificationCenter::defaultCenter().addObserver(
            this, ConnectionHandler::kFinishLoading, nullptr,
            [&](const platform::Notification&) { answered = true; });
        ASSERT_TRUE(waitUntil([&] { return answered; }));
        // removeObserver(this) drops every observer this fixture holds, so the helper suits
        // fixtures that register no others of their own.
        NotificationCenter::defaultCenter().removeObserver(this);
    }

    // Null unless exactly one alert is visible, so two alerts fail the caller's check just as none
    // does.
    static Alert* shownAlert() {
        const QList<Alert*> alerts = Alert::visibleAlerts();
        return alerts.size() == 1 ? alerts.first() : nullptr;
    }

    testsupport::HttpFixture fixture_;
    testsupport::LogCapture log_;
    std::unique_ptr<MivoraManagerAppDelegate> delegate_ =
        std::make_unique<MivoraManagerAppDelegate>();
    QStringList opened_;
    bool systemOpens_ = true;
    QStringList notices_;
    std::vector<int> exits_;
};

// Two lower-case hex digits per byte, with a space after each full group of four bytes except at
// the end; an empty token gives empty text. Five bytes DEADBEEF01 give "deadbeef", a space, then
// "01".
TEST(DeviceTokenFormat, LowerCaseHexInGroupsOfFourBytes) {
    struct Case {
        QByteArray token;
        QString text;
    };
    const std::vector<Case> cases = {
        {QByteArray(), ""},
        {QByteArray::fromHex("AB"), "ab"},
        {QByteArray::fromHex("DEADBEEF"), "deadbeef"},
        {QByteArray::fromHex("DEADBEEF01"), "deadbeef 01"},
        {QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"),
         "00010203 04050607 08090a0b 0c0d0e0f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MivoraManagerAppDelegate::formatDeviceToken(c.token), c.text)
            << c.token.toHex().toStdString();
    }
}

TEST_F(AppDelegateTest, LaunchActivatesWithTheEncodedPushToken) {
    // Ten bytes give groups of 4, 4 and 2 bytes, "a1b2c3d4 e5f60718 293a", which the log shows as
    // is and the request carries with each space as %20.
    PushRegistry::setDeviceToken(QByteArray::fromHex("a1b2c3d4e5f60718293a"));
    delegate_->didFinishLaunchingWithOptions();
    EXPECT_EQ(PushRegistry::registeredTypes(), 7);
    ASSERT_TRUE(waitUntil([&] { return fixture_.requests().size() == 1; }));

    const QByteArray target = fixture_.requests().first().target;
    EXPECT_TRUE(target.startsWith(kActivePrefix + "a1b2c3d4%20e5f60718%20293a&sn="))
        << target.toStdString();
    EXPECT_TRUE(
        log_.hasLine("didRegisterForRemoteNotificationsWithDeviceToken "
                     "a1b2c3d4 e5f60718 293a"));
}

TEST_F(AppDelegateTest, LaunchActivatesWithAnEmptyTokenWhenRegistrationFails) {
    // With no device token set, registration fails: the failure is logged and the activation still
    // goes out, with nothing between pnid= and &sn=.
    delegate_->didFinishLaunchingWithOptions();  // this platform has no push service
    ASSERT_TRUE(waitUntil([&] { return fixture_.requests().size() == 1; }));
    EXPECT_TRUE(fixture_.requests().first().target.startsWith(kActivePrefix + "&sn="))
        << fixture_.requests().first().target.toStdString();
    EXPECT_TRUE(
        log_.hasLineStartingWith("didFailToRegisterForRemoteNotificationsWithError Error: "));
}

TEST_F(AppDelegateTest, LaunchShowsTheRootTitledVidiWithoutWaitingForPush) {
    // Launch shows the window with one navigation controller as root, holding a single screen
    // titled "vidi".
    delegate_->didFinishLaunchingWithOptions();
    ASSERT_NE(delegate_->window(), nullptr);
    EXPECT_TRUE(delegate_->window()->isVisible());
    ASSERT_NE(delegate_->latest(), nullptr);
    EXPECT_EQ(ViewManager::singletonManager().rootNavView(), delegate_->latest());
    EXPECT_EQ(delegate_->latest()->viewControllers().size(), 1);
    EXPECT_EQ(delegate_->latest()->topViewController()->title(), "vidi");

    // The notice now shows over the top screen.
    GeneralTool::showAlertViewWithTitle(QStringLiteral("删除成功"));
    EXPECT_EQ(AlertView::sharedAlertView()->parentWidget(),
              delegate_->latest()->topViewController());
    EXPECT_EQ(AlertView::sharedAlertView()->label()->text(), "删除成功");
}

// Which update alert an activation answer brings.
TEST_F(AppDelegateTest, UpdateAlertFollowsTheAnswersVersion) {
    struct Case {
        const char* answer;
        bool shown;
        QString cancel;   // when shown
        QString message;  // when shown
    };
    // The alert comes only with a "result":"ok" answer whose latestver is a string other than
    // "iphone-1.0.2", older versions included; a numeric or missing latestver, an error result or
    // text that is not JSON brings none. Only the string "1" in mustupdate turns the cancel button
    // into "退出", the number 1 does not, and a missing updateinfo leaves the message empty.
    const std::vector<Case> cases = {
        {R"({"result":"ok","latestver":"iphone-1.0.2","updateinfo":"x"})", false, "", ""},
        {R"({"result":"ok","latestver":"iphone-1.0.1","updateinfo":"旧版"})", true, "取消", "旧版"},
        {R"({"result":"ok","latestver":"iphone-1.1","mustupdate":"0","updateinfo":"新版"})", true,
         "取消", "新版"},
        {R"({"result":"ok","latestver":"iphone-1.1","mustupdate":"1","updateinfo":"必须"})", true,
         "退出", "必须"},
        {R"({"result":"ok","latestver":"iphone-1.1","mustupdate":1})", true, "取消", ""},
        {R"({"result":"ok","latestver":102,"mustupdate":"1"})", false, "", ""},
        {R"({"result":"ok"})", false, "", ""},
        {R"({"result":"err","errtype":1,"latestver":"iphone-1.1"})", false, "", ""},
        {R"(not json)", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        activateWithAnswer(c.answer);
        Alert* alert = shownAlert();
        // Dismissing each alert and waiting for it to close keeps the next case's shownAlert from
        // finding two.
        ASSERT_EQ(alert != nullptr, c.shown);
        if (!alert) continue;
        EXPECT_EQ(alert->title(), "版本更新");
        EXPECT_EQ(alert->message(), c.message);
        EXPECT_EQ(alert->numberOfButtons(), 2);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), c.cancel);
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "升级");
        alert->pressButtonWithTitle(c.cancel);
        ASSERT_TRUE(waitUntil([] { return Alert::visibleAlerts().isEmpty(); }));
    }
}

TEST_F(AppDelegateTest, InvalidAnswerIsLoggedAndKeepsNothing) {
    // updateurl and mustupdate are taken from each ok answer; an answer whose result is not "ok"
    // is logged and leaves the previous values, while a later ok answer without those keys empties
    // both.
    activateWithAnswer(R"({"result":"ok","updateurl":"http://a.example/v","mustupdate":"1"})");
    EXPECT_EQ(delegate_->updateurl(), "http://a.example/v");
    activateWithAnswer(R"({"result":"fail","updateurl":"http://b.example/v"})");
    EXPECT_TRUE(log_.hasLine("INFO:  The response is not correct!"));
    EXPECT_EQ(delegate_->updateurl(), "http://a.example/v");  // the last valid answer's
    activateWithAnswer(R"({"result":"ok"})");
    EXPECT_EQ(delegate_->updateurl(), std::nullopt);  // replaced, absent included
    EXPECT_EQ(delegate_->mustupdate(), std::nullopt);
}

// What each button of the update alert does.
TEST_F(AppDelegateTest, UpdateAlertAnswers) {
    struct Case {
        const char* answer;
        QString press;
        QStringList opened;
        std::vector<int> exits;
        bool systemOpens = true;
        QStringList notices = {};
    };
    // "取消" does nothing; "升级" passes updateurl to the URL opener; a mustupdate of "1" asks to exit
    // with status 0 whichever button is pressed. A non-string updateurl opens nothing, and an
    // address the opener refuses is still recorded; both bring the "无法打开升级地址" notice.
    const std::vector<Case> cases = {
        {R"({"result":"ok","latestver":"v2","updateurl":"http://u.example/a","mustupdate":"0"})",
         "取消",
         {},
         {}},
        {R"({"result":"ok","latestver":"v2","updateurl":"http://u.example/a","mustupdate":"0"})",
         "升级",
         {"http://u.example/a"},
         {}},
        {R"({"result":"ok","latestver":"v2","updateurl":"http://u.example/a"})",
         "升级",
         {"http://u.example/a"},
         {}},
        {R"({"result":"ok","latestver":"v2","updateurl":"http://u.example/a","mustupdate":"1"})",
         "退出",
         {},
         {0}},
        {R"({"result":"ok","latestver":"v2","updateurl":"http://u.example/a","mustupdate":"1"})",
         "升级",
         {"http://u.example/a"},
         {0}},
        {R"({"result":"ok","latestver":"v2","updateurl":17,"mustupdate":"1"})",
         "升级",
         {},
         {0},
         true,
         {"无法打开升级地址"}},
        {R"({"result":"ok","latestver":"v2","updateurl":"http://u.example/a"})",
         "升级",
         {"http://u.example/a"},
         {},
         false,
         {"无法打开升级地址"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " pressing " + c.press.toStdString());
        // The fixture and delegate carry over from case to case, so the recorders and the opener's
        // answer are reset each time.
        opened_.clear();
        exits_.clear();
        notices_.clear();
        systemOpens_ = c.systemOpens;
        activateWithAnswer(c.answer);
        Alert* alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        ASSERT_TRUE(alert->pressButtonWithTitle(c.press));
        ASSERT_TRUE(waitUntil([] { return Alert::visibleAlerts().isEmpty(); }));
        EXPECT_EQ(opened_, c.opened);
        EXPECT_EQ(exits_, c.exits);
        EXPECT_EQ(notices_, c.notices);
    }
}

// Records the application notifications in the order they arrive.
class ForegroundTest : public AppDelegateTest {
protected:
    ForegroundTest() {
        for (const QString& name :
             {QString(MVN_UPDATE_TABLE_VIEW_MAIN), QString(MVN_UPLOAD_UNSYNCHRONIZED_DATA)}) {
            // Each observer also checks that the delegate itself is the notification's object.
            NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this](const platform::Notification& notification) {
                    posted_ << notification.name;
                    EXPECT_EQ(notification.object, delegate_.get());
                });
        }
    }
    // Returns what was recorded and leaves an empty list, so each check sees only what its own
    // step posted.
    QStringList takePosted() { return std::exchange(posted_, {}); }

    const QStringList reloadThenUpload{MVN_UPDATE_TABLE_VIEW_MAIN, MVN_UPLOAD_UNSYNCHRONIZED_DATA};
    QStringList posted_;
};

TEST_F(ForegroundTest, BecomingActivePostsReloadThenUploadAndClearsTheBadge) {
    UiApplication::setApplicationIconBadgeNumber(5);
    // Becoming active posts the reload notification and then the upload one, and sets the badge
    // number to 0.
    delegate_->applicationDidBecomeActive();
    EXPECT_EQ(takePosted(), reloadThenUpload);
    EXPECT_EQ(UiApplication::applicationIconBadgeNumber(), 0);
}

TEST_F(ForegroundTest, LaunchAndEachReturnToTheForegroundPostOnce) {
    UiApplication::setApplicationIconBadgeNumber(3);
    // Launch posts the pair once by itself and clears the badge.
    delegate_->didFinishLaunchingWithOptions();
    EXPECT_EQ(takePosted(), reloadThenUpload);
    EXPECT_EQ(UiApplication::applicationIconBadgeNumber(), 0);

    // The window system's report of the first activation is not a return.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(takePosted(), QStringList{});

    UiApplication::setApplicationIconBadgeNumber(2);
    // Going inactive posts nothing; the activation that follows is a return and posts the pair,
    // clearing the badge again.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(takePosted(), QStringList{});
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(takePosted(), reloadThenUpload);
    EXPECT_EQ(UiApplication::applicationIconBadgeNumber(), 0);

    // A hidden state also counts as having left, so the next activation posts again.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationHidden);
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(takePosted(), reloadThenUpload);
}

TEST_F(AppDelegateTest, RemoteNotificationIsLoggedKeyByKey) {
    // Each top-level key gets its own log line; a map value is written as compact JSON and a
    // string as its plain text.
    delegate_->didReceiveRemoteNotification(
        {{"aps", QVariantMap{{"badge", 2}}}, {"msg", QStringLiteral("新团购")}});
    EXPECT_TRUE(log_.hasLine(R"(didReceiveRemoteNotification key: aps, value: {"badge":2})"));
    EXPECT_TRUE(log_.hasLine("didReceiveRemoteNotification key: msg, value: 新团购"));
}

}  // namespace
