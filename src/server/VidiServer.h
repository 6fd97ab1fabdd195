#pragma once

#include <QHostAddress>
#include <QString>

#include <memory>
#include <vector>

#include "server/BackupService.h"
#include "server/CommitQueue.h"
#include "server/HttpWorker.h"

class TlsContext;

// The HTTP face of the backup service: one listening socket and a few HttpWorker threads
// behind it, speaking plain HTTP or, given a TlsContext, HTTPS. Each request goes to
// BackupService; writes are committed in groups by the CommitQueue, and every answer is sent
// as UTF-8 JSON ("Content-Type: application/json") with a matching status (200 for "ok";
// 400, 404, 405, 408, 413, 500 or 503 for "err") only once it is final. The limits and
// time-outs are the service's settings (ServiceSettings).
//
// Each request writes one line to the log (platform::log): time, method, action, the tag of
// sn (deviceTag), status, result with its errtype, and the time taken. The sn itself (the
// key to a device's backup), other query values and the deals' texts are never logged.
class VidiServer {
public:
    // service, queue and tls (when given) must outlive the server.
    VidiServer(const BackupService& service, CommitQueue& queue, const TlsContext* tls = nullptr);
    // Stops the workers, waits for the writes under way, and closes every connection.
    ~VidiServer();
    VidiServer(const VidiServer&) = delete;
    VidiServer& operator=(const VidiServer&) = delete;

    // Starts listening on address:port (0: a free port chosen by the system) and starts the
    // workers. The port, or 0 with the reason in *error.
    quint16 start(const QHostAddress& address, quint16 port, QString* error);

    // The most connections the server holds open at once: the setting, lowered to what the
    // process's descriptor limit leaves room for.
    int maxConnections() const { return shared_.maxConnections; }

    // How the log names a device: "#" and the first 12 hexadecimal digits of the SHA-256 of
    // its sn, enough to follow one device through the log without the key to its backup.
    static QString deviceTag(const QString& sn);

private:
    CommitQueue& queue_;
    HttpWorker::Shared shared_;
    std::vector<std::unique_ptr<HttpWorker>> workers_;
};
