#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

#include <chrono>

#include <sys/socket.h>

#include "support/EventLoopWait.h"

namespace testsupport {

// A connection of the test's own: sends bytes, collects what comes back, sees the close.
class RawClient {
public:
    explicit RawClient(quint16 port) {
        QObject::connect(&socket_, &QTcpSocket::readyRead,
                         [this] { received_ += socket_.readAll(); });
        socket_.connectToHost(QHostAddress::LocalHost, port);
        connected_ = socket_.waitForConnected(5000);
    }
    bool connected() const { return connected_; }
    void send(const QByteArray& bytes) {
        socket_.write(bytes);
        socket_.waitForBytesWritten(5000);
    }
    // Closes the sending half only: the client still reads.
    void finishSending() {
        socket_.flush();
        ::shutdown(int(socket_.socketDescriptor()), SHUT_WR);
    }
    bool closedByServer() const { return socket_.state() == QAbstractSocket::UnconnectedState; }
    const QByteArray& received() const { return received_; }
    bool waitForClose(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) {
        return testsupport::waitUntil([this] { return closedByServer(); }, timeout);
    }
    bool waitForAnswer() {
        return testsupport::waitUntil(
            [this] { return received_.contains("\r\n\r\n{") && received_.endsWith("}"); });
    }

    // The body of the first whole answer received, taken out of what was received; empty
    // while none is whole.
    QByteArray takeAnswer() {
        const qsizetype headEnd = received_.indexOf("\r\n\r\n");
        if (headEnd < 0) return {};
        const QByteArray head = received_.left(headEnd).toLower();
        const qsizetype at = head.indexOf("content-length:");
        if (at < 0) return {};
        const qsizetype length =
            head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
        const qsizetype end = headEnd + 4 + length;
        if (received_.size() < end) return {};
        const QByteArray body = received_.mid(headEnd + 4, length);
        received_.remove(0, end);
        return body;
    }

private:
    QTcpSocket socket_;
    QByteArray received_;
    bool connected_ = false;
};

}  // namespace testsupport
