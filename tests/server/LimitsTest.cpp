// The size limits: a body of at most 1 MiB, a request line and headers of at most 64 KiB.

#include <QTcpSocket>

#include "ServerFixture.h"
#include "server/ConnectionGuard.h"
#include "support/EventLoopWait.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr qint64 kMiB = 1024 * 1024;

// A well-formed upload of one deal whose body is exactly size bytes.
QByteArray bodyOfSize(qint64 size) {
    const QByteArray start = R"([{"sms":")";
    const QByteArray end = R"("}])";
    return start + QByteArray(size - start.size() - end.size(), 'x') + end;
}

class LimitsTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        startServer();
    }

    // Sends the bytes on a connection of its own, in pieces with a pause between them, and
    // gives everything the server sent back until it closed or went quiet.
    QByteArray exchange(const QList<QByteArray>& pieces) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, QUrl(base).port());
        EXPECT_TRUE(socket.waitForConnected(5000));
        QByteArray received;
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
        for (const QByteArray& piece : pieces) {
            socket.write(piece);
            testsupport::spinEventLoop(std::chrono::milliseconds(200));
        }
        testsupport::waitUntil(
            [&] { return received.contains("\r\n\r\n{") && received.endsWith("}"); });
        return received;
    }

    static const QByteArray& tooLarge() {
        static const QByteArray answer = R"({"result":"err","errtype":3})";
        return answer;
    }
};

TEST_P(LimitsTest, AnUploadOfOneMebibyteIsTakenAndOneByteMoreIsRefused) {
    const Reply taken = upload(bodyOfSize(kMiB));
    EXPECT_TRUE(taken.acceptedByApp());
    ASSERT_EQ(database->deals().size(), 1u);

    const QStringList before = database->snapshot();
    const Reply refused = upload(bodyOfSize(kMiB + 1));
    ASSERT_TRUE(refused.answered);
    EXPECT_EQ(refused.bytes, tooLarge());
    EXPECT_EQ(database->snapshot(), before);
}

TEST_P(LimitsTest, ADeclaredBodyOverTheLimitIsRefusedBeforeItIsSent) {
    const QByteArray head = "POST /fvandel.php?ac=addsms" + suffix() +
                            " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: file\r\n"
                            "Content-Length: 10737418240\r\n\r\n";
    const QByteArray answer = exchange({head});
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413 ")) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith(tooLarge())) << answer.toStdString();
    EXPECT_TRUE(database->deals().empty());
}

TEST_P(LimitsTest, ABodyOverTheLimitBehindHeadersInPiecesIsRefusedOnceRead) {
    // The guard cannot see the length before the HTTP server has begun the request; the
    // service checks the body it is handed.
    const QByteArray body = bodyOfSize(kMiB + 100);
    const QByteArray answer = exchange(
        {"POST /fvandel.php?ac=addsms" + suffix() + " HTTP/1.1\r\n",
         "Host: 127.0.0.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n",
         body});
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413 ")) << answer.left(200).toStdString();
    EXPECT_TRUE(answer.endsWith(tooLarge()));
    EXPECT_TRUE(database->deals().empty());
}

TEST_P(LimitsTest, AHugeQueryIsRefused) {
    const RawReply reply =
        raw("GET", "/fvandel.php?ac=active&pnid=" + QByteArray(100 * 1024, 'a') + suffix());
    EXPECT_EQ(reply.status, 413);
    EXPECT_EQ(reply.json, Json::parse(tooLarge().toStdString()));
    EXPECT_TRUE(database->devices().empty());
}

TEST_P(LimitsTest, TheConnectionServesRequestsAfterOneOfEachSize) {
    // Keep-alive: the same connection (the app's access manager keeps it) goes on working.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(upload(Json::array({deal("壬券 " + std::to_string(i))})).acceptedByApp());
    }
    EXPECT_EQ(database->deals().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Engines, LimitsTest, testing::ValuesIn(kEngines), engineName);

TEST(ConnectionGuardTest, JudgesTheStartOfARequest) {
    using V = ConnectionGuard::Verdict;
    struct Case {
        const char* name;
        QByteArray start;
        V verdict;
    };
    const QByteArray line = "POST /fvandel.php?ac=addsms&sn=a HTTP/1.1\r\n";
    const Case cases[] = {
        {"body at the limit", line + "Content-Length: 100\r\n\r\n[", V::Pass},
        {"body over the limit", line + "Content-Length: 101\r\n\r\n", V::Refuse},
        {"no body", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", V::Pass},
        {"head not complete", line + "Content-Len", V::Wait},
        {"head at its limit", line + "X: " + QByteArray(200 - line.size() - 3, 'x') + "\r\n\r\n",
         V::Pass},
        {"head over its limit", line + "X: " + QByteArray(201 - line.size() - 3, 'x') + "\r\n\r\n",
         V::Refuse},
        {"no head end within the limit", line + QByteArray(300, 'x'), V::Refuse},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConnectionGuard::judge(c.start, 100, 200), c.verdict) << c.name;
    }
}

TEST(ConnectionGuardTest, ReadsTheDeclaredLength) {
    struct Case {
        const char* head;
        qint64 length;
    };
    const Case cases[] = {
        {"POST / HTTP/1.1\r\nContent-Length: 42", 42},
        {"POST / HTTP/1.1\r\ncontent-length:7\r\nHost: x", 7},
        {"POST / HTTP/1.1\r\nCONTENT-LENGTH:   9  ", 9},
        {"POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 500", 500},
        {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999", INT64_MAX},
        {"POST / HTTP/1.1\r\nContent-Length: ten", -1},
        {"POST / HTTP/1.1\r\nHost: x", -1},
        {"POST /Content-Length: 9 HTTP/1.1", -1},  // the request line is not a header
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConnectionGuard::declaredLength(c.head), c.length) << c.head;
    }
}

}  // namespace
