/*
 * Runs a loopback HTTP server on a free local port that records each request and answers it as a
 * script decides. onNewConnection gives each socket a buffer. onReadyRead gathers bytes until
 * takeRequest has a whole request (the head plus a Content-Length body), records it, and asks the
 * script for a FixtureReply. That reply is written before the connection closes, or the socket is
 * aborted, or a stream of pieces is sent on a timer; a Silent reply is instead parked in waiting_
 * under the request's index until answerLater answers it. uploadService is a ready-made script
 * that acts like the upload endpoint.
 */
#include "HttpFixture.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace testsupport {

namespace {

// Only the listed codes get their usual phrase; any other code gets the generic word Status.
QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 413:
            return "Content Too Large";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// Reads one complete request from the front of buffer; null while it is incomplete.
std::optional<RecordedRequest> takeRequest(QByteArray& buffer) {
    // The head ends at the first blank line, and nothing is parsed until that line arrives.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) return std::nullopt;
    // Lines are split on LF alone. The CR left at the end is chopped from header lines and trimmed
    // from the request line.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    RecordedRequest request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r')) line.chop(1);
        const qsizetype colon = line.indexOf(':');
        // Lines with no colon, or with a colon first, are skipped.
        if (colon <= 0) continue;
        request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    // With no Content-Length the body is empty. For example, a head ending at offset 100 with a
    // length of 12 needs 116 buffered bytes before anything is returned.
    const qsizetype length = request.header("Content-Length").value_or("0").toLongLong();
    const qsizetype bodyStart = headEnd + 4;
    if (buffer.size() < bodyStart + length) return std::nullopt;
    request.body = buffer.mid(bodyStart, length);
    // Only this request's bytes are removed, so any bytes after it stay in the buffer.
    buffer.remove(0, bodyStart + length);
    return request;
}

}  // namespace

// Names match case-insensitively, and with duplicates the first one wins.
std::optional<QByteArray> RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return std::nullopt;
}

int RecordedRequest::headerCount(const QByteArray& name) const {
    int count = 0;
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) ++count;
    }
    return count;
}

// Content-Length counts the body's bytes, and Connection: close tells the client not to reuse the
// socket.
FixtureReply FixtureReply::answer(const QByteArray& body, int status,
                                  const QByteArray& contentType) {
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
                       "\r\nContent-Type: " + contentType +
                       "\r\nContent-Length: " + QByteArray::number(body.size()) +
                       "\r\nConnection: close\r\n\r\n" + body;
    return {Kind::Answer, bytes};
}

FixtureReply FixtureReply::raw(const QByteArray& bytes) {
    return {Kind::Answer, bytes};
}

FixtureReply FixtureReply::close() {
    return {Kind::Close, {}};
}

FixtureReply FixtureReply::silent() {
    return {Kind::Silent, {}};
}

// The head has no Content-Length, and after it piece is sent every interval, so the body never
// ends.
FixtureReply FixtureReply::endless(const QByteArray& piece, std::chrono::milliseconds every) {
    return {Kind::Endless,
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n",
            piece, every};
}

std::function<FixtureReply(const RecordedRequest&)> uploadService(qint64 bodyLimit,
                                                                  const QByteArray& poison) {
    // The counter is shared by every call of the returned script, so ids keep rising across
    // requests: uploads of 2 deals and then 1 deal get ids 1 and 2, then 3.
    auto lastId = std::make_shared<int>(0);
    return [bodyLimit, poison, lastId](const RecordedRequest& request) {
        if (request.method != "POST") return FixtureReply::answer(R"({"result":"ok"})");
        // The checks run in order: size limit, then poison, then whether the body is a JSON array.
        // Only a POST that passes all three gets one id per deal.
        if (request.body.size() > bodyLimit) {
            return FixtureReply::answer(R"({"result":"err","errtype":3})", 413);
        }
        if (!poison.isEmpty() && request.body.contains(poison)) {
            return FixtureReply::answer(R"({"result":"err","errtype":6})", 400);
        }
        const QJsonDocument deals = QJsonDocument::fromJson(request.body);
        if (!deals.isArray()) return FixtureReply::answer(R"({"result":"err","errtype":5})", 400);
        QByteArray ids;
        for (qsizetype i = 0; i < deals.array().size(); ++i) {
            if (!ids.isEmpty()) ids += ',';
            ids += R"({"id":")" + QByteArray::number(++*lastId) + R"("})";
        }
        return FixtureReply::answer(R"({"result":"ok","ids":[)" + ids + "]}");
    };
}

HttpFixture::HttpFixture()
    : script_([](const RecordedRequest&) { return FixtureReply::answer(QByteArray()); }) {
    connect(&server_, &QTcpServer::newConnection, this, &HttpFixture::onNewConnection);
    // Port 0 lets the system pick a free port.
    server_.listen(QHostAddress::LocalHost, 0);
}

HttpFixture::~HttpFixture() = default;

QString HttpFixture::baseAddress() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void HttpFixture::setScript(Script script) {
    script_ = std::move(script);
}

void HttpFixture::replyToAll(const FixtureReply& reply) {
    script_ = [reply](const RecordedRequest&) { return reply; };
}

bool HttpFixture::answerLater(int index, const FixtureReply& reply) {
    // take removes the socket, so a second answerLater for the same index returns false.
    const QPointer<QTcpSocket> socket = waiting_.take(index);
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) return false;
    act(socket, reply);
    return true;
}

// Returns a port the system just handed out and released, with nothing listening on it.
quint16 HttpFixture::closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void HttpFixture::onNewConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // The socket is parented to the fixture, so any socket still open is deleted along with
        // it.
        socket->setParent(this);
        buffers_.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            buffers_.remove(socket);
            socket->deleteLater();
        });
    }
}

void HttpFixture::onReadyRead(QTcpSocket* socket) {
    // A socket whose request was already taken has no buffer, so its later bytes are ignored.
    if (!buffers_.contains(socket)) return;
    QByteArray& buffer = buffers_[socket];
    buffer.append(socket->readAll());
    std::optional<RecordedRequest> request = takeRequest(buffer);
    if (!request) return;
    // One request per connection: every reply closes it, so later bytes are not read.
    buffers_.remove(socket);
    requests_.append(*request);
    const int index = int(requests_.size()) - 1;
    // The script sees the stored copy of the request.
    const FixtureReply reply = script_(requests_.last());
    if (reply.kind == FixtureReply::Kind::Silent) {
        waiting_.insert(index, socket);
    } else {
        act(socket, reply);
    }
    // The signal is emitted after the reply was acted on or parked.
    Q_EMIT requestReceived(index);
}

void HttpFixture::act(QTcpSocket* socket, const FixtureReply& reply) {
    if (reply.kind == FixtureReply::Kind::Close) {
        // abort drops the connection without sending anything.
        socket->abort();
        return;
    }
    if (reply.kind == FixtureReply::Kind::Endless) {
        sendEndlessly(socket, reply);
        return;
    }
    socket->write(reply.bytes);
    socket->disconnectFromHost();  // after the bytes have gone out
}

}  // namespace testsupport

namespace testsupport {

void HttpFixture::sendEndlessly(QTcpSocket* socket, const FixtureReply& reply) {
    socket->write(reply.bytes);
    auto* timer = new QTimer(socket);  // goes with the connection
    const QPointer<QTcpSocket> guarded(socket);
    connect(timer, &QTimer::timeout, socket, [guarded, piece = reply.piece] {
        // kEndlessBacklog caps the unsent bytes, so a client that stops reading does not make the
        // buffer grow without limit.
        if (guarded && guarded->bytesToWrite() < kEndlessBacklog) guarded->write(piece);
    });
    timer->start(reply.every);
}

}  // namespace testsupport
