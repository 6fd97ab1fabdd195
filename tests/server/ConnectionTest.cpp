// Connections: time limits, the limit on open connections, clients that close their sending
// half, and memory given back when connections end. HTTP alone: SQLite is enough.

#include <QFile>
#include <QTcpSocket>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/socket.h>

#include "RawClient.h"
#include "ServerFixture.h"
#include "ServerProcess.h"
#include "support/EventLoopWait.h"

namespace {

using Json = nlohmann::ordered_json;
using std::chrono::milliseconds;
using testsupport::RawClient;

// Adds the port taken from the base address and a hand-written upload request for one deal.
class ConnectionTest : public ServerFixture {
protected:
    quint16 port() const { return quint16(QUrl(base).port()); }

    // Written by hand so tests can send it over raw sockets, pipeline it or add headers;
    // Content-Length counts the bytes of the serialized body, which differs from its character
    // count for non-ASCII text.
    QByteArray uploadRequest(const std::string& sms, const QByteArray& extraHeaders = {}) {
        const QByteArray body = QByteArray::fromStdString(Json::array({deal(sms)}).dump());
        return "POST /fvandel.php?ac=addsms" + suffix() +
               " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: file\r\n" + extraHeaders +
               "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }
};

TEST_P(ConnectionTest, TimeLimitsAreDeadlinesForTheHeadAndTheBody) {
    ServiceSettings settings;
    // Both limits are 600 ms while the trickle below lasts 2000 ms, so every case outlasts them.
    settings.headTimeoutMs = 600;
    settings.bodyTimeoutMs = 600;
    startServer(settings);
    const QByteArray line = "POST /fvandel.php?ac=addsms" + suffix() + " HTTP/1.1\r\n";
    struct Case {
        const char* name;
        QByteArray start;
        bool trickle;       // one more header byte every 100 ms, for longer than the limit
        QByteArray answer;  // what the server sends before it closes; empty: nothing
    };
    const QByteArray late = R"({"result":"err","errtype":13})";
    // The idle connection is closed with no reply; each other case has begun a request and gets a
    // 408 ending in errtype 13. The trickling client is never quiet for more than 100 ms, so its
    // close shows the head limit runs from the start of the head rather than between bytes.
    const Case cases[] = {
        {"idle connection", {}, false, {}},
        {"head cut short", line + "Host: 127.0.0.1\r\n", false, late},
        {"head sent a byte at a time", line + "X-Slow: ", true, late},
        {"body cut short", line + "Content-Length: 100\r\n\r\n[{\"sms\":", false, late},
    };
    std::vector<std::unique_ptr<RawClient>> clients;
    for (const Case& c : cases) {
        clients.push_back(std::make_unique<RawClient>(port()));
        ASSERT_TRUE(clients.back()->connected());
        // The idle case sends nothing at all.
        if (!c.start.isEmpty()) clients.back()->send(c.start);
    }
    QElapsedTimer trickling;
    trickling.start();
    // For 2000 ms, one byte goes to each trickling client every 100 ms until the server closes it,
    // with the event loop running between rounds.
    while (trickling.elapsed() < 2000) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            if (cases[i].trickle && !clients[i]->closedByServer()) clients[i]->send("x");
        }
        testsupport::spinEventLoop(milliseconds(100));
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Every connection must be ended by the server on its own.
        EXPECT_TRUE(clients[i]->waitForClose());
        if (cases[i].answer.isEmpty()) {
            EXPECT_EQ(clients[i]->received(), QByteArray());
        } else {
            EXPECT_TRUE(clients[i]->received().startsWith("HTTP/1.1 408 "))
                << clients[i]->received().toStdString();
            EXPECT_TRUE(clients[i]->received().endsWith(cases[i].answer));
        }
    }
    // Afterwards the server still takes a normal upload, and only that deal is stored.
    EXPECT_TRUE(upload(Json::array({deal("子券 1")})).acceptedByApp());
    EXPECT_EQ(database->deals().size(), 1u);
}

TEST_P(ConnectionTest, ConnectionsPastTheLimitAreRefusedAndTheServerGoesOn) {
    ServiceSettings settings;
    settings.maxConnections = 4;
    startServer(settings);
    // Four connections, each answered once (so surely accepted) and kept alive.
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<RawClient>(port()));
        held.back()->send("GET /fvandel.php?ac=active" + suffix() +
                          " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        ASSERT_TRUE(held.back()->waitForAnswer());
    }
    // A fifth connection gets a 503 with errtype 14 and is closed.
    RawClient refused(port());
    ASSERT_TRUE(refused.waitForClose());
    EXPECT_TRUE(refused.received().startsWith("HTTP/1.1 503 ")) << refused.received().toStdString();
    EXPECT_TRUE(refused.received().endsWith(R"({"result":"err","errtype":14})"));

    held.pop_back();  // one leaves: once the server has seen it go, there is room again
    QByteArray answer;
    // Each poll tries a new connection; a 503 means the server has not yet seen the dropped
    // connection go, and no answer also counts as not yet.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        RawClient served(port());
        served.send(uploadRequest("子券 2"));
        if (!served.waitForAnswer()) return false;
        answer = served.received();
        return !answer.startsWith("HTTP/1.1 503 ");
    }));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 ")) << answer.toStdString();
    // Only the upload that got through is stored.
    EXPECT_EQ(database->deals().size(), 1u);
}

TEST_P(ConnectionTest, AClientThatHalfClosesAfterItsRequestsGetsEveryAnswer) {
    startServer();
    std::vector<std::unique_ptr<RawClient>> clients;
    // Twenty clients each send two pipelined uploads and shut their sending half; each must still
    // receive both replies before the server closes, 40 deals in all.
    for (int i = 0; i < 20; ++i) {
        clients.push_back(std::make_unique<RawClient>(port()));
        ASSERT_TRUE(clients.back()->connected());
        // Two requests, the second one pipelined behind the first, then the end of sending.
        clients.back()->send(uploadRequest("丑券 " + std::to_string(i)) +
                             uploadRequest("丑券 " + std::to_string(i + 100)));
        clients.back()->finishSending();
    }
    for (const auto& client : clients) {
        ASSERT_TRUE(client->waitForClose());
        EXPECT_EQ(client->received().count("HTTP/1.1 200 OK"), 2)
            << client->received().toStdString();
    }
    EXPECT_EQ(database->deals().size(), 40u);
}

TEST(ServerDescriptorTest, ConnectionsAreRefusedBeforeDescriptorsRunOut) {
    // 64 descriptors: 32, 4 per worker and 1 per database connection stay back; 16 are for
    // connections.
    const QTemporaryDir folder;
    ServerProcess server;
    // With 2 workers and 8 database connections the reserve is 32 + 2 * 4 + 8 = 48 of the 64
    // passed to start, leaving the 16 the log must report.
    ASSERT_TRUE(server.start({"--port", "0", "--workers", "2", "--db-connections", "8", "--db",
                              folder.filePath(QStringLiteral("s.sqlite"))},
                             {}, 64))
        << server.logLines().join(u'\n').toStdString();
    EXPECT_FALSE(server.logLinesWith(QStringLiteral("at most 16 connections")).isEmpty())
        << server.logLines().join(u'\n').toStdString();
    std::vector<std::unique_ptr<RawClient>> clients;
    // Forty clients each send an unfinished request line, so their connections stay open: 16 are
    // held and the other 24 refused.
    for (int i = 0; i < 40; ++i) {
        clients.push_back(std::make_unique<RawClient>(server.port()));
        clients.back()->send("GET /fvandel.php?ac=active&sn=d" + QByteArray::number(i));
    }
    const auto refusedCount = [&] {
        return std::count_if(clients.begin(), clients.end(),
                             [](const auto& client) { return client->closedByServer(); });
    };
    EXPECT_TRUE(testsupport::waitUntil([&] { return refusedCount() >= 24; }));
    // A further 300 ms after reaching 24 checks that no more are refused later.
    testsupport::spinEventLoop(milliseconds(300));
    EXPECT_EQ(refusedCount(), 24);
    for (const auto& client : clients) {
        if (!client->closedByServer()) continue;
        EXPECT_TRUE(client->received().endsWith(R"({"result":"err","errtype":14})"));
    }
    // The held ones finish their requests and are answered.
    for (int i = 0; i < 40; ++i) {
        if (clients[i]->closedByServer()) continue;
        // Completes the request line and headers of the GET begun earlier.
        clients[i]->send(" HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_TRUE(clients[i]->waitForAnswer()) << i;
        EXPECT_TRUE(clients[i]->received().startsWith("HTTP/1.1 200 ")) << i;
    }
    // The server itself must never have run out of descriptors.
    EXPECT_TRUE(server.logLinesWith(QStringLiteral("out of file descriptors")).isEmpty());
}

// Unlike the other suites, ConnectionTest runs on SQLite alone.
INSTANTIATE_TEST_SUITE_P(SQLite, ConnectionTest, testing::Values(DatabaseLocation::Engine::SQLite),
                         engineName);

// Resident memory of a process, in KiB, from /proc.
qint64 residentKiB(qint64 pid) {
    // Reads the VmRSS line of /proc/<pid>/status; -1 if the file cannot be opened or has no such
    // line.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // Cuts the "VmRSS:" prefix, trims the padding and takes the first field, the number before
        // its unit.
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

TEST(ServerMemoryTest, UnfinishedUploadsGiveTheirMemoryBackWhenTheyEnd) {
    const QTemporaryDir folder;
    ServerProcess server;
    ASSERT_TRUE(server.start({"--port", "0", "--db", folder.filePath(QStringLiteral("s.sqlite"))}))
        << server.logLines().join(u'\n').toStdString();
    const qint64 before = residentKiB(server.pid());
    // 60 uploads: while held the server must grow by more than 60 * 512 KiB = 30 MiB, and once
    // they end it must be under 60 * 128 KiB = 7.5 MiB above where it started.
    constexpr int kUploads = 60;
    // Each upload declares 1 MiB but sends 1 KiB less, so the server keeps it as unfinished.
    const QByteArray almostAll(1024 * 1024 - 1024, 'x');
    {
        std::vector<std::unique_ptr<RawClient>> uploads;
        for (int i = 0; i < kUploads; ++i) {
            uploads.push_back(std::make_unique<RawClient>(server.port()));
            uploads.back()->send(
                "POST /fvandel.php?ac=addsms&sn=m HTTP/1.1\r\nHost: x\r\n"
                "Content-Length: 1048576\r\n\r\n" +
                almostAll);
        }
        // Held while unfinished: most of 60 MiB.
        EXPECT_TRUE(testsupport::waitUntil(
            [&] { return residentKiB(server.pid()) - before > kUploads * 512; },
            std::chrono::seconds(30)))
            << residentKiB(server.pid()) - before << " KiB more";
    }
    // The clients were destroyed at the end of the block above, closing their connections, so the
    // server should have released what it held for them.
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return residentKiB(server.pid()) - before < kUploads * 128; },
                               std::chrono::seconds(30)))
        << residentKiB(server.pid()) - before << " KiB more after the uploads ended";
}

}  // namespace
