#include "server/ConnectionGuard.h"

#include <QList>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <limits>

#include <sys/socket.h>

namespace {

// How long a refused upload is read and dropped before the connection is cut, so that the
// client sees the answer rather than a reset.
constexpr int kLingerMs = 2000;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

ConnectionGuard::ConnectionGuard(QTcpSocket* socket, qint64 maxBodyBytes, qint64 maxHeadBytes,
                                 Refusal refusal)
    : QObject(socket),
      socket_(socket),
      maxBodyBytes_(maxBodyBytes),
      maxHeadBytes_(maxHeadBytes),
      refusal_(std::move(refusal)) {
    connect(socket_, &QIODevice::readyRead, this, &ConnectionGuard::inspect);
}

qint64 ConnectionGuard::declaredLength(const QByteArray& head) {
    qint64 length = -1;
    const QList<QByteArray> lines = head.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed().toLower() != "content-length") continue;
        const QByteArray value = line.mid(colon + 1).trimmed();
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        if (ok) {
            length = qMax(length, number);
        } else if (!value.isEmpty() && std::all_of(value.cbegin(), value.cend(), isDigit)) {
            length = std::numeric_limits<qint64>::max();  // more digits than 64 bits hold
        }
        // Anything else is not a length; the HTTP server refuses such a request itself.
    }
    return length;
}

void ConnectionGuard::inspect() {
    // While the HTTP server is inside a request it has its own transaction on the socket: the
    // bytes now arriving continue a request whose start was already looked at.
    if (refused_ || socket_->isTransactionStarted()) return;
    const QByteArray start = socket_->peek(maxHeadBytes_ + 4);
    if (judge(start, maxBodyBytes_, maxHeadBytes_) == Verdict::Refuse) {
        const qsizetype end = start.indexOf("\r\n\r\n");
        refuse(start.left(end < 0 ? maxHeadBytes_ : end));
    }
}

ConnectionGuard::Verdict ConnectionGuard::judge(const QByteArray& start, qint64 maxBodyBytes,
                                                qint64 maxHeadBytes) {
    const qsizetype end = start.indexOf("\r\n\r\n");
    if (end < 0) return start.size() > maxHeadBytes ? Verdict::Refuse : Verdict::Wait;
    if (end > maxHeadBytes) return Verdict::Refuse;
    return declaredLength(start.left(end)) > maxBodyBytes ? Verdict::Refuse : Verdict::Pass;
}

void ConnectionGuard::refuse(const QByteArray& head) {
    refused_ = true;
    // The HTTP server's handler, connected after this one, is not called for this signal
    // any more either.
    QObject::disconnect(socket_, &QIODevice::readyRead, nullptr, nullptr);
    connect(socket_, &QIODevice::readyRead, this, &ConnectionGuard::discardInput);
    connect(socket_, &QIODevice::bytesWritten, this, &ConnectionGuard::closeWhenWritten);
    socket_->write(refusal_(head));
    discardInput();
    QTimer::singleShot(kLingerMs, socket_, &QAbstractSocket::abort);
}

void ConnectionGuard::discardInput() {
    socket_->skip(socket_->bytesAvailable());
}

void ConnectionGuard::closeWhenWritten() {
    if (socket_->bytesToWrite() > 0) return;
    // Only the sending half: closing the socket while the client still uploads would answer
    // its next bytes with a reset, which can destroy the answer before the client reads it.
    ::shutdown(int(socket_->socketDescriptor()), SHUT_WR);
}
