#pragma once

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <QProcess>
#include <QSysInfo>

#include <chrono>

#include "StoreFixture.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "service/AddressRequestGenerater.h"
#include "service/ApplicationNotifications.h"
#include "service/ConnectionHandler.h"
#include "support/EventLoopWait.h"
#include "support/HttpFixture.h"

// A store in a fresh folder and the backup service played by the loopback fixture, reached
// through a real QNetworkAccessManager (no proxy). Counts the MVN_UPDATE_TABLE_VIEW_MAIN
// posts and notes who posted them.
class SyncFixture : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        ASSERT_TRUE(fixture.isListening());
        manager.setProxy(QNetworkProxy::NoProxy);
        ConnectionHandler::setNetworkAccessManager(&manager);
        AddressRequestGenerater::setHostAddress(fixture.baseAddress());
        platform::NotificationCenter::defaultCenter().addObserver(
            this, MVN_UPDATE_TABLE_VIEW_MAIN, nullptr,
            [this](const platform::Notification& n) { updatePosters.push_back(n.object); });
    }

    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        ConnectionHandler::setNetworkAccessManager(nullptr);
        AddressRequestGenerater::setHostAddress(QString());
        StoreFixture::TearDown();
    }

    // Waits until the handler's transfer has ended and its answer has been applied (the
    // handler goes away right after its end notification).
    static bool waitForEnd(ConnectionHandler* handler) {
        const QPointer<ConnectionHandler> watched(handler);
        return testsupport::waitUntil([&] { return watched.isNull(); });
    }

    bool waitForRequests(qsizetype count) {
        return testsupport::waitUntil([&] { return fixture.requests().size() >= count; });
    }

    // The common query suffix every service address ends with, as bytes on the wire.
    static QByteArray suffix() {
        return "&sn=" + platform::Device::uniqueIdentifier().toLatin1() +
               "&ver=iphone-1.0.2&os=" + QSysInfo::productVersion().toLatin1() + "&src=mivora_dl";
    }

    static TuanData* deal(const QString& key) { return TuanData::getTuanData(key); }

    struct CliRun {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // Runs the built vidi-cli with the event loop going, so that the fixture answers it.
    static CliRun runCli(const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral(VIDI_CLI_PATH), arguments);
        EXPECT_TRUE(process.waitForStarted());
        EXPECT_TRUE(testsupport::waitUntil([&] { return process.state() == QProcess::NotRunning; },
                                           std::chrono::seconds(60)));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    testsupport::HttpFixture fixture;
    QNetworkAccessManager manager;
    std::vector<const void*> updatePosters;
};
