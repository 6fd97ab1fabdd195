#pragma once

#include <QString>
#include <QTemporaryDir>

// A throwaway certificate authority and a server certificate it signed for 127.0.0.1 and
// localhost, made by the openssl command in a temporary folder (EC P-256 keys: quick to
// make and to handshake with). Also the odd files a server must refuse: a key of another
// pair and a key behind a passphrase.
class TestPki {
public:
    // Makes the files; error() says what went wrong when it is not empty.
    TestPki();

    const QString& error() const { return error_; }

    QString path(const char* name) const { return folder_.filePath(QString::fromLatin1(name)); }
    QString caCertificate() const { return path("ca.pem"); }
    QString serverCertificate() const { return path("server.pem"); }
    QString serverKey() const { return path("server.key"); }
    QString otherKey() const { return path("other.key"); }
    QString lockedKey() const { return path("locked.key"); }  // passphrase "secret"

private:
    bool openssl(const QStringList& arguments);

    QTemporaryDir folder_;
    QString error_;
};
