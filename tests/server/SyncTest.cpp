// The app's synchronisation (TuanDelegate) against the real server.

#include "AppFixture.h"
#include "store/SingletonMOContext.h"
#include "store/TuanDelegate.h"

namespace {

using SyncTest = AppFixture;

TuanDelegate& delegate() {
    return TuanDelegate::singletonManager();
}

TEST_P(SyncTest, AnImportedDealIsUploadedAcknowledgedAndKeptInStep) {
    startServer();
    TuanData* deal = importMessage(message(1));
    ASSERT_TRUE(deal);
    ASSERT_TRUE(waitForEnd(delegate().addRecordToServer({deal})));

    // Acknowledged: the server's id is the deal's record id.
    const QVariantMap record = recordOf(*deal);
    ASSERT_FALSE(record.isEmpty());
    EXPECT_EQ(deal->synchronized(), true);
    EXPECT_EQ(deal->recordid(), record.value("id").toString());
    EXPECT_EQ(record.value("expire").toLongLong(), deal->endDate());
    EXPECT_EQ(record.value("storename").toString(), deal->tuanWebsite());
    EXPECT_EQ(record.value("memo").toString(), QStringLiteral("备注："));

    // Each later change goes out as a state change of that record.
    const QString key = *deal->tuanContent();
    struct Step {
        const char* name;
        std::function<bool()> change;
        std::function<ConnectionHandler*()> report;
        int state;
        bool used;
    };
    const Step steps[] = {
        {"used", [&] { return TuanData::markAsUsed(key, true); },
         [&] { return delegate().markAsUsed(deal); }, 10000, true},
        {"not used", [&] { return TuanData::markAsUsed(key, false); },
         [&] { return delegate().changeTuanDataState(deal); }, 100, false},
        {"reminder off", [&] { return TuanData::setReminder(key, true); },
         [&] { return delegate().changeTuanDataState(deal); }, 1000, false},
        {"deleted", [&] { return TuanData::removeTuanData(key); },
         [&] { return delegate().changeTuanDataState(deal); }, 20000, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.change());
        EXPECT_EQ(deal->synchronized(), false);
        ASSERT_TRUE(waitForEnd(step.report()));
        EXPECT_EQ(deal->synchronized(), true);
        const QVariantMap now = recordOf(*deal);
        EXPECT_EQ(now.value("id"), record.value("id"));
        EXPECT_EQ(now.value("state").toInt(), step.state);
        EXPECT_EQ(!now.value("usetime").isNull(), step.used);
    }
    EXPECT_EQ(database->deals().size(), 1u);
}

TEST_P(SyncTest, ADealWhoseAnswerWasLostIsUploadedAgainWithItsChangesUnderTheSameId) {
    ServiceSettings stalling;
    stalling.stallUploads = true;
    startServer(stalling);
    ConnectionHandler::setTransferTimeout(std::chrono::seconds(1));
    TuanData* deal = importMessage(message(2));
    ASSERT_TRUE(waitForEnd(delegate().addRecordToServer({deal})));
    // Stored, but the app never heard of it.
    ASSERT_EQ(database->deals().size(), 1u);
    const QString id = database->deals()[0].value("id").toString();
    EXPECT_EQ(deal->synchronized(), false);
    EXPECT_EQ(deal->recordid(), std::nullopt);

    // Meanwhile the user marks it used and writes a memo; then the server answers again.
    ASSERT_TRUE(TuanData::markAsUsed(*deal->tuanContent(), true));
    ASSERT_TRUE(TuanData::addComments(QStringLiteral("备注：周末用"), *deal->tuanContent()));
    startServer();
    ConnectionHandler::setTransferTimeout(std::chrono::seconds(60));
    // What the deal list does when the app becomes active.
    ASSERT_TRUE(waitForEnd(delegate().addRecordToServer(TuanData::getUnsynchronizedList())));

    EXPECT_EQ(deal->synchronized(), true);
    EXPECT_EQ(deal->recordid(), id);
    ASSERT_EQ(database->deals().size(), 1u);
    const QVariantMap record = recordOf(*deal);
    EXPECT_EQ(record.value("memo").toString(), QStringLiteral("备注：周末用"));
    EXPECT_EQ(record.value("state").toInt(), 10000);
    EXPECT_EQ(record.value("usetime").toLongLong(), deal->usedTime());
}

TEST_P(SyncTest, AStateChangeForAnotherDevicesRecordIsRefusedAndTheDealStaysUnsynchronised) {
    startServer();
    TuanData* mine = importMessage(message(3));
    ASSERT_TRUE(waitForEnd(delegate().addRecordToServer({mine})));
    const QString id = mine->recordid().value();
    SingletonMOContext::resetSingletonManager();
    const QStringList before = database->snapshot();

    // Another installation whose deal somehow carries that record id.
    becomeAnotherDevice();
    TuanData* theirs = importMessage(message(4));
    TuanData::setValues({{"id", id.toStdString()}}, *theirs->tuanContent());
    ASSERT_EQ(theirs->recordid(), id);
    ASSERT_TRUE(TuanData::removeTuanData(*theirs->tuanContent()));
    ASSERT_TRUE(waitForEnd(delegate().changeTuanDataState(theirs)));

    EXPECT_EQ(theirs->synchronized(), false);
    EXPECT_EQ(database->snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, SyncTest, testing::ValuesIn(kEngines), engineName);

}  // namespace
