#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestDatabase.h"
#include "platform/NotificationCenter.h"
#include "server/BackupService.h"
#include "server/BackupStore.h"
#include "server/CommitQueue.h"
#include "server/DatabaseLocation.h"
#include "server/VidiServer.h"

class TlsContext;

// Base of the tests that run against a real server: per engine (the test's parameter) a
// fresh database, the app's data folder in a fresh temporary folder (so the device has its
// own identifier), the app's service address pointing at the server, and ways to talk to it
// as the app does (AddressRequestGenerater + ConnectionHandler) and, for what the app never
// sends, with plain requests.
class ServerFixture : public testing::TestWithParam<DatabaseLocation::Engine> {
public:
    // A transfer's end as the app's handler announced it.
    struct Reply {
        bool answered = false;  // "ConnectionHandlerFinishLoading" (else it failed)
        QByteArray bytes;
        platform::Notification notification;
        // The answer parsed as JSON (discarded when it is not JSON).
        nlohmann::ordered_json json() const;
        // What the app's own judge makes of it (GeneralTool::convertNotificationToDictionary).
        bool acceptedByApp() const;
    };

protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the server in this process, on a free loopback port, with these settings (and
    // serving HTTPS when tls is given; it must outlive the server); a server started before
    // is stopped first.
    void startServer(const ServiceSettings& settings = {}, const TlsContext* tls = nullptr);
    // Points the app at base (e.g. "http://127.0.0.1:PORT").
    void pointAppAt(const QString& base);

    // Sends request as a plain transfer (GET) through a ConnectionHandler.
    Reply perform(const QNetworkRequest& request);
    // Sends body as the app's upload (AddressRequestGenerater::getAddRecordRequest()).
    Reply upload(const QByteArray& body);
    Reply upload(const nlohmann::ordered_json& deals);

    // A request the app would never send: method, then path and query exactly as given
    // (already encoded), after the server's base address.
    struct RawReply {
        int status = 0;  // 0: no answer
        nlohmann::ordered_json json;
    };
    RawReply raw(const QByteArray& method, const QByteArray& pathAndQuery,
                 const QByteArray& body = {});

    // The common query suffix of this device, as the app sends it.
    static QByteArray suffix();

    // Makes the app another device: a new data folder, so a new identifier.
    void becomeAnotherDevice();

    // An upload dictionary shaped as TuanData::getDataDictionary() makes it.
    static nlohmann::ordered_json deal(const std::string& sms, qint64 expire = 1341071999);

    DatabaseLocation::Engine engine() const { return GetParam(); }

    QTemporaryDir folder;
    std::unique_ptr<QTemporaryDir> dataFolder;
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<CommitQueue> queue;
    std::unique_ptr<BackupService> service;
    std::unique_ptr<VidiServer> server;
    QString base;  // "http://127.0.0.1:PORT" (or https) of the server in this process
    QNetworkAccessManager manager;
};

// How GoogleTest prints a case's engine (CTest shows it beside the case's name).
inline void PrintTo(DatabaseLocation::Engine engine, std::ostream* out) {
    *out << (engine == DatabaseLocation::Engine::SQLite ? "SQLite" : "PostgreSQL");
}

// The name of a test's engine in its CTest name.
std::string engineName(const testing::TestParamInfo<DatabaseLocation::Engine>& info);

// The engines every server test runs on: INSTANTIATE_TEST_SUITE_P(Engines, Suite,
// testing::ValuesIn(kEngines), engineName). The PostgreSQL cases skip themselves when
// VIDI_TEST_POSTGRES is not set.
inline const std::vector<DatabaseLocation::Engine> kEngines = {
    DatabaseLocation::Engine::SQLite, DatabaseLocation::Engine::PostgreSQL};
