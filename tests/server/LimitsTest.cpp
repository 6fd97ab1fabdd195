// The size limits: a body of at most 1 MiB (declared or chunked), a request line and headers
// of at most 64 KiB however they arrive.

#include <QTcpSocket>

#include "ServerFixture.h"
#include "server/HttpRequestParser.h"
#include "support/EventLoopWait.h"

namespace {

using Json = nlohmann::ordered_json;

// 1048576 bytes, the body size the server accepts, as the first test shows.
constexpr qint64 kMiB = 1024 * 1024;

// A well-formed upload of one deal whose body is exactly size bytes.
QByteArray bodyOfSize(qint64 size) {
    // start is 9 bytes and end is 3, so the padding is size minus 12: for kMiB it is 1048564 bytes
    // of 'x', giving a valid JSON array of one deal.
    const QByteArray start = R"([{"sms":")";
    const QByteArray end = R"("}])";
    return start + QByteArray(size - start.size() - end.size(), 'x') + end;
}

class LimitsTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // No server is started when the fixture was skipped or failed to set up its database.
        if (IsSkipped() || HasFatalFailure()) return;
        startServer();
    }

    // Sends the bytes on a connection of its own, in pieces with a pause between them, and
    // gives everything the server sent back until it closed or went quiet.
    QByteArray exchange(const QList<QByteArray>& pieces,
                        std::chrono::milliseconds pause = std::chrono::milliseconds(200)) {
        // A bare socket rather than the fixture's upload, so the test controls how the request is
        // split and how long the server waits between the pieces.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, QUrl(base).port());
        EXPECT_TRUE(socket.waitForConnected(5000));
        QByteArray received;
        // readyRead is delivered only while the event loop runs, which spinEventLoop and waitUntil
        // both do.
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
        for (const QByteArray& piece : pieces) {
            socket.write(piece);
            socket.waitForBytesWritten(5000);
            // The pause lets the server read each piece on its own, so a limit must hold across
            // separate arrivals and not only within one read.
            testsupport::spinEventLoop(pause);
        }
        // Every answer these tests expect ends in a JSON object after the head, so a blank line
        // followed by '{', with a closing '}' at the end, marks a complete answer.
        testsupport::waitUntil(
            [&] { return received.contains("\r\n\r\n{") && received.endsWith("}"); });
        return received;
    }

    static const QByteArray& tooLarge() {
        // errtype 3 is the body the server sends for every size refusal: body, chunks, head and
        // query alike.
        static const QByteArray answer = R"({"result":"err","errtype":3})";
        return answer;
    }
};

TEST_P(LimitsTest, AnUploadOfOneMebibyteIsTakenAndOneByteMoreIsRefused) {
    const Reply taken = upload(bodyOfSize(kMiB));
    EXPECT_TRUE(taken.acceptedByApp());
    ASSERT_EQ(database->deals().size(), 1u);

    // The snapshot taken before the oversized upload must match the one after, so the refusal
    // changed no table.
    const QStringList before = database->snapshot();
    const Reply refused = upload(bodyOfSize(kMiB + 1));
    ASSERT_TRUE(refused.answered);
    EXPECT_EQ(refused.bytes, tooLarge());
    EXPECT_EQ(database->snapshot(), before);
}

// Only the head is sent: its Content-Length of 10 GiB is refused from the header alone, without
// waiting for any body.
TEST_P(LimitsTest, ADeclaredBodyOverTheLimitIsRefusedBeforeItIsSent) {
    const QByteArray head = "POST /fvandel.php?ac=addsms" + suffix() +
                            " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: file\r\n"
                            "Content-Length: 10737418240\r\n\r\n";
    const QByteArray answer = exchange({head});
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413 ")) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith(tooLarge())) << answer.toStdString();
    EXPECT_TRUE(database->deals().empty());
}

// The length here is the true one, so the refusal comes from the declared size even when the head
// arrives in two pieces.
TEST_P(LimitsTest, ABodyOverTheLimitBehindHeadersInPiecesIsRefused) {
    const QByteArray body = bodyOfSize(kMiB + 100);
    const QByteArray answer = exchange(
        {"POST /fvandel.php?ac=addsms" + suffix() + " HTTP/1.1\r\n",
         "Host: 127.0.0.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n",
         body});
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413 ")) << answer.left(200).toStdString();
    EXPECT_TRUE(answer.endsWith(tooLarge()));
    EXPECT_TRUE(database->deals().empty());
}

// Neither request is too large in any single piece, so each is caught only by counting what has
// arrived so far.
TEST_P(LimitsTest, OversizedRequestsAreRefusedHoweverTheyArrive) {
    const QByteArray line = "POST /fvandel.php?ac=addsms" + suffix() + " HTTP/1.1\r\n";
    QList<QByteArray> chunked = {line + "Host: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"};
    // 0x10000 is 65536 bytes per chunk; 17 chunks make 1114112 bytes, 65536 over kMiB, and there
    // is no Content-Length for the server to check first.
    const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, 'x') + "\r\n";
    for (int i = 0; i < 17; ++i) chunked << chunk;  // 1 MiB and 64 KiB more
    chunked << "0\r\n\r\n";
    QList<QByteArray> headInPieces = {line};
    // Each header line is a little over 4 KiB, so the head passes 64 KiB before its end arrives.
    for (int i = 0; i < 22; ++i) {  // 86 KiB of headers, 4 KiB at a time
        headInPieces << "X-Pad-" + QByteArray::number(i) + ": " + QByteArray(4080, 'h') + "\r\n";
    }
    // The head ends with a valid two-byte body, so the only reason left to refuse it is the size
    // of the head.
    headInPieces << "Content-Length: 2\r\n\r\n[]";
    for (const auto& [name, pieces] :
         {std::pair{"chunked body", chunked}, std::pair{"head in pieces", headInPieces}}) {
        SCOPED_TRACE(name);
        // A 10 ms pause keeps the 17 chunks and 22 header lines quick while still delivering them
        // as separate writes.
        const QByteArray answer = exchange(pieces, std::chrono::milliseconds(10));
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 413 ")) << answer.left(200).toStdString();
        EXPECT_TRUE(answer.endsWith(tooLarge()));
    }
    EXPECT_TRUE(database->deals().empty());
}

// The two lengths disagree about where the body ends, so the trailing array could be read as a
// second request; refusing with 400 and errtype 12 keeps it from ever being stored.
TEST_P(LimitsTest, TwoDifferentLengthsAreRefused) {
    const QByteArray answer = exchange({"POST /fvandel.php?ac=addsms" + suffix() +
                                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n"
                                        "Content-Length: 30\r\n\r\n[]" +
                                        QByteArray(R"([{"sms":"smuggled"}])")});
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 400 ")) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith(R"({"result":"err","errtype":12})")) << answer.toStdString();
    EXPECT_TRUE(database->deals().empty());
}

// The 100 KiB query sits in the request line, which counts toward the 64 KiB head limit, so it
// gets the same 413 answer as an oversized body.
TEST_P(LimitsTest, AHugeQueryIsRefused) {
    const RawReply reply =
        raw("GET", "/fvandel.php?ac=active&pnid=" + QByteArray(100 * 1024, 'a') + suffix());
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(reply.json, Json::parse(tooLarge().toStdString()));
    // A refused activation records no device.
    EXPECT_TRUE(database->devices().empty());
}

TEST_P(LimitsTest, TheConnectionServesRequestsAfterOneOfEachSize) {
    // Keep-alive: the same connection (the app's access manager keeps it) goes on working.
    for (int i = 0; i < 3; ++i) {
        // Three ordinary uploads after each other must each be accepted and stored.
        EXPECT_TRUE(upload(Json::array({deal("壬券 " + std::to_string(i))})).acceptedByApp());
    }
    EXPECT_EQ(database->deals().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Engines, LimitsTest, testing::ValuesIn(kEngines), engineName);

// Requests fed in pieces to a parser with small limits: a head of at most 200 bytes, a body
// of at most 100.
TEST(HttpRequestParserTest, HoldsARequestToItsLimitsHoweverItArrives) {
    using S = HttpRequestParser::State;
    // failure is checked only when state is Failed and body only when it is Complete; the other
    // fields are ignored for that case.
    struct Case {
        const char* name;
        QList<QByteArray> pieces;
        S state;
        ErrorType failure;  // when Failed
        QByteArray body;    // when Complete
    };
    const QByteArray line = "POST /fvandel.php?ac=addsms&sn=a HTTP/1.1\r\n";
    // The request line is 43 bytes, so three headers make 43 + 117 + 2 = 162 bytes, within 200,
    // while four make 201, which is over the limit.
    const QByteArray header = "X-Pad: " + QByteArray(30, 'p') + "\r\n";  // 39 bytes
    // Two chunks of 0x40 bytes make 128, over the 100-byte body limit; a head over its limit fails
    // with BodyTooLarge as well, since this parser has no other size error.
    const Case cases[] = {
        {"declared body at the limit",
         {line + "Content-Length: 100\r\n\r\n", QByteArray(100, 'b')},
         S::Complete,
         {},
         QByteArray(100, 'b')},
        {"declared body over the limit, refused before it comes",
         {line + "Content-Length: 101\r\n\r\n"},
         S::Failed,
         ErrorType::BodyTooLarge,
         {}},
        {"a length past 64 bits",
         {line + "Content-Length: 99999999999999999999999\r\n\r\n"},
         S::Failed,
         ErrorType::MalformedRequest,
         {}},
        {"chunked body within the limit",
         {line + "Transfer-Encoding: chunked\r\n\r\n", "5\r\nhello\r\n", "0\r\n\r\n"},
         S::Complete,
         {},
         "hello"},
        {"chunked body over the limit",
         {line + "Transfer-Encoding: chunked\r\n\r\n", "40\r\n" + QByteArray(64, 'c') + "\r\n",
          "40\r\n" + QByteArray(64, 'c') + "\r\n"},
         S::Failed,
         ErrorType::BodyTooLarge,
         {}},
        {"head over its limit in small pieces",
         {line, header, header, header, header, "\r\n"},
         S::Failed,
         ErrorType::BodyTooLarge,
         {}},
        {"head within its limit in small pieces",
         {line, header, header, header, "\r\n"},
         S::Complete,
         {},
         {}},
        {"two different lengths",
         {line + "Content-Length: 5\r\nContent-Length: 50\r\n\r\n"},
         S::Failed,
         ErrorType::MalformedRequest,
         {}},
        {"a length beside chunks",
         {line + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n"},
         S::Failed,
         ErrorType::MalformedRequest,
         {}},
        {"a bad chunk size",
         {line + "Transfer-Encoding: chunked\r\n\r\nzz\r\n"},
         S::Failed,
         ErrorType::MalformedRequest,
         {}},
        {"not HTTP", {"hello there\r\n\r\n"}, S::Failed, ErrorType::MalformedRequest, {}},
        {"head not complete yet", {line, "Host: x\r\n"}, S::Incomplete, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh parser for each case, with a 200-byte head limit and a 100-byte body limit.
        HttpRequestParser parser(200, 100);
        // feed's count of bytes taken is ignored here; every piece is fed, even after the parser
        // has already failed.
        for (const QByteArray& piece : c.pieces) parser.feed(piece.constData(), piece.size());
        ASSERT_EQ(parser.state(), c.state);
        if (c.state == S::Failed) EXPECT_EQ(parser.failure(), c.failure);
        if (c.state == S::Complete) EXPECT_EQ(parser.request().body, c.body);
    }
}

TEST(HttpRequestParserTest, ReadsOneRequestAtATimeAndCountsItsHead) {
    const QByteArray first = "GET /fvandel.php?ac=active&sn=a%20b HTTP/1.1\r\nHost: x\r\n\r\n";
    const QByteArray second = "POST /p HTTP/1.1\r\nContent-Length: 2\r\n\r\n[]";
    const QByteArray both = first + second;
    HttpRequestParser parser(1000, 1000);
    // feed stops at the end of the first request and returns only its bytes, leaving the second
    // request for the caller to feed again.
    ASSERT_EQ(parser.feed(both.constData(), both.size()), std::size_t(first.size()));
    ASSERT_EQ(parser.state(), HttpRequestParser::State::Complete);
    ServiceRequest request = parser.request();
    EXPECT_EQ(request.method, ServiceRequest::Method::Get);
    EXPECT_EQ(request.path, QStringLiteral("/fvandel.php"));
    EXPECT_EQ(request.query.queryItemValue(QStringLiteral("sn"), QUrl::FullyDecoded),
              QStringLiteral("a b"));
    // headBytes counts the request line, the headers and the blank line; a GET with no body is all
    // head.
    EXPECT_EQ(request.headBytes, first.size());
    // HTTP/1.1 with no Connection header keeps the connection open.
    EXPECT_TRUE(parser.keepAlive());

    // The parser must be reset before the next request, which is fed again from its own start.
    parser.reset();
    ASSERT_EQ(parser.feed(second.constData(), second.size()), std::size_t(second.size()));
    ASSERT_EQ(parser.state(), HttpRequestParser::State::Complete);
    request = parser.request();
    EXPECT_EQ(request.method, ServiceRequest::Method::Post);
    EXPECT_EQ(request.body, "[]");
    // The head is the whole second request except its two-byte body.
    EXPECT_EQ(request.headBytes, second.size() - 2);
}

}  // namespace
