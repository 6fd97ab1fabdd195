#pragma once

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QString>

#include <optional>

#include "server/BackupService.h"

// The HTTP face of the backup service, on Qt HttpServer: every request goes to
// BackupService, and its answer is sent as UTF-8 JSON ("Content-Type: application/json")
// with a matching status (200 for "ok"; 400, 404, 405, 413 or 500 for "err"). Requests
// larger than the limits are refused before they are read (ConnectionGuard).
//
// Each request writes one line to the log (platform::log): time, method, action, the tag of
// sn (deviceTag), status, result with its errtype, and the time taken. The sn itself (the
// key to a device's backup), other query values and the deals' texts are never logged.
//
// Built on QAbstractHttpServer rather than QHttpServer's router: one address serves every
// action, and the stall hook needs to leave a request without an answer. Runs on the thread
// that made it, the same as the store's.
class VidiServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    // service must outlive the server; its settings give the size limits.
    explicit VidiServer(BackupService& service, QObject* parent = nullptr);

    // Starts listening on address:port (0: a free port chosen by the system). The port, or 0
    // with the reason in *error.
    quint16 start(const QHostAddress& address, quint16 port, QString* error);

    // How the log names a device: "#" and the first 12 hexadecimal digits of the SHA-256 of
    // its sn, enough to follow one device through the log without the key to its backup.
    static QString deviceTag(const QString& sn);

    // Serves HTTPS with this configuration (loadTlsFiles) from the next start() on. Every
    // connection gets the same guard and limits as plain HTTP once its handshake has begun;
    // a handshake must end within kHandshakeTimeoutMs.
    void setTls(const QSslConfiguration& configuration);
    static constexpr int kHandshakeTimeoutMs = 10000;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    QByteArray refuseOversized(const QByteArray& head);
    quint16 startTls(const QHostAddress& address, quint16 port, QString* error);

    BackupService& service_;
    std::optional<QSslConfiguration> tls_;
};
