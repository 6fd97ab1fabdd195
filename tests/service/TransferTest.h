#pragma once

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QSysInfo>

#include <chrono>
#include <memory>

#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "service/AddressRequestGenerater.h"
#include "service/ConnectionHandler.h"
#include "support/EventLoopWait.h"
#include "support/HttpFixture.h"

// Base of the tests that run transfers against the loopback fixture: its own access manager
// (no proxy), the service address pointing at the fixture, and a way to hear how each
// handler's transfer ended.
class TransferTest : public testing::Test {
protected:
    // How one handler's transfer ended, as its observers heard it.
    struct Outcome {
        int finishes = 0;
        int fails = 0;
        platform::Notification notification;
        bool ended() const { return finishes + fails > 0; }
    };

    void SetUp() override {
        ASSERT_TRUE(fixture.isListening());
        manager.setProxy(QNetworkProxy::NoProxy);
        ConnectionHandler::setNetworkAccessManager(&manager);
        AddressRequestGenerater::setHostAddress(fixture.baseAddress());
    }

    void TearDown() override {
        ConnectionHandler::setNetworkAccessManager(nullptr);
        ConnectionHandler::setTransferTimeout(std::chrono::seconds(60));
        AddressRequestGenerater::setHostAddress(QString());
    }

    // Observes the finish and the fail notification of this one handler.
    static std::shared_ptr<Outcome> observe(ConnectionHandler* handler) {
        auto outcome = std::make_shared<Outcome>();
        auto& center = platform::NotificationCenter::defaultCenter();
        center.addObserver(outcome.get(), ConnectionHandler::kFinishLoading, handler,
                           [outcome](const platform::Notification& n) {
                               ++outcome->finishes;
                               outcome->notification = n;
                           });
        center.addObserver(outcome.get(), ConnectionHandler::kFailLoading, handler,
                           [outcome](const platform::Notification& n) {
                               ++outcome->fails;
                               outcome->notification = n;
                           });
        return outcome;
    }

    static bool waitForEnd(const Outcome& outcome) {
        return testsupport::waitUntil([&] { return outcome.ended(); });
    }

    // The common query suffix every service address ends with, as bytes on the wire.
    static QByteArray suffix() {
        return "&sn=" + platform::Device::uniqueIdentifier().toLatin1() +
               "&ver=iphone-1.0.2&os=" + QSysInfo::productVersion().toLatin1() + "&src=mivora_dl";
    }

    testsupport::HttpFixture fixture;
    QNetworkAccessManager manager;
};
