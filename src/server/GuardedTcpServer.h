#pragma once

#include <QTcpServer>
#include <QtGlobal>

#include "server/ConnectionGuard.h"

// The listening socket of the HTTP server: every connection it accepts gets a
// ConnectionGuard, and a read buffer limit (head + body limits and a little more) so that
// no request, not even one the guard could not judge, holds more memory than that.
class GuardedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    GuardedTcpServer(qint64 maxBodyBytes, qint64 maxHeadBytes, ConnectionGuard::Refusal refusal,
                     QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr handle) override;

private:
    const qint64 maxBodyBytes_;
    const qint64 maxHeadBytes_;
    const ConnectionGuard::Refusal refusal_;
};
