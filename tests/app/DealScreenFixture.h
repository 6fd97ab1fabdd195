#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string_view>

#include "ui/nav/CTabNavigationController.h"
#include "ui/nav/ViewManager.h"
#include "parser/ParserSMS.h"
#include "platform/widgets/Alert.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "service/AddressRequestGenerater.h"
#include "service/ConnectionHandler.h"
#include "store/SingletonMOContext.h"
#include "store/TuanData.h"
#include "support/EventLoopWait.h"
#include "support/HttpFixture.h"
#include "util/GeneralTool.h"

// The deal screens as the app runs them: a fresh data folder, the shipped keyword files,
// the clock fixed at 2012-05-20 10:00 in Asia/Shanghai, the loopback fixture as the
// service (VIDI_SERVICE_URL), and the notices and log lines captured. A phone window with a
// navigation controller is ready for screens that open over the current one.
class DealScreenFixture : public ::testing::Test {
protected:
    // 2012-05-20 10:00:00 +08:00; the coupon messages below are all valid then.
    static constexpr qint64 kNow = 1337479200;

    static inline const QString kMeituan = QStringLiteral(
        "您购买的俏江南双人精致午市套餐，美团券号：1234567890，密码：9876，有效期至2012年6月30日，"
        "请在有效期内使用。【美团网】");
    static inline const QString kDianping = QStringLiteral(
        "【大众点评团】您已成功购买金钱豹自助餐1份，验证码：582133901276，"
        "使用时间：2012-05-01至2012-07-31，详询4008-205-527。");

    void SetUp() override {
        ASSERT_TRUE(dataDir.isValid());
        ASSERT_TRUE(resourcesDir.isValid());
        ASSERT_TRUE(fixture.isListening());
        platform::Paths::setDocumentsDir(dataDir.path());
        platform::Paths::setResourcesDir(resourcesDir.path());
        ParserSMS::setResourceDirectory(VIDI_SOURCE_RESOURCES);
        ParserSMS::setDebugOutput(nullptr);
        platform::Clock::setFixedNow(kNow);
        platform::setLogSink([this](std::string_view line) {
            logLines << QString::fromUtf8(line.data(), qsizetype(line.size()));
        });
        GeneralTool::setNoticePresenter([this](const QString& title) { notices << title; });
        manager.setProxy(QNetworkProxy::NoProxy);
        ConnectionHandler::setNetworkAccessManager(&manager);
        platform::Settings::set(QString::fromLatin1(AddressRequestGenerater::kServiceSetting),
                                fixture.baseAddress());
    }

    void TearDown() override {
        window.reset();
        for (platform::Alert* alert : platform::Alert::visibleAlerts()) alert->deleteLater();
        testsupport::spinEventLoop(std::chrono::milliseconds(20));
        SingletonMOContext::resetSingletonManager();
        ConnectionHandler::setNetworkAccessManager(nullptr);
        platform::Settings::set(QString::fromLatin1(AddressRequestGenerater::kServiceSetting),
                                QString());
        GeneralTool::setNoticePresenter({});
        platform::setLogSink({});
        platform::Clock::setFixedNow(std::nullopt);
        platform::Paths::setDocumentsDir(QString());
        platform::Paths::setResourcesDir(QString());
    }

    // Shows a phone window whose navigation controller has root as its first screen
    // (a plain screen when null); returns the navigation controller.
    CTabNavigationController* showWindow(platform::ViewController* root = nullptr) {
        window = std::make_unique<platform::Window>();
        if (!root) root = new platform::ViewController;
        auto* navigation = new CTabNavigationController(root, window.get());
        navigation->resize(320, 480);
        window->resize(320, 480);
        window->show();
        navigation->show();
        return navigation;
    }

    bool waitForRequests(qsizetype count) {
        return testsupport::waitUntil([&] { return fixture.requests().size() >= count; });
    }

    QTemporaryDir dataDir;
    QTemporaryDir resourcesDir;
    testsupport::HttpFixture fixture;
    QNetworkAccessManager manager;
    std::unique_ptr<platform::Window> window;
    QStringList logLines;
    QStringList notices;
};
