// vidi-server over TLS with a certificate of a throwaway CA made at test time: the app's
// transfers verify it, refuse it while the CA is unknown, and restore through it once the CA
// is trusted (VIDI_CA_FILE).

#include <QProcess>
#include <QSslConfiguration>

#include "AppFixture.h"
#include "platform/Device.h"
#include "server/TlsFiles.h"
#include "service/ServiceTrust.h"
#include "store/BackupRestore.h"
#include "store/SingletonMOContext.h"
#include "store/TuanDelegate.h"
#include "support/EventLoopWait.h"

namespace {

bool openssl(const QStringList& arguments, const QString& folder) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

class TlsTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        defaultTls = QSslConfiguration::defaultConfiguration();
        const QString dir = pki.path();
        // A CA, and a certificate for 127.0.0.1 signed by it.
        ASSERT_TRUE(openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                             "/CN=vidi test CA", "-keyout", "ca.key", "-out", "ca.pem"},
                            dir));
        ASSERT_TRUE(openssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                             "-keyout", "server.key", "-out", "server.csr"},
                            dir));
        QFile extensions(pki.filePath(QStringLiteral("san.ext")));
        ASSERT_TRUE(extensions.open(QIODevice::WriteOnly));
        extensions.write("subjectAltName=IP:127.0.0.1\n");
        extensions.close();
        ASSERT_TRUE(
            openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                     "-CAcreateserial", "-days", "2", "-extfile", "san.ext", "-out", "server.pem"},
                    dir));
    }

    void TearDown() override {
        QSslConfiguration::setDefaultConfiguration(defaultTls);
        qunsetenv(ServiceTrust::kCaFileSetting);
        AppFixture::TearDown();
    }

    // The server of this test, serving HTTPS with the throwaway certificate.
    void startTlsServer() {
        startServer();
        QString error;
        const std::optional<QSslConfiguration> tls =
            loadTlsFiles(pki.filePath(QStringLiteral("server.pem")),
                         pki.filePath(QStringLiteral("server.key")), &error);
        ASSERT_TRUE(tls) << error.toStdString();
        server = std::make_unique<VidiServer>(*service);
        server->setTls(*tls);
        const quint16 port = server->start(QHostAddress::LocalHost, 0, &error);
        ASSERT_NE(port, 0) << error.toStdString();
        pointAppAt(QStringLiteral("https://127.0.0.1:%1").arg(port));
    }

    QTemporaryDir pki;
    QSslConfiguration defaultTls;
};

TEST_P(TlsTest, AnUnknownCaIsRefusedAndATrustedOneCarriesARestore) {
    startTlsServer();
    ASSERT_TRUE(importMessage(message(1)));
    TuanData* deal = TuanData::getTuanData(message(1));

    // Unknown CA: the upload fails and nothing changes on either side.
    ASSERT_TRUE(waitForEnd(TuanDelegate::singletonManager().addRecordToServer({deal})));
    EXPECT_NE(deal->synchronized(), true);
    EXPECT_TRUE(database->deals().empty());

    // A file that is not a certificate is refused and trusts nothing.
    qputenv(ServiceTrust::kCaFileSetting, pki.filePath(QStringLiteral("server.key")).toUtf8());
    QString error;
    EXPECT_FALSE(ServiceTrust::apply(&error));
    EXPECT_FALSE(error.isEmpty());

    qputenv(ServiceTrust::kCaFileSetting, pki.filePath(QStringLiteral("ca.pem")).toUtf8());
    ASSERT_TRUE(ServiceTrust::apply(&error)) << error.toStdString();
    ASSERT_TRUE(waitForEnd(TuanDelegate::singletonManager().addRecordToServer({deal})));
    EXPECT_EQ(deal->synchronized(), true);
    EXPECT_EQ(database->deals().size(), 1u);

    // The backup comes back over HTTPS on a new device.
    const QString code = platform::Device::uniqueIdentifier();
    SingletonMOContext::resetSingletonManager();
    becomeAnotherDevice();
    BackupRestore restore;
    restore.start(code);
    ASSERT_TRUE(testsupport::waitUntil([&] { return restore.isFinished(); }));
    EXPECT_EQ(restore.result().failure, BackupRestore::Failure::None);
    EXPECT_EQ(restore.result().added, 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, TlsTest, testing::ValuesIn(kEngines), engineName);

}  // namespace
