// The server dies between storing an upload and answering it.

#include "AppFixture.h"
#include "ServerProcess.h"
#include "store/TuanDelegate.h"
#include "support/EventLoopWait.h"

namespace {

using FaultTest = AppFixture;

TEST_P(FaultTest, AnUploadWhoseServerDiedIsSentAgainAndStoredOnce) {
    ServerProcess server;
    ASSERT_TRUE(server.start({"--port", "0", "--db", database->location()},
                             {"VIDI_SERVER_TEST_STALL_ADDSMS=1"}))
        << server.logLines().join(u'\n').toStdString();
    pointAppAt(QStringLiteral("http://127.0.0.1:%1").arg(server.port()));

    TuanData* deal = importMessage(message(5));
    const QPointer<ConnectionHandler> transfer =
        TuanDelegate::singletonManager().addRecordToServer({deal});
    ASSERT_TRUE(transfer);
    // The server has stored the deal and is about to answer: it dies.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !server.logLinesWith(QStringLiteral(" POST addsms ")).isEmpty(); }));
    EXPECT_TRUE(server.logLinesWith(QStringLiteral(" POST addsms "))
                    .first()
                    .contains(QLatin1String(" withheld ")));
    server.kill();
    ASSERT_TRUE(waitForEnd(transfer));
    EXPECT_EQ(deal->synchronized(), false);
    EXPECT_EQ(deal->recordid(), std::nullopt);
    ASSERT_EQ(database->deals().size(), 1u);
    const QString id = database->deals()[0].value("id").toString();

    // It comes back on the same address; the app becomes active and uploads what is unsent.
    ServerProcess restarted;
    ASSERT_TRUE(
        restarted.start({"--port", QString::number(server.port()), "--db", database->location()}))
        << restarted.logLines().join(u'\n').toStdString();
    ASSERT_TRUE(waitForEnd(
        TuanDelegate::singletonManager().addRecordToServer(TuanData::getUnsynchronizedList())));

    EXPECT_EQ(deal->synchronized(), true);
    EXPECT_EQ(deal->recordid(), id);
    EXPECT_EQ(restarted.logLinesWith(QStringLiteral(" POST addsms ")).size(), 1);
    ASSERT_EQ(database->deals().size(), 1u);
    EXPECT_EQ(database->deals()[0].value("id").toString(), id);
    EXPECT_EQ(database->deals()[0].value("sms").toString(), deal->tuanContent());
}

INSTANTIATE_TEST_SUITE_P(Engines, FaultTest, testing::ValuesIn(kEngines), engineName);

}  // namespace
