// The server dies between storing an upload and answering it, or in the middle of a burst of
// concurrent uploads.

#include <QElapsedTimer>

#include <map>
#include <memory>

#include "AppFixture.h"
#include "RawClient.h"
#include "ServerProcess.h"
#include "store/TuanDelegate.h"
#include "support/EventLoopWait.h"

namespace {

using FaultTest = AppFixture;

// The first server, started with the stall variable, stores the upload but withholds the answer;
// after it dies, the app's resend must land on the same stored record rather than a second one.
TEST_P(FaultTest, AnUploadWhoseServerDiedIsSentAgainAndStoredOnce) {
    ServerProcess server;
    ASSERT_TRUE(server.start({"--port", "0", "--db", database->location()},
                             {"VIDI_SERVER_TEST_STALL_ADDSMS=1"}))
        << server.logLines().join(u'\n').toStdString();
    // Sends the app's requests to this server process on the port it chose.
    pointAppAt(QStringLiteral("http://127.0.0.1:%1").arg(server.port()));

    TuanData* deal = importMessage(message(5));
    const QPointer<ConnectionHandler> transfer =
        TuanDelegate::singletonManager().addRecordToServer({deal});
    ASSERT_TRUE(transfer);
    // The server has stored the deal and is about to answer: it dies.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !server.logLinesWith(QStringLiteral(" POST addsms ")).isEmpty(); }));
    // The first addsms log line marks its answer as withheld.
    EXPECT_TRUE(server.logLinesWith(QStringLiteral(" POST addsms "))
                    .first()
                    .contains(QLatin1String(" withheld ")));
    server.kill();
    ASSERT_TRUE(waitForEnd(transfer));
    // With no answer the app keeps the deal unsynchronized and without a record id, though the
    // server has stored it.
    EXPECT_EQ(deal->synchronized(), false);
    EXPECT_EQ(deal->recordid(), std::nullopt);
    ASSERT_EQ(database->deals().size(), 1u);
    // Kept to check that the resend gets this same id.
    const QString id = database->deals()[0].value("id").toString();

    // It comes back on the same address; the app becomes active and uploads what is unsent.
    ServerProcess restarted;
    // Restarting on the same port keeps the app's configured address valid.
    ASSERT_TRUE(
        restarted.start({"--port", QString::number(server.port()), "--db", database->location()}))
        << restarted.logLines().join(u'\n').toStdString();
    ASSERT_TRUE(waitForEnd(
        TuanDelegate::singletonManager().addRecordToServer(TuanData::getUnsynchronizedList())));

    EXPECT_EQ(deal->synchronized(), true);
    // The resend is recognised as the stored record: the app gets the original id and the server
    // still has one row.
    EXPECT_EQ(deal->recordid(), id);
    // Exactly one addsms request reaches the restarted server.
    EXPECT_EQ(restarted.logLinesWith(QStringLiteral(" POST addsms ")).size(), 1);
    ASSERT_EQ(database->deals().size(), 1u);
    EXPECT_EQ(database->deals()[0].value("id").toString(), id);
    EXPECT_EQ(database->deals()[0].value("sms").toString(), deal->tuanContent());
}

TEST_P(FaultTest, EveryAcknowledgedUploadOfABurstSurvivesAKill) {
    ServerProcess server;
    ASSERT_TRUE(server.start({"--port", "0", "--db", database->location(), "--workers", "2"}))
        << server.logLines().join(u'\n').toStdString();
    // Sixteen connections upload one new deal at a time each, as fast as they are answered;
    // the server is killed while they do.
    constexpr int kConnections = 16;
    std::vector<std::unique_ptr<testsupport::RawClient>> clients;
    std::vector<int> sent(kConnections, 0);
    // Sends the next upload on connection c with a text unique to that connection and count, and
    // returns the text so it can be paired with the id in the answer.
    const auto sendNext = [&](int c) {
        const std::string sms = "辰券 " + std::to_string(c) + "-" + std::to_string(++sent[c]);
        const QByteArray body =
            QByteArray::fromStdString(nlohmann::json::array({{{"sms", sms}}}).dump());
        clients[c]->send("POST /fvandel.php?ac=addsms&sn=burst-" + QByteArray::number(c) +
                         " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                         QByteArray::number(body.size()) + "\r\n\r\n" + body);
        return QString::fromStdString(sms);
    };
    // pending[c] is the text of the one upload awaiting an answer on connection c.
    std::vector<QString> pending(kConnections);
    for (int c = 0; c < kConnections; ++c) {
        clients.push_back(std::make_unique<testsupport::RawClient>(server.port()));
        ASSERT_TRUE(clients.back()->connected());
        pending[c] = sendNext(c);
    }
    std::map<QString, QString> acknowledged;  // id -> message text
    QElapsedTimer burst;
    burst.start();
    // Runs until 400 uploads are acknowledged or 20 s pass; spinning the loop for 1 ms each round
    // lets the sockets read.
    while (acknowledged.size() < 400 && burst.elapsed() < 20000) {
        testsupport::spinEventLoop(std::chrono::milliseconds(1));
        for (int c = 0; c < kConnections; ++c) {
            const QByteArray answer = clients[c]->takeAnswer();
            if (answer.isEmpty()) continue;
            const auto json = nlohmann::json::parse(answer.toStdString(), nullptr, false);
            // Any answer other than ok before the kill fails the test.
            ASSERT_EQ(json.value("result", ""), "ok") << answer.toStdString();
            acknowledged[QString::fromStdString(json["ids"][0]["id"].get<std::string>())] =
                pending[c];
            pending[c] = sendNext(c);
        }
    }
    // Uploads still in flight at the kill were never acknowledged and are not checked.
    server.kill();
    ASSERT_GE(acknowledged.size(), 400u);

    // The server starts again on the same database, and every acknowledged upload is there.
    ServerProcess restarted;
    // The restarted server opens the same database before its rows are read.
    ASSERT_TRUE(restarted.start({"--port", "0", "--db", database->location()}))
        << restarted.logLines().join(u'\n').toStdString();
    std::map<QString, QString> stored;
    for (const QVariantMap& row : database->deals()) {
        stored[row.value("id").toString()] = row.value("sms").toString();
    }
    for (const auto& [id, sms] : acknowledged) {
        // A missing id reads as an empty string through operator[] and fails the comparison.
        EXPECT_EQ(stored[id], sms) << "id " << id.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, FaultTest, testing::ValuesIn(kEngines), engineName);

}  // namespace
