#include "server/GuardedTcpServer.h"

#include <QTcpSocket>

GuardedTcpServer::GuardedTcpServer(qint64 maxBodyBytes, qint64 maxHeadBytes,
                                   ConnectionGuard::Refusal refusal, QObject* parent)
    : QTcpServer(parent),
      maxBodyBytes_(maxBodyBytes),
      maxHeadBytes_(maxHeadBytes),
      refusal_(std::move(refusal)) {}

void GuardedTcpServer::incomingConnection(qintptr handle) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    // The HTTP server keeps a request's bytes in the socket's buffer until the request is
    // complete, so this bounds a request's memory.
    socket->setReadBufferSize(maxHeadBytes_ + maxBodyBytes_ + 4096);
    // Made before the HTTP server hears of the socket, so the guard's handler runs first.
    new ConnectionGuard(socket, maxBodyBytes_, maxHeadBytes_, refusal_);
    addPendingConnection(socket);
}
