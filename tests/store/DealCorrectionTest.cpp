// Correcting a deal's end date and shop name (and vidi-cli edit), and bringing a deleted
// deal back: the list's order follows, and the change goes out to the service.

#include <QProcess>

#include "SyncFixture.h"
#include "store/DealCorrection.h"

namespace {

using testsupport::FixtureReply;
using namespace std::chrono_literals;

class DealCorrectionTest : public SyncFixture {
protected:
    // Turns endOfDay(days) back into a local date, so correcting to day(n) should store
    // endOfDay(n) again.
    static QDate day(int days) { return QDateTime::fromSecsSinceEpoch(endOfDay(days)).date(); }
};

TEST_F(DealCorrectionTest, ACorrectedEndDateReSortsAndAwaitsUpload) {
    addDeal(QStringLiteral("soon"), endOfDay(2));
    addDeal(QStringLiteral("later"), endOfDay(5));
    addDeal(QStringLiteral("wrongly expired"), endOfDay(-1));
    // Ends in 2, 5 and -1 days: the active deals are listed by end, and the already-expired one
    // comes last.
    ASSERT_EQ(contents(TuanData::getTuanDataList()),
              (QStringList{QStringLiteral("soon"), QStringLiteral("later"),
                           QStringLiteral("wrongly expired")}));
    // With every deal synchronized, the unsynchronized list afterwards holds only the corrected
    // deals.
    for (const QString& key : contents(TuanData::getTuanDataList())) {
        ASSERT_TRUE(TuanData::markSynchronized(key));
    }

    // The shop name is trimmed: ' 俏江南 ' is stored as '俏江南'.
    ASSERT_TRUE(
        DealCorrection::correct(QStringLiteral("soon"), day(9), QStringLiteral(" 俏江南 ")));
    // Moving the end to tomorrow also returns the expired deal to kStateActive. The new order
    // follows the ends 1, 5 and 9.
    ASSERT_TRUE(DealCorrection::correct(QStringLiteral("wrongly expired"), day(1), std::nullopt));
    reopen();
    EXPECT_EQ(contents(TuanData::getTuanDataList()),
              (QStringList{QStringLiteral("wrongly expired"), QStringLiteral("later"),
                           QStringLiteral("soon")}));
    EXPECT_EQ(deal("soon")->endDate(), endOfDay(9));
    EXPECT_EQ(deal("soon")->tuanWebsite(), QStringLiteral("俏江南"));
    EXPECT_EQ(deal("wrongly expired")->tuanState(), TuanData::kStateActive);
    EXPECT_EQ(contents(TuanData::getUnsynchronizedList()),
              (QStringList{QStringLiteral("soon"), QStringLiteral("wrongly expired")}));

    // Refused: nothing to change, an empty shop, an unknown deal.
    EXPECT_FALSE(DealCorrection::correct(QStringLiteral("later"), std::nullopt, std::nullopt));
    EXPECT_FALSE(
        DealCorrection::correct(QStringLiteral("later"), std::nullopt, QStringLiteral(" ")));
    EXPECT_FALSE(DealCorrection::correct(QStringLiteral("missing"), day(3), std::nullopt));
    // The refused corrections did not mark 'later' for upload.
    EXPECT_EQ(deal("later")->synchronized(), true);
}

TEST_F(DealCorrectionTest, RestoreBringsBackTheStateBeforeTheDeletion) {
    addDeal(QStringLiteral("used one"), endOfDay(3));
    // markAsUsed records a usedTime. The deal is then deleted and marked synchronized, as the
    // service would leave it.
    ASSERT_TRUE(TuanData::markAsUsed(QStringLiteral("used one"), true));
    const qint64 usedAt = *deal("used one")->usedTime();
    ASSERT_TRUE(TuanData::removeTuanData(QStringLiteral("used one")));
    ASSERT_TRUE(TuanData::markSynchronized(QStringLiteral("used one")));

    // Restoring to kStateUsed keeps the original usedTime and clears synchronized, so the restore
    // is uploaded later.
    ASSERT_TRUE(DealCorrection::restore(QStringLiteral("used one"), TuanData::kStateUsed));
    reopen();
    EXPECT_EQ(deal("used one")->tuanState(), TuanData::kStateUsed);
    EXPECT_EQ(deal("used one")->usedTime(), usedAt);
    EXPECT_EQ(deal("used one")->synchronized(), false);
    EXPECT_FALSE(DealCorrection::restore(QStringLiteral("used one"), TuanData::kStateActive))
        << "only a deleted deal is restored";
}

TEST_F(DealCorrectionTest, CliEditCorrectsTheOneDealFoundAndUploadsIt) {
    addDeal(QStringLiteral("俏江南双人餐 12345678"), endOfDay(2));
    addDeal(QStringLiteral("金钱豹自助餐 23456789"), endOfDay(4));
    for (const QString& key : contents(TuanData::getTuanDataList())) {
        ASSERT_TRUE(TuanData::markSynchronized(key));
    }
    // Every request the CLI sends is answered with ok and id '7'.
    fixture.replyToAll(FixtureReply::answer(R"({"result":"ok","ids":[{"id":"7"}]})"));
    const QString newDay = day(30).toString(Qt::ISODate);
    reopen();
    // Runs the CLI against this test's data directory, loopback address and fixed now, waits up to
    // 60 s for it to end, and returns its exit code.
    const auto run = [&](const QStringList& extra) {
        QProcess process;
        process.start(
            QStringLiteral(VIDI_CLI_PATH),
            QStringList{QStringLiteral("edit"), QStringLiteral("--data-dir"), dataDir.path(),
                        QStringLiteral("--service"), fixture.baseAddress(), QStringLiteral("--now"),
                        QString::number(kNow)}
                << extra);
        EXPECT_TRUE(
            testsupport::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60s));
        return process.exitCode();
    };
    // '餐' appears in both keys, so the search is ambiguous and the exit code is 1. An impossible
    // date and a run with no change both give 2.
    EXPECT_EQ(run({QStringLiteral("--expire"), newDay, QStringLiteral("餐")}), 1) << "two match";
    EXPECT_EQ(
        run({QStringLiteral("--expire"), QStringLiteral("30.2.2026"), QStringLiteral("俏江南")}),
        2);
    EXPECT_EQ(run({QStringLiteral("俏江南")}), 2) << "nothing to change";
    // None of the refused runs reached the service.
    EXPECT_TRUE(fixture.requests().isEmpty());

    ASSERT_EQ(run({QStringLiteral("--expire"), newDay, QStringLiteral("--shop"),
                   QStringLiteral("俏江南"), QStringLiteral("俏江南")}),
              0);
    ASSERT_EQ(fixture.requests().size(), 1);
    const QByteArray& body = fixture.requests().first().body;
    EXPECT_TRUE(body.contains(QStringLiteral("\"expire\":%1").arg(endOfDay(30)).toUtf8()))
        << body.toStdString();
    EXPECT_TRUE(body.contains(R"("storename":"俏江南")")) << body.toStdString();
    reopen();
    // With its end moved to 30 days, the corrected deal now sorts after the one ending in 4 days.
    EXPECT_EQ(contents(TuanData::getTuanDataList()).last(),
              QStringLiteral("俏江南双人餐 12345678"));
    EXPECT_EQ(deal("俏江南双人餐 12345678")->synchronized(), true);
}

}  // namespace
