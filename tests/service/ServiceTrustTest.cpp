// An https:// service whose certificate comes from a throwaway CA made at test time: the
// app's transfers verify it, fail while the CA is unknown, and succeed once VIDI_CA_FILE
// names it. The peer is a small TLS server on 127.0.0.1 that answers every request alike.

#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>

#include "TransferTest.h"
#include "service/ServiceTrust.h"

namespace {

// Succeeds only if openssl ran in folder and exited normally with code 0 within 60 seconds; if the
// program cannot be started at all, waitForFinished returns false.
bool openssl(const QStringList& arguments, const QString& folder) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Gives an empty array when the file cannot be opened.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ServiceTrustTest : public TransferTest {
protected:
    void SetUp() override {
        TransferTest::SetUp();
        // Kept so TearDown can put back the process-wide default after anything the test changed
        // in it.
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
        // The client connects by IP, and TLS name checking matches an IP only against an IP entry
        // in subjectAltName, so the certificate needs this extension.
        extensions.write("subjectAltName=IP:127.0.0.1\n");
        extensions.close();
        ASSERT_TRUE(
            openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                     "-CAcreateserial", "-days", "2", "-extfile", "san.ext", "-out", "server.pem"},
                    dir));

        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificateChain(
            QSslCertificate::fromData(readAll(pki.filePath(QStringLiteral("server.pem")))));
        tls.setPrivateKey(QSslKey(readAll(pki.filePath(QStringLiteral("server.key"))), QSsl::Rsa));
        // The peer asks for no client certificate; only the client side verifies.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        peer.setSslConfiguration(tls);
        QObject::connect(&peer, &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* socket = peer.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    // Answers once the blank line that ends the request headers has arrived; the
                    // request body is ignored.
                    if (!socket->readAll().contains("\r\n\r\n")) return;
                    // Content-Length 15 is the length of {"result":"ok"}; Connection: close
                    // together with disconnectFromHost ends each exchange after one answer.
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                        "Content-Length: 15\r\nConnection: close\r\n\r\n{\"result\":\"ok\"}");
                    socket->disconnectFromHost();
                });
            }
        });
        // Port 0 lets the system pick a free port, which serverPort reads back for the service
        // address.
        ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, 0));
        AddressRequestGenerater::setHostAddress(
            QStringLiteral("https://127.0.0.1:%1").arg(peer.serverPort()));
    }

    void TearDown() override {
        QSslConfiguration::setDefaultConfiguration(defaultTls);
        // Clears the CA setting so the next test starts without it.
        qunsetenv(ServiceTrust::kCaFileSetting);
        TransferTest::TearDown();
    }

    // One activation request to the TLS peer; how it ended.
    std::shared_ptr<Outcome> activate() {
        auto* handler = new ConnectionHandler;
        std::shared_ptr<Outcome> outcome = observe(handler);
        // The peer answers every request alike, so the activation content does not matter here.
        handler->performConnection(AddressRequestGenerater::getActiveApplicationRequest({}));
        EXPECT_TRUE(waitForEnd(*outcome));
        return outcome;
    }

    QTemporaryDir pki;
    QSslServer peer;
    QSslConfiguration defaultTls;
};

TEST_F(ServiceTrustTest, AnUnknownCaFailsAndTheConfiguredOneIsTrusted) {
    QString error;
    // With the setting unset, apply succeeds and adds nothing, so the throwaway CA is unknown and
    // the activation fails.
    EXPECT_TRUE(ServiceTrust::apply(&error));  // no setting: nothing to add
    EXPECT_EQ(activate()->fails, 1);

    // A file without a certificate is refused and trusts nothing.
    qputenv(ServiceTrust::kCaFileSetting, pki.filePath(QStringLiteral("server.key")).toUtf8());
    // server.key is a PEM file but holds a key, not a certificate.
    EXPECT_FALSE(ServiceTrust::apply(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("no PEM certificate"))) << error.toStdString();
    qputenv(ServiceTrust::kCaFileSetting, pki.filePath(QStringLiteral("missing.pem")).toUtf8());
    EXPECT_FALSE(ServiceTrust::apply(&error));
    // After both refused settings the activation still fails, showing that a refused file added no
    // trust.
    EXPECT_EQ(activate()->fails, 1);

    qputenv(ServiceTrust::kCaFileSetting, pki.filePath(QStringLiteral("ca.pem")).toUtf8());
    // Only now is the CA trusted, so the same request finishes and carries the peer's body
    // unchanged.
    ASSERT_TRUE(ServiceTrust::apply(&error)) << error.toStdString();
    const std::shared_ptr<Outcome> trusted = activate();
    ASSERT_EQ(trusted->finishes, 1);
    EXPECT_EQ(trusted->notification.userInfo.value(ConnectionHandler::kReceivedData).toByteArray(),
              QByteArray(R"({"result":"ok"})"));
}

}  // namespace
