/*
 * Sets up and tears down, per database engine, a real backup server running in the test process
 * and the app-side plumbing that talks to it. SetUp gives the app a fresh temporary data folder
 * and a fresh database, and routes every ConnectionHandler through the fixture's proxy-free
 * manager. startServer builds the commit queue, then the service, then the server on a
 * system-chosen port, and points the app's address at it. Transfers go either through a
 * ConnectionHandler whose finish or failure notification ends a wait (perform, upload) or as raw
 * requests on the manager. TearDown undoes these in reverse so that nothing outlives what it uses.
 */
#include "ServerFixture.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QSysInfo>

#include "platform/Device.h"
#include "platform/Paths.h"
#include "service/AddressRequestGenerater.h"
#include "service/ConnectionHandler.h"
#include "support/EventLoopWait.h"
#include "util/GeneralTool.h"
#include "service/GeneralToolNotification.h"

std::string engineName(const testing::TestParamInfo<DatabaseLocation::Engine>& info) {
    return info.param == DatabaseLocation::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

void ServerFixture::SetUp() {
    // PostgreSQL cases are skipped, not failed, when no PostgreSQL server is configured; SQLite
    // cases run in every case.
    if (engine() == DatabaseLocation::Engine::PostgreSQL &&
        TestDatabase::postgresServer().isEmpty()) {
        GTEST_SKIP() << "VIDI_TEST_POSTGRES is not set";
    }
    ASSERT_TRUE(folder.isValid());
    // A new documents folder gives the app its own data and thus its own device identifier, the
    // same step becomeAnotherDevice repeats later.
    dataFolder = std::make_unique<QTemporaryDir>();
    platform::Paths::setDocumentsDir(dataFolder->path());
    database = std::make_unique<TestDatabase>(engine(), folder.path());
    ASSERT_EQ(database->error(), QString());
    // Bypassing any system proxy keeps loopback requests going straight to the in-process server.
    manager.setProxy(QNetworkProxy::NoProxy);
    ConnectionHandler::setNetworkAccessManager(&manager);
}

void ServerFixture::TearDown() {
    // Unhooking the manager and clearing the address stop app code from reaching the server; the
    // server goes before the service and queue it was built on.
    ConnectionHandler::setNetworkAccessManager(nullptr);
    AddressRequestGenerater::setHostAddress(QString());
    server.reset();
    service.reset();
    queue.reset();
    // Let the closed connections go before the database does.
    testsupport::spinEventLoop(std::chrono::milliseconds(0));
    database.reset();
    platform::Paths::setDocumentsDir(QString());
}

void ServerFixture::startServer(const ServiceSettings& settings, const TlsContext* tls) {
    // A running server goes first, then what it stands on.
    server.reset();
    service.reset();
    queue.reset();
    QString error;
    const std::optional<DatabaseLocation> location =
        DatabaseLocation::parse(database->location(), &error);
    ASSERT_TRUE(location) << error.toStdString();
    queue = std::make_unique<CommitQueue>();
    bool refused = false;
    ASSERT_TRUE(queue->start(*location, {}, settings.databaseConnections,
                             std::chrono::microseconds(settings.groupWaitUs), &error, &refused))
        << error.toStdString();
    service = std::make_unique<BackupService>(settings);
    server = std::make_unique<VidiServer>(*service, *queue, tls);
    // Port 0 lets the system pick a free port; start answers 0 on failure, which the assertion
    // reports with the error text.
    const quint16 port = server->start(QHostAddress::LocalHost, 0, &error);
    ASSERT_NE(port, 0) << error.toStdString();
    base = QStringLiteral("%1://127.0.0.1:%2").arg(tls ? "https" : "http").arg(port);
    pointAppAt(base);
}

void ServerFixture::pointAppAt(const QString& address) {
    AddressRequestGenerater::setHostAddress(address);
}

nlohmann::ordered_json ServerFixture::Reply::json() const {
    // The null callback and false flag make parse return a discarded value instead of throwing on
    // non-JSON bytes.
    return nlohmann::ordered_json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
}

bool ServerFixture::Reply::acceptedByApp() const {
    // A failed transfer is never accepted, whatever its notification holds.
    return answered && GeneralTool::convertNotificationToDictionary(notification).has_value();
}

namespace {

// Runs one transfer through a fresh handler and waits for its end.
ServerFixture::Reply run(QNetworkAccessManager& manager,
                         const std::function<void(ConnectionHandler&)>& start) {
    // reply and ended live in shared pointers captured by value in the observers, so the callbacks
    // own them; reply's address also serves as the observer token removed at the end.
    auto reply = std::make_shared<ServerFixture::Reply>();
    auto ended = std::make_shared<bool>(false);
    auto* handler = new ConnectionHandler(&manager);
    auto& center = platform::NotificationCenter::defaultCenter();
    // Passing handler as sender limits these observers to this transfer's notifications, so
    // another handler's end cannot end this wait.
    center.addObserver(reply.get(), ConnectionHandler::kFinishLoading, handler,
                       [reply, ended](const platform::Notification& n) {
                           reply->answered = true;
                           reply->notification = n;
                           reply->bytes =
                               n.userInfo.value(ConnectionHandler::kReceivedData).toByteArray();
                           *ended = true;
                       });
    // A failure only ends the wait: answered stays false and bytes stay empty.
    center.addObserver(reply.get(), ConnectionHandler::kFailLoading, handler,
                       [ended](const platform::Notification&) { *ended = true; });
    start(*handler);
    // On a timeout the test fails, but the unanswered Reply is still returned.
    EXPECT_TRUE(testsupport::waitUntil([&] { return *ended; }));
    // Removing the observers before returning keeps a late notification from writing into the
    // reply after it has been copied out.
    center.removeObserver(reply.get());
    return *reply;
}

}  // namespace

ServerFixture::Reply ServerFixture::perform(const QNetworkRequest& request) {
    return run(manager, [&](ConnectionHandler& handler) { handler.performConnection(request); });
}

ServerFixture::Reply ServerFixture::upload(const QByteArray& body) {
    return run(manager, [&](ConnectionHandler& handler) {
        handler.performUploadConnection(AddressRequestGenerater::getAddRecordRequest(), body);
    });
}

ServerFixture::Reply ServerFixture::upload(const nlohmann::ordered_json& deals) {
    const std::optional<QByteArray> body = GeneralTool::convertObjectToJsonData(deals);
    // A deals value that cannot be serialized fails the test and is then sent as an empty body.
    EXPECT_TRUE(body);
    return upload(body.value_or(QByteArray()));
}

ServerFixture::RawReply ServerFixture::raw(const QByteArray& method, const QByteArray& pathAndQuery,
                                           const QByteArray& body) {
    // pathAndQuery is appended to base without re-encoding, so the server sees it exactly as
    // given.
    QNetworkRequest request(QUrl::fromEncoded(base.toLatin1() + pathAndQuery));
    QPointer<QNetworkReply> reply = manager.sendCustomRequest(request, method, body);
    EXPECT_TRUE(testsupport::waitUntil([&] { return reply->isFinished(); }));
    RawReply result;
    // The status stays 0 when no HTTP answer arrived, since the attribute is then invalid and
    // converts to 0.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = reply->readAll();
    result.json = nlohmann::ordered_json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    reply->deleteLater();
    return result;
}

QByteArray ServerFixture::suffix() {
    // With identifier abc and OS version 17.0 this gives
    // &sn=abc&ver=iphone-1.0.2&os=17.0&src=mivora_dl; the leading & means it is appended to a
    // query that already has one.
    return "&sn=" + platform::Device::uniqueIdentifier().toLatin1() +
           "&ver=iphone-1.0.2&os=" + QSysInfo::productVersion().toLatin1() + "&src=mivora_dl";
}

void ServerFixture::becomeAnotherDevice() {
    // Replacing the pointer deletes the previous temporary folder with the old device's data.
    dataFolder = std::make_unique<QTemporaryDir>();
    platform::Paths::setDocumentsDir(dataFolder->path());
}

nlohmann::ordered_json ServerFixture::deal(const std::string& sms, qint64 expire) {
    return {{"sms", sms},
            {"valid", 0},
            {"expire", expire},
            {"memo", "备注："},
            {"storename", "美团网"}};
}
