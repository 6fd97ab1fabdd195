// HTTPS: vidi-server with a certificate from a throwaway CA made at test time. The app's own
// transfers refuse it while the CA is unknown (nothing is stored) and carry a backup and a
// restore once VIDI_CA_FILE names the CA; clients that stall in the handshake or speak plain
// HTTP to the TLS port do not hold up the others; certificates and keys that cannot serve
// stop the server at start. TLS lies beneath the service, so SQLite is enough.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <QSslConfiguration>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "AppFixture.h"
#include "RawClient.h"
#include "ServerProcess.h"
#include "TestPki.h"
#include "platform/Device.h"
#include "server/TlsContext.h"
#include "service/AddressRequestGenerater.h"
#include "service/ServiceTrust.h"
#include "store/BackupRestore.h"
#include "store/SingletonMOContext.h"
#include "store/TuanDelegate.h"
#include "support/EventLoopWait.h"

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using testsupport::RawClient;

// A blocking TLS client of the test's own (OpenSSL) that verifies nothing and offers
// versions up to maxVersion, older ones included (unlike the system's defaults). The server
// runs on threads or in a process of its own, so the client may block; every wait ends
// after 10 s.
class TlsClient {
public:
    TlsClient(quint16 port, int maxVersion, int receiveBuffer = 0)
        : context_(SSL_CTX_new(TLS_client_method())), fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        SSL_CTX_set_security_level(context_, 0);
        SSL_CTX_set_min_proto_version(context_, TLS1_VERSION);
        SSL_CTX_set_max_proto_version(context_, maxVersion);
        SSL_CTX_set_cipher_list(context_, "DEFAULT:@SECLEVEL=0");
        const timeval limit{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        if (receiveBuffer > 0) {
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ssl_ = SSL_new(context_);
        SSL_set_fd(ssl_, fd_);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            SSL_connect(ssl_) == 1) {
            version_ = SSL_version(ssl_);
        }
        ERR_clear_error();
    }
    ~TlsClient() {
        SSL_free(ssl_);
        ::close(fd_);
        SSL_CTX_free(context_);
    }
    TlsClient(const TlsClient&) = delete;
    TlsClient& operator=(const TlsClient&) = delete;

    // The version agreed; 0 when the handshake failed.
    int version() const { return version_; }

    bool send(const QByteArray& bytes) {
        std::size_t written = 0;
        return SSL_write_ex(ssl_, bytes.constData(), std::size_t(bytes.size()), &written) == 1;
    }

    // Everything until the server ends the connection (or a wait runs out).
    QByteArray receiveAll() {
        QByteArray received;
        char buffer[16384];
        std::size_t n = 0;
        while (SSL_read_ex(ssl_, buffer, sizeof buffer, &n) == 1) received.append(buffer, n);
        ERR_clear_error();
        return received;
    }

private:
    SSL_CTX* context_;
    const int fd_;
    SSL* ssl_ = nullptr;
    int version_ = 0;
};

TEST(TlsContextTest, LoadsAMatchingPairAndSaysWhatIsWrongWithAnyOther) {
    const TestPki pki;
    ASSERT_EQ(pki.error(), QString());
    struct Case {
        const char* name;
        QString certificate, key;
        const char* error;  // part of the message; null: loads
    };
    const Case cases[] = {
        {"matching pair", pki.serverCertificate(), pki.serverKey(), nullptr},
        {"missing certificate", pki.path("missing.pem"), pki.serverKey(),
         "cannot read the certificate file"},
        {"folder as key", pki.serverCertificate(), pki.path("."), "is a folder"},
        {"key as certificate", pki.serverKey(), pki.serverKey(), "no usable PEM certificate"},
        {"certificate as key", pki.serverCertificate(), pki.caCertificate(),
         "no usable PEM private key"},
        {"key of another pair", pki.serverCertificate(), pki.otherKey(), "does not belong to"},
        {"key behind a passphrase", pki.serverCertificate(), pki.lockedKey(), "passphrase"},
    };
    QFile keyFile(pki.serverKey());
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    const QList<QByteArray> keyLines = keyFile.readAll().split('\n');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const std::unique_ptr<TlsContext> tls = TlsContext::load(c.certificate, c.key, &error);
        if (!c.error) {
            ASSERT_TRUE(tls) << error.toStdString();
            EXPECT_EQ(tls->validityWarning(), QString());
            continue;
        }
        EXPECT_FALSE(tls);
        EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        // A message names files, never quotes a key.
        EXPECT_FALSE(error.contains(QLatin1String("BEGIN"))) << error.toStdString();
        for (const QByteArray& line : keyLines) {
            if (line.size() > 8 && !line.startsWith("-----")) {
                EXPECT_FALSE(error.contains(QString::fromLatin1(line)));
            }
        }
    }
}

class TlsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(pki.error(), QString());
        defaultTls = QSslConfiguration::defaultConfiguration();
        QString error;
        tls = TlsContext::load(pki.serverCertificate(), pki.serverKey(), &error);
        ASSERT_TRUE(tls) << error.toStdString();
    }

    void TearDown() override {
        QSslConfiguration::setDefaultConfiguration(defaultTls);
        qunsetenv(ServiceTrust::kCaFileSetting);
        AppFixture::TearDown();
    }

    void trustTestCa() {
        qputenv(ServiceTrust::kCaFileSetting, pki.caCertificate().toUtf8());
        QString error;
        ASSERT_TRUE(ServiceTrust::apply(&error)) << error.toStdString();
    }

    quint16 port() const { return quint16(QUrl(base).port()); }

    static bool uploadUnsynchronized() {
        return waitForEnd(
            TuanDelegate::singletonManager().addRecordToServer(TuanData::getUnsynchronizedList()));
    }

    // One activation over TLS through the app's own request classes: answered or not.
    bool activationAnswered() {
        return perform(AddressRequestGenerater::getActiveApplicationRequest({})).acceptedByApp();
    }

    TestPki pki;
    QSslConfiguration defaultTls;
    std::unique_ptr<TlsContext> tls;
};

TEST_P(TlsTest, AnUnknownCaIsRefusedAndATrustedOneCarriesBackupAndRestore) {
    startServer({}, tls.get());
    ASSERT_TRUE(base.startsWith(u"https://"));
    for (int serial : {1, 2, 3}) ASSERT_TRUE(importMessage(message(serial)));

    // The system does not know the test's CA: the upload fails and nothing is stored.
    EXPECT_TRUE(uploadUnsynchronized());
    EXPECT_EQ(TuanData::getUnsynchronizedList().size(), 3);
    EXPECT_TRUE(database->deals().empty());
    EXPECT_TRUE(database->devices().empty());
    {
        // A restore says why: the certificate, not the network.
        BackupRestore untrusted;
        untrusted.start(platform::Device::uniqueIdentifier());
        ASSERT_TRUE(testsupport::waitUntil([&] { return untrusted.isFinished(); }));
        EXPECT_EQ(untrusted.result().failure, BackupRestore::Failure::Unreachable);
        EXPECT_EQ(untrusted.result().message, QStringLiteral("备份服务的证书不受信任"));
    }

    trustTestCa();
    ASSERT_TRUE(uploadUnsynchronized());
    EXPECT_TRUE(TuanData::getUnsynchronizedList().isEmpty());
    EXPECT_EQ(database->deals().size(), 3u);

    // A new phone restores the backup over HTTPS.
    const QString code = platform::Device::uniqueIdentifier();
    SingletonMOContext::resetSingletonManager();
    becomeAnotherDevice();
    BackupRestore restore;
    restore.start(code);
    ASSERT_TRUE(testsupport::waitUntil([&] { return restore.isFinished(); }));
    const BackupRestore::Result result = restore.result();
    ASSERT_EQ(result.failure, BackupRestore::Failure::None) << result.message.toStdString();
    EXPECT_EQ(result.added, 3);
    for (int serial : {1, 2, 3}) {
        const TuanData* restored = TuanData::getTuanData(message(serial));
        ASSERT_TRUE(restored);
        EXPECT_EQ(restored->synchronized(), true);
    }
}

TEST_P(TlsTest, ABodyAndAnAnswerOfManyRecordsCrossWhole) {
    startServer({}, tls.get());
    trustTestCa();
    // About 700 KiB each way: many TLS records, more than the socket takes at once.
    Json deals = Json::array();
    for (int i = 0; i < 400; ++i) {
        deals.push_back(deal(std::to_string(i) + " " + std::string(1800, 'x')));
    }
    const Reply uploaded = upload(deals);
    ASSERT_TRUE(uploaded.acceptedByApp());
    EXPECT_EQ(uploaded.json()["ids"].size(), 400u);
    // Eight pages asked for at once and taken late: about 6 MiB of answers, more than the
    // socket holds, so the server's writes wait for the client and go on after.
    TlsClient client(port(), TLS1_3_VERSION, 4096);
    ASSERT_EQ(client.version(), TLS1_3_VERSION);
    const QByteArray request =
        "GET /fvandel.php?ac=listsms&limit=500" + suffix() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    constexpr int kPages = 8;
    for (int i = 0; i < kPages; ++i) {
        ASSERT_TRUE(
            client.send(request + (i + 1 < kPages ? "" : "Connection: close\r\n") + "\r\n"));
    }
    std::this_thread::sleep_for(300ms);
    QByteArray answers = client.receiveAll();
    for (int i = 0; i < kPages; ++i) {
        SCOPED_TRACE(i);
        const qsizetype headEnd = answers.indexOf("\r\n\r\n");
        ASSERT_GT(headEnd, 0);
        const QByteArray head = answers.left(headEnd);
        EXPECT_TRUE(head.startsWith("HTTP/1.1 200 ")) << head.toStdString();
        const qsizetype at = head.indexOf("Content-Length: ") + 16;
        const qsizetype length = head.mid(at, head.indexOf('\r', at) - at).toLongLong();
        const QByteArray body = answers.mid(headEnd + 4, length);
        answers.remove(0, headEnd + 4 + length);
        const Json page = Json::parse(body.cbegin(), body.cend(), nullptr, false);
        ASSERT_EQ(page["records"].size(), 400u);
        EXPECT_EQ(page["records"][399]["sms"], deals[399]["sms"]);
    }
    EXPECT_EQ(answers, QByteArray());
}

TEST_P(TlsTest, AStalledHandshakeIsDroppedWhileTheWorkerServesOthers) {
    ServiceSettings settings;
    settings.workers = 1;  // the stalled client and the others share the one loop
    settings.headTimeoutMs = 1000;
    startServer(settings, tls.get());
    trustTestCa();
    // The start of a ClientHello record, and then nothing.
    RawClient stalled(port());
    ASSERT_TRUE(stalled.connected());
    stalled.send(QByteArray::fromHex("160301020001"));
    RawClient silent(port());
    ASSERT_TRUE(silent.connected());

    EXPECT_TRUE(activationAnswered());
    EXPECT_TRUE(stalled.waitForClose());
    EXPECT_TRUE(silent.waitForClose());
    EXPECT_EQ(stalled.received(), QByteArray());
    EXPECT_TRUE(activationAnswered());
}

TEST_P(TlsTest, PlainHttpOnTheTlsPortIsClosedAtOnce) {
    ServiceSettings settings;
    settings.workers = 1;
    settings.headTimeoutMs = 60000;  // the close must not wait for it
    startServer(settings, tls.get());
    trustTestCa();
    RawClient plain(port());
    ASSERT_TRUE(plain.connected());
    plain.send("GET /fvandel.php?ac=active" + suffix() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_TRUE(plain.waitForClose(10s));
    EXPECT_FALSE(plain.received().contains("result"));
    EXPECT_TRUE(activationAnswered());
}

TEST_P(TlsTest, OnlyTls12AndLaterAreSpoken) {
    startServer({}, tls.get());
    EXPECT_EQ(TlsClient(port(), TLS1_1_VERSION).version(), 0);
    EXPECT_EQ(TlsClient(port(), TLS1_2_VERSION).version(), TLS1_2_VERSION);
    EXPECT_EQ(TlsClient(port(), TLS1_3_VERSION).version(), TLS1_3_VERSION);
}

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// vidi-server and vidi-cli as the user runs them.
class TlsProcessTest : public TlsTest {
protected:
    CliRun cli(const QStringList& arguments, bool trustingTheCa) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QString::fromLatin1(ServiceTrust::kCaFileSetting));
        if (trustingTheCa) {
            environment.insert(QString::fromLatin1(ServiceTrust::kCaFileSetting),
                               pki.caCertificate());
        }
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VIDI_CLI_PATH), arguments);
        EXPECT_TRUE(process.waitForStarted());
        EXPECT_TRUE(
            testsupport::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60s));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QStringList serverArguments(const QString& key) const {
        return {
            "--port",    "0", "--db", database->location(), "--tls-cert", pki.serverCertificate(),
            "--tls-key", key};
    }
};

TEST_P(TlsProcessTest, ACertificateAndKeyThatCannotServeStopTheServerAtStart) {
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"key of another pair", serverArguments(pki.otherKey()), 1, "does not belong to"},
        {"missing key file", serverArguments(pki.path("missing.key")), 1, "cannot read"},
        {"certificate without key",
         {"--port", "0", "--db", database->location(), "--tls-cert", pki.serverCertificate()},
         2,
         "go together"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerProcess server;
        EXPECT_FALSE(server.start(c.arguments));
        ASSERT_TRUE(server.waitForExit());
        EXPECT_EQ(server.exitCode(), c.exitCode);
        EXPECT_EQ(server.logLinesWith(QLatin1String(c.message)).size(), 1)
            << server.logLines().join(u'\n').toStdString();
    }
}

TEST_P(TlsProcessTest, VidiCliBacksUpAndRestoresOverHttps) {
    ServerProcess server;
    ASSERT_TRUE(server.start(serverArguments(pki.serverKey())));
    EXPECT_EQ(server.logLinesWith(QStringLiteral("listening on https://")).size(), 1);

    for (int serial : {1, 2}) ASSERT_TRUE(importMessage(message(serial)));
    SingletonMOContext::resetSingletonManager();  // the commands have the store
    const QString service = QStringLiteral("https://127.0.0.1:%1").arg(server.port());
    const QStringList sync = {"sync", "--data-dir", dataFolder->path(), "--service", service};

    const CliRun refused = cli(sync, false);
    EXPECT_EQ(refused.exitCode, 1) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(service)) << refused.err.toStdString();  // says which
    EXPECT_TRUE(refused.err.contains(QStringLiteral("TLS certificate was refused")))
        << refused.err.toStdString();
    EXPECT_TRUE(database->deals().empty());
    const CliRun sent = cli(sync, true);
    EXPECT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    EXPECT_EQ(sent.out, QStringLiteral("sent 2, acknowledged 2, unsynchronised 0\n"));
    EXPECT_EQ(database->deals().size(), 2u);

    const QString code = platform::Device::uniqueIdentifier();
    QTemporaryDir newPhone;
    const CliRun restored = cli({"restore", code, "--data-dir", newPhone.path(), "--service",
                                 service, "--resources", resourcesFolder.path()},
                                true);
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_EQ(restored.out, QStringLiteral("added 2, updated 0, kept 0\n"));
}

TEST_P(TlsProcessTest, ARestoreSaysWhetherTheCertificateOrTheConnectionFailed) {
    ServerProcess tlsServer;
    ASSERT_TRUE(tlsServer.start(serverArguments(pki.serverKey())));
    ServerProcess plainServer;
    ASSERT_TRUE(plainServer.start({"--port", "0", "--db", database->location()}));
    const QString code = platform::Device::uniqueIdentifier();
    struct Case {
        const char* name;
        int port;
        const char* message;
    };
    const Case cases[] = {
        {"certificate of an unknown CA", tlsServer.port(), "备份服务的证书不受信任"},
        {"no TLS at that address", plainServer.port(), "连不上备份服务"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir newPhone;
        const CliRun run = cli({"restore", code, "--data-dir", newPhone.path(), "--service",
                                QStringLiteral("https://127.0.0.1:%1").arg(c.port), "--resources",
                                resourcesFolder.path()},
                               false);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.toStdString(),
                  "vidi-cli restore: " + std::string(c.message) + "; nothing was changed\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TlsTest, testing::Values(DatabaseLocation::Engine::SQLite),
                         engineName);
INSTANTIATE_TEST_SUITE_P(Engines, TlsProcessTest, testing::Values(DatabaseLocation::Engine::SQLite),
                         engineName);

}  // namespace
