#pragma once

#include <QByteArray>
#include <QObject>
#include <QtGlobal>

#include <functional>

class QTcpSocket;

// Looks at the start of each request on one connection before the HTTP server reads it, and
// refuses a request whose declared body ("Content-Length") is over the limit, or whose
// request line and headers run past their limit, without reading it: the refusal is sent at
// once, the HTTP server never sees the request, the rest of the upload is read and dropped
// for a moment so that the client gets to read the answer, and the connection is closed.
//
// Qt HttpServer (6.4) reads a whole request into memory before it hands it on, and knows no
// limit. The guard is connected to readyRead before the HTTP server's own handler, so it
// runs first. A request it cannot judge this way (headers that arrive in pieces, a chunked
// body) is still held to the socket's read buffer limit (GuardedTcpServer) and its body's
// size is checked again once it is read.
class ConnectionGuard : public QObject {
    Q_OBJECT
public:
    // Gives the whole HTTP response that refuses the request whose head (request line and
    // headers, possibly cut short) is given.
    using Refusal = std::function<QByteArray(const QByteArray& head)>;

    // Becomes a child of socket and watches it.
    ConnectionGuard(QTcpSocket* socket, qint64 maxBodyBytes, qint64 maxHeadBytes, Refusal refusal);

    // What the guard makes of the first bytes of a request (at most maxHeadBytes + 4 of
    // them): Refuse when the head is complete and declares a body over maxBodyBytes, or when
    // it is not complete within maxHeadBytes; Wait when it is not complete yet; else Pass.
    enum class Verdict { Pass, Wait, Refuse };
    static Verdict judge(const QByteArray& start, qint64 maxBodyBytes, qint64 maxHeadBytes);

    // The largest "Content-Length" value among the head's headers; -1 when there is none.
    static qint64 declaredLength(const QByteArray& head);

private:
    void inspect();
    void refuse(const QByteArray& head);
    void discardInput();
    void closeWhenWritten();

    QTcpSocket* const socket_;
    const qint64 maxBodyBytes_;
    const qint64 maxHeadBytes_;
    const Refusal refusal_;
    bool refused_ = false;
};
