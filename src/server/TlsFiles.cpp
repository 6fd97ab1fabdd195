/*
 * Reads a PEM certificate chain and a PEM private key, each capped at 1 MiB, and builds a Qt TLS
 * server configuration from them. The chain is read and checked before the key file is opened, so
 * a bad certificate is reported without the key file ever being read. The key is tried as RSA
 * first and then as EC.
 */
#include "server/TlsFiles.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

namespace {

// PEM files are small; anything larger is not one.
constexpr qint64 kMaxFileBytes = 1024 * 1024;

std::optional<QByteArray> readSmallFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Asking for one byte past the cap is what separates an oversized file from one of exactly 1
    // MiB: getting 1048577 bytes back means the file is larger.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes) {
        *error = QStringLiteral("%1 is larger than 1 MiB: not a PEM file").arg(path);
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::optional<QSslConfiguration> loadTlsFiles(const QString& certificateFile,
                                              const QString& keyFile, QString* error) {
    const std::optional<QByteArray> chainBytes = readSmallFile(certificateFile, error);
    if (!chainBytes) return std::nullopt;
    const QList<QSslCertificate> chain = QSslCertificate::fromData(*chainBytes, QSsl::Pem);
    if (chain.isEmpty() || chain.first().isNull()) {
        *error = QStringLiteral("%1 holds no PEM certificate").arg(certificateFile);
        return std::nullopt;
    }
    const std::optional<QByteArray> keyBytes = readSmallFile(keyFile, error);
    if (!keyBytes) return std::nullopt;
    QSslKey key;
    // The first algorithm that yields a non-null key wins, so an EC key fails the RSA attempt and
    // is then read as EC.
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec}) {
        key = QSslKey(*keyBytes, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull()) break;
    }
    if (key.isNull()) {
        *error =
            QStringLiteral("%1 holds no unencrypted RSA or EC private key in PEM").arg(keyFile);
        return std::nullopt;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients bring no certificate
    return configuration;
}
