// The backup screen and the restore screen under the root navigation controller, with a
// store in a fresh data folder and the loopback fixture as the service.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTemporaryDir>

#include <memory>

#include "ui/nav/CNavigationController.h"
#include "ui/nav/ViewManager.h"
#include "platform/widgets/Alert.h"
#include "platform/base/Clock.h"
#include "platform/Device.h"
#include "platform/widgets/Pasteboard.h"
#include "platform/Paths.h"
#include "platform/widgets/Window.h"
#include "service/AddressRequestGenerater.h"
#include "service/ConnectionHandler.h"
#include "service/RecoveryCode.h"
#include "store/SingletonMOContext.h"
#include "store/TuanData.h"
#include "support/EventLoopWait.h"
#include "support/HttpFixture.h"
#include "support/RootNavigation.h"
#include "ui/backup/BackupViewController.h"
#include "ui/backup/RestoreViewController.h"
#include "util/GeneralTool.h"

namespace {

using testsupport::FixtureReply;

// Each test runs with its own temporary data folder, a fixed clock, a list of the notices the app
// would show and a proxy-free network manager aimed at the loopback fixture; the destructor clears
// these process-wide settings again.
class BackupScreensTest : public testing::Test {
protected:
    // Globals are set before the window exists, so every screen created later sees the data
    // folder, clock and service address.
    BackupScreensTest() {
        platform::Paths::setDocumentsDir(dataDir.path());
        platform::Paths::setResourcesDir(QStringLiteral(VIDI_BUILD_RESOURCES));
        // Same fixed instant as CellStage's kNow, so any date the screens compute is the same on
        // every run.
        platform::Clock::setFixedNow(1773108000);
        // The presenter captures this, which is why the destructor replaces it with an empty one
        // before notices is destroyed.
        GeneralTool::setNoticePresenter([this](const QString& text) { notices.append(text); });
        manager.setProxy(QNetworkProxy::NoProxy);
        ConnectionHandler::setNetworkAccessManager(&manager);
        AddressRequestGenerater::setHostAddress(service.baseAddress());

        window = std::make_unique<platform::Window>();
        root = new platform::ViewController;
        nav = testsupport::showRootNavigation(window.get(), root);
        // Screens presented through ViewManager land on this controller, which openRestore then
        // reads.
        ViewManager::singletonManager().setTopNavView(nav);
    }

    ~BackupScreensTest() override {
        window.reset();
        // Runs deferred deletions queued while the window was released, so they finish before the
        // store and the network settings are reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SingletonMOContext::resetSingletonManager();
        ConnectionHandler::setNetworkAccessManager(nullptr);
        AddressRequestGenerater::setHostAddress(QString());
        GeneralTool::setNoticePresenter({});
        platform::Clock::setFixedNow(std::nullopt);
        platform::Paths::setResourcesDir(QString());
        platform::Paths::setDocumentsDir(QString());
    }

    // Adds a deal keyed by its text, then sets its refused and synchronized flags and saves; a
    // failed assertion here ends only this helper.
    static void addDeal(const QString& text, bool synchronized, bool refused = false) {
        ASSERT_TRUE(TuanData::addTuanData({{"sms", text.toStdString()}}));
        TuanData* deal = TuanData::getTuanData(text);
        deal->setRefused(refused);
        deal->setSynchronized(synchronized);
        ASSERT_TRUE(TuanData::saveChangeToDB());
    }

    // The restore screen as the backup screen opens it.
    RestoreViewController* openRestore() {
        auto* backup = new BackupViewController;
        ViewManager::presentModalView(backup, false);
        backup->openRestore();
        // qobject_cast yields null when the top screen is not a RestoreViewController, which the
        // tests turn into an assertion failure.
        return qobject_cast<RestoreViewController*>(nav->topViewController());
    }

    QTemporaryDir dataDir;
    testsupport::HttpFixture service;
    QNetworkAccessManager manager;
    std::unique_ptr<platform::Window> window;
    platform::ViewController* root;
    CNavigationController* nav;
    QStringList notices;
};

TEST_F(BackupScreensTest, ShowsTheCountsAndTheCodeAndCopiesIt) {
    addDeal(QStringLiteral("甲券 1"), true);
    addDeal(QStringLiteral("乙券 2"), true);
    addDeal(QStringLiteral("丙券 3"), false);
    addDeal(QStringLiteral("丁券 4"), false, true);
    ASSERT_TRUE(TuanData::removeTuanData(QStringLiteral("甲券 1")));  // deleted: not counted

    BackupViewController screen;
    // Of the four deals added, 甲 is removed, leaving 乙 as backed up, 丙 as waiting and 丁 as
    // refused; 丁 is unsynchronized too, yet counts only as refused.
    EXPECT_EQ(screen.countsLabel()->text(), QStringLiteral("已备份 1 条　等待 1 条　被拒 1 条"));
    const QString id = platform::Device::uniqueIdentifier();
    // The label shows the device identifier as a recovery code, so parsing the text back must give
    // the identifier.
    EXPECT_EQ(RecoveryCode::parse(screen.codeLabel()->text()), id);

    screen.copyCode();
    EXPECT_EQ(platform::Pasteboard::string(), RecoveryCode::grouped(id));
    EXPECT_EQ(notices, QStringList{QStringLiteral("恢复码已复制")});
}

TEST_F(BackupScreensTest, ABadCodeIsRefusedAndCancellingChangesNothing) {
    RestoreViewController* screen = openRestore();
    ASSERT_TRUE(screen);
    const QString own = platform::Device::uniqueIdentifier();

    // Five digits are not a recovery code: the screen answers with one notice and no confirmation
    // alert.
    screen->codeField()->setText(QStringLiteral("12345"));
    screen->askToRestore();
    EXPECT_TRUE(platform::Alert::visibleAlerts().isEmpty());
    EXPECT_EQ(notices.size(), 1);

    // The same code in lower case with spaces as separators is accepted and asks for confirmation.
    screen->codeField()->setText(QStringLiteral("0f0f0f0f 0000 4000 8000 00000000abcd"));
    screen->askToRestore();
    ASSERT_EQ(platform::Alert::visibleAlerts().size(), 1);
    ASSERT_TRUE(
        platform::Alert::visibleAlerts().front()->pressButtonWithTitle(QStringLiteral("取消")));
    // Gives a request time to reach the fixture, so an empty request list means cancelling sent
    // nothing.
    testsupport::spinEventLoop(std::chrono::milliseconds(100));
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_EQ(platform::Device::uniqueIdentifier(), own);
}

TEST_F(BackupScreensTest, AConfirmedRestoreAddsTheBackupAndAdoptsTheCode) {
    service.setScript([](const testsupport::RecordedRequest& request) {
        if (request.target.contains("ac=listsms")) {
            return FixtureReply::answer(
                R"({"result":"ok","records":[{"id":"81","sms":"戊券 5","state":10000,)"
                R"("usetime":1773000000}]})");
        }
        return FixtureReply::answer(R"({"result":"ok","ids":[]})");
    });
    RestoreViewController* screen = openRestore();
    ASSERT_TRUE(screen);
    // Typed in upper case with hyphens; the adopted identifier checked below is the lower-case
    // form.
    screen->codeField()->setText(QStringLiteral("0F0F0F0F-0000-4000-8000-00000000ABCD"));
    screen->askToRestore();
    ASSERT_EQ(platform::Alert::visibleAlerts().size(), 1);
    ASSERT_TRUE(
        platform::Alert::visibleAlerts().front()->pressButtonWithTitle(QStringLiteral("恢复")));

    // The restore finishes asynchronously, so the test waits for its notice.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !notices.isEmpty(); }));
    EXPECT_EQ(notices, QStringList{QStringLiteral("恢复完成：新增 1 条，更新 0 条")});
    EXPECT_EQ(platform::Device::uniqueIdentifier(),
              QStringLiteral("0f0f0f0f-0000-4000-8000-00000000abcd"));
    const TuanData* restored = TuanData::getTuanData(QStringLiteral("戊券 5"));
    ASSERT_TRUE(restored);
    // The record sent with state 10000 must be stored as kStateUsed, and its service id 81 kept as
    // the recordid.
    EXPECT_EQ(restored->tuanState(), TuanData::kStateUsed);
    EXPECT_EQ(restored->recordid(), QStringLiteral("81"));
}

}  // namespace
