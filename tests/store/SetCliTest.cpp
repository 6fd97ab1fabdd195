// vidi-cli set, run as the user runs it against the loopback service: each deal menu change,
// the memo, and the exit status of every failure.

#include "SyncFixture.h"

namespace {

using testsupport::FixtureReply;

// Runs the command-line tool as a separate process against the fixture's loopback service. It then
// reads the store that process left behind.
class SetCli : public SyncFixture {
protected:
    void SetUp() override {
        SyncFixture::SetUp();
        // The marker "POISON" handed to the upload script is the text the last test puts into a
        // deal that the service is to refuse.
        fixture.setScript(testsupport::uploadService(1 << 20, "POISON"));
    }

    // "vidi-cli set --data-dir DIR --service URL --now NOW ARGUMENTS", with the loop running.
    CliRun set(const QStringList& arguments, const QString& service = QString()) {
        reopen();  // let the other process have the store
        // A null service means the fixture's own address, so a test can pass an unreachable URL
        // instead. --now pins the tool's clock to kNow, the same instant the fixture fixes. The
        // case's arguments come after the common options.
        const CliRun run = runCli(QStringList{QStringLiteral("set"), QStringLiteral("--data-dir"),
                                              dataDir.path(), QStringLiteral("--service"),
                                              service.isNull() ? fixture.baseAddress() : service,
                                              QStringLiteral("--now"), QString::number(kNow)}
                                  << arguments);
        reopen();  // read what the other process stored
        return run;
    }

    // A stored deal in the state, acknowledged by the service under recordid when given.
    void storedDeal(const QString& key, int state, const std::optional<QString>& recordid) {
        // Adds the deal expiring five days ahead, sets its state and record id, saves, and then
        // marks it synchronized. The deal therefore starts acknowledged, and any request seen
        // afterwards comes from the set command alone.
        addDeal(key, endOfDay(5));
        deal(key)->setTuanState(state);
        deal(key)->setRecordid(recordid);
        ASSERT_TRUE(TuanData::saveChangeToDB());
        ASSERT_TRUE(TuanData::markSynchronized(key));
    }

    // Path and query of the last request, without the common suffix.
    QByteArray lastTarget() const {
        // With no request yet this returns an empty array, so the comparison fails cleanly instead
        // of calling last() on an empty list.
        if (fixture.requests().isEmpty()) return {};
        const QByteArray whole = fixture.requests().last().target;
        return whole.left(whole.indexOf("&sn="));
    }
};

// A deal with a record id is sent as usesms or modstate, carrying that id and the new state. The
// deal without one, in the second case, goes out whole as addsms. Every change costs exactly one
// request and leaves the deal synchronized.
TEST_F(SetCli, EachMenuChangeIsStoredAndSentAsTheAppSendsIt) {
    const struct {
        const char* option;
        int state;
        std::optional<QString> recordid;
        int newState;
        QString printed;
        QByteArray request;
    } cases[] = {
        {"--used", TuanData::kStateActive, QStringLiteral("71"), TuanData::kStateUsed,
         QStringLiteral("marked used\n"), "/fvandel.php?ac=usesms&id=71&state=10000"},
        {"--used", TuanData::kStateActive, std::nullopt, TuanData::kStateUsed,
         QStringLiteral("marked used\n"), "/fvandel.php?ac=addsms"},
        {"--unused", TuanData::kStateUsed, QStringLiteral("72"), TuanData::kStateActive,
         QStringLiteral("marked not used\n"), "/fvandel.php?ac=modstate&id=72&state=100"},
        {"--mute", TuanData::kStateActive, QStringLiteral("73"), TuanData::kStateReminderCancelled,
         QStringLiteral("reminder off\n"), "/fvandel.php?ac=modstate&id=73&state=1000"},
        {"--unmute", TuanData::kStateReminderCancelled, QStringLiteral("74"),
         TuanData::kStateActive, QStringLiteral("reminder on\n"),
         "/fvandel.php?ac=modstate&id=74&state=100"},
        {"--delete", TuanData::kStateActive, QStringLiteral("75"), TuanData::kStateDeleted,
         QStringLiteral("deleted\n"), "/fvandel.php?ac=modstate&id=75&state=20000"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The keys are numbered 1 to 6. Each search text names only its own number, so it matches
        // one deal even though the deals of earlier cases stay in the store.
        const QString key = QStringLiteral("小肥羊 券号 %1").arg(++n);
        SCOPED_TRACE(key.toStdString() + " " + c.option);
        storedDeal(key, c.state, c.recordid);
        // Requests are counted before the run, so the before + 1 check sees only what this run
        // sent, not the earlier cases.
        const qsizetype before = fixture.requests().size();
        const CliRun run = set({QString::fromLatin1(c.option), QStringLiteral("券号 %1").arg(n)});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, c.printed);
        EXPECT_EQ(fixture.requests().size(), before + 1);
        EXPECT_EQ(lastTarget(), c.request);
        ASSERT_NE(deal(key), nullptr);
        EXPECT_EQ(deal(key)->tuanState(), c.newState);
        EXPECT_EQ(deal(key)->synchronized(), true);
    }
}

// A memo alone is stored with its prefix and marks the deal unsynchronized, yet sends nothing. It
// waits for a later sync.
TEST_F(SetCli, AMemoIsStoredWithItsPrefixAndGoesOutWithTheNextSync) {
    storedDeal(QStringLiteral("俏江南 券号 1"), TuanData::kStateActive, QStringLiteral("81"));
    CliRun run =
        set({QStringLiteral("--memo"), QStringLiteral("带上身份证"), QStringLiteral("俏江南")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("memo saved\n"));
    EXPECT_EQ(deal(QStringLiteral("俏江南 券号 1"))->comments(),
              QStringLiteral("备注：带上身份证"));
    EXPECT_EQ(deal(QStringLiteral("俏江南 券号 1"))->synchronized(), false);
    EXPECT_TRUE(fixture.requests().isEmpty());

    // With a state change, both are stored and the state goes out; the memo finds the deal.
    run = set(
        {QStringLiteral("--memo"), QString(), QStringLiteral("--mute"), QStringLiteral("身份证")});
    // The second run gives an empty memo, which stores the bare prefix. Its search text appears
    // only in the memo saved by the first run. Output lists the memo line before the state line,
    // and the state change goes out as modstate for record id 81.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("memo saved\nreminder off\n"));
    EXPECT_EQ(deal(QStringLiteral("俏江南 券号 1"))->comments(), QStringLiteral("备注："));
    EXPECT_EQ(deal(QStringLiteral("俏江南 券号 1"))->tuanState(),
              TuanData::kStateReminderCancelled);
    EXPECT_EQ(lastTarget(), "/fvandel.php?ac=modstate&id=81&state=1000");
}

// Usage errors exit 2 and lookups that find no deal or more than one exit 1. Each case leaves
// stdout empty and writes something to stderr. "two deals match" searches a word both keys share,
// and "no deal matches" searches a word neither holds.
TEST_F(SetCli, UsageErrorsAndUnfoundDealsChangeNothing) {
    storedDeal(QStringLiteral("俏江南 券号 1"), TuanData::kStateActive, QStringLiteral("81"));
    storedDeal(QStringLiteral("金钱豹 券号 2"), TuanData::kStateActive, QStringLiteral("82"));
    const struct {
        const char* name;
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {"no TEXT", {QStringLiteral("--used")}, 2},
        {"nothing to change", {QStringLiteral("俏江南")}, 2},
        {"two state changes",
         {QStringLiteral("--used"), QStringLiteral("--mute"), QStringLiteral("俏江南")},
         2},
        {"unknown option", {QStringLiteral("--archive"), QStringLiteral("俏江南")}, 2},
        {"no deal matches", {QStringLiteral("--used"), QStringLiteral("小肥羊")}, 1},
        {"two deals match", {QStringLiteral("--used"), QStringLiteral("券号")}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = set(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
    // These are checked once after all cases, so a change made by any single failing case shows up
    // here, along with any request.
    for (const QString& key : {QStringLiteral("俏江南 券号 1"), QStringLiteral("金钱豹 券号 2")}) {
        EXPECT_EQ(deal(key)->tuanState(), TuanData::kStateActive);
        EXPECT_EQ(deal(key)->synchronized(), true);
    }
    EXPECT_TRUE(fixture.requests().isEmpty());
}

// The change is stored whatever the service does, but only an acknowledged one exits 0.
TEST_F(SetCli, AChangeTheServiceDidNotAcknowledgeIsStoredAndExitsOne) {
    storedDeal(QStringLiteral("俏江南 券号 1"), TuanData::kStateActive, QStringLiteral("81"));
    // The service URL points at HttpFixture::closedPort() on the loopback address. The test
    // expects the "could not be reached" error for it.
    const QString unreachable =
        QStringLiteral("http://127.0.0.1:%1").arg(testsupport::HttpFixture::closedPort());
    CliRun run = set({QStringLiteral("--used"), QStringLiteral("俏江南")}, unreachable);
    // The run exits 1 but still prints the change. The deal is stored as used but left
    // unsynchronized, so a later sync can still send it.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QStringLiteral("marked used\n"));
    EXPECT_TRUE(run.err.contains(QStringLiteral("could not be reached"))) << run.err.toStdString();
    EXPECT_EQ(deal(QStringLiteral("俏江南 券号 1"))->tuanState(), TuanData::kStateUsed);
    EXPECT_EQ(deal(QStringLiteral("俏江南 券号 1"))->synchronized(), false);

    // A deal the service never took goes out whole, and the service refuses it.
    storedDeal(QStringLiteral("POISON 券号 2"), TuanData::kStateActive, std::nullopt);
    // This deal has no record id, so the change goes out as addsms with the whole deal. The
    // service refuses it because its text holds the marker given in SetUp. The deal stays used and
    // unsynchronized and is flagged as refused.
    run = set({QStringLiteral("--used"), QStringLiteral("POISON")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("the service refused the deal")))
        << run.err.toStdString();
    EXPECT_EQ(lastTarget(), "/fvandel.php?ac=addsms");
    EXPECT_EQ(deal(QStringLiteral("POISON 券号 2"))->tuanState(), TuanData::kStateUsed);
    EXPECT_EQ(deal(QStringLiteral("POISON 券号 2"))->synchronized(), false);
    EXPECT_TRUE(deal(QStringLiteral("POISON 券号 2"))->refused());
}

}  // namespace
