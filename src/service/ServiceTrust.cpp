/*
 * Reads the PEM file named by VIDI_CA_FILE, adds its certificates to the application's default TLS
 * configuration and drops the shared access manager's cached connections. With no setting it
 * returns at once and changes nothing.
 */
#include "service/ServiceTrust.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslConfiguration>

#include "platform/Settings.h"
#include "service/ConnectionHandler.h"

namespace {

// A bundle of a few hundred certificates is well under this.
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

}  // namespace

bool ServiceTrust::apply(QString* error) {
    const QString path = platform::Settings::value(QString::fromLatin1(kCaFileSetting));
    if (path.isEmpty()) return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // Reading one byte past the limit tells a file of exactly 4 MiB from a larger one; a larger
    // file is reported as holding no certificate.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    const QList<QSslCertificate> certificates = bytes.size() > kMaxFileBytes
                                                    ? QList<QSslCertificate>()
                                                    : QSslCertificate::fromData(bytes, QSsl::Pem);
    if (certificates.isEmpty()) {
        *error = QStringLiteral("%1 holds no PEM certificate").arg(path);
        return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
    // Connections kept open keep the trust they were made with.
    ConnectionHandler::networkAccessManager().clearConnectionCache();
    return true;
}
