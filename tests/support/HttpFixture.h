#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>

#include <chrono>
#include <functional>
#include <optional>

class QTcpSocket;

namespace testsupport {

// One HTTP request exactly as it arrived.
struct RecordedRequest {
    QByteArray method;                             // "GET", "POST", ...
    QByteArray target;                             // path with query, as sent
    QList<QPair<QByteArray, QByteArray>> headers;  // in arrival order, names as sent
    QByteArray body;                               // Content-Length bytes, unchanged

    // The value of the first header of that name (any case); null when absent.
    std::optional<QByteArray> header(const QByteArray& name) const;
    // How many headers of that name (any case) arrived.
    int headerCount(const QByteArray& name) const;
};

// What the fixture does with one request.
struct FixtureReply {
    enum class Kind { Answer, Close, Silent, Endless };
    Kind kind = Kind::Answer;
    QByteArray bytes;  // the whole response, for Answer; the head, for Endless
    QByteArray piece = {};                    // for Endless: sent again and again
    std::chrono::milliseconds every = {};     // for Endless: pause between pieces

    // A complete response with the status, the content type and a Content-Length.
    static FixtureReply answer(const QByteArray& body, int status = 200,
                               const QByteArray& contentType = "application/json");
    // Exactly these bytes, then the connection is closed.
    static FixtureReply raw(const QByteArray& bytes);
    // The connection is closed without a byte of answer.
    static FixtureReply close();
    // Nothing is sent and the connection stays open (see HttpFixture::answerLater).
    static FixtureReply silent();
    // A 200 head without a length, then `piece` every `every` until the client goes away:
    // a peer whose answer never ends. With no pause it sends as fast as the client reads.
    static FixtureReply endless(const QByteArray& piece, std::chrono::milliseconds every = {});
};

// The backup service as far as uploads go: a body over bodyLimit bytes gets 413 with errtype
// 3, a body holding `poison` gets 400 with errtype 6 (a bad deal), and any other JSON array
// is acknowledged with one new id per element ("1", "2", ... counting over all uploads).
// Other requests get {"result":"ok"}. For the fixture's setScript.
std::function<FixtureReply(const RecordedRequest&)> uploadService(qint64 bodyLimit,
                                                                  const QByteArray& poison = {});

// An HTTP/1.1 peer on 127.0.0.1 at a free port, for tests. It records every request and
// answers it as its script says; every answer closes its connection. Built on QTcpServer
// with a small request reader (request line, headers, Content-Length body) so that what is
// recorded is byte for byte what the client sent, and so that closing or staying silent is
// fully in the test's hands. Runs on the test's event loop.
class HttpFixture : public QObject {
    Q_OBJECT
public:
    using Script = std::function<FixtureReply(const RecordedRequest& request)>;

    HttpFixture();
    ~HttpFixture() override;

    bool isListening() const { return server_.isListening(); }
    quint16 port() const { return server_.serverPort(); }
    // "http://127.0.0.1:<port>"
    QString baseAddress() const;

    // Decides the reply to each request; the default answers 200 with an empty body.
    void setScript(Script script);
    // Gives every request the same reply.
    void replyToAll(const FixtureReply& reply);

    const QList<RecordedRequest>& requests() const { return requests_; }

    // Sends a reply now to request `index`, which the script left silent; false when that
    // request is not waiting (answered, or its client gone).
    bool answerLater(int index, const FixtureReply& reply);

    // A port on 127.0.0.1 that nothing listens on (it was free a moment ago).
    static quint16 closedPort();

Q_SIGNALS:
    void requestReceived(int index);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void act(QTcpSocket* socket, const FixtureReply& reply);
    void sendEndlessly(QTcpSocket* socket, const FixtureReply& reply);

    QTcpServer server_;
    Script script_;
    QList<RecordedRequest> requests_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QHash<int, QPointer<QTcpSocket>> waiting_;
    // Above this many unsent bytes an endless answer waits for the client to read.
    static constexpr qint64 kEndlessBacklog = 256 * 1024;
};

}  // namespace testsupport
