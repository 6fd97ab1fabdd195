// The deal workflows the screens and vidi-cli share: importing a message and each change of
// the deal menus, with what they store, the list reload they post and the request that
// tells the service, on the loopback service.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

#include "SyncFixture.h"
#include "parser/ParserSMS.h"
#include "store/DealActions.h"

namespace {

using testsupport::FixtureReply;
using namespace std::chrono_literals;

// A message that the parser with the keyword files of this repository recognises.
const QString kCoupon = QStringLiteral(
    "您购买的俏江南双人午市套餐，美团券号：1234567890，密码：9876，有效期至2012年6月30日。【美团网"
    "】");

const int kSender = 0;  // the address stands for the screen that asked

// Each test starts from the SyncFixture store and loopback service, with the parser reading the
// repository's keyword files and printing no debug output. TearDown resets both parser settings
// before the base teardown, so no later suite inherits them.
class DealActionsTest : public SyncFixture {
protected:
    void SetUp() override {
        SyncFixture::SetUp();
        ParserSMS::setResourceDirectory(VIDI_SOURCE_RESOURCES);
        ParserSMS::setDebugOutput(nullptr);
        // The upload script is installed after the base SetUp, so every request in these tests is
        // answered by it unless a test replaces it.
        fixture.setScript(testsupport::uploadService(1 << 20));
    }
    void TearDown() override {
        ParserSMS::setResourceDirectory(std::string());
        ParserSMS::setDebugOutput(stdout);
        SyncFixture::TearDown();
    }

    // A stored deal in the state, acknowledged by the service under recordid when given.
    TuanData* storedDeal(const QString& key, int state, const std::optional<QString>& recordid) {
        addDeal(key, endOfDay(5));
        TuanData* stored = deal(key);
        stored->setTuanState(state);
        stored->setRecordid(recordid);
        // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
        // void. The save comes before markSynchronized, so each deal starts in step with the
        // service, and any later unsynchronized flag comes from the action under test.
        EXPECT_TRUE(TuanData::saveChangeToDB());
        EXPECT_TRUE(TuanData::markSynchronized(key));
        return stored;
    }

    // Makes every write of the store fail as a full disk would.
    static void refuseWrites() {
        const QString name = QStringLiteral("test-writer");
        {
            // A second, separately named connection to the same file installs the triggers. The
            // store's own connection then hits them on its next INSERT or UPDATE, and its error
            // text is 'disk is full'.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(SingletonMOContext::storePath());
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            // The one event name fills both %1 places, giving trigger refuse_INSERT on BEFORE
            // INSERT and refuse_UPDATE on BEFORE UPDATE.
            for (const char* event : {"INSERT", "UPDATE"}) {
                ASSERT_TRUE(query.exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON "
                                                      "TuanData BEGIN SELECT RAISE(ABORT, 'disk "
                                                      "is full'); END")
                                           .arg(QLatin1String(event))))
                    << query.lastError().text().toStdString();
            }
        }
        // The inner scope destroys query and db first, because Qt only removes a connection
        // cleanly once no QSqlDatabase handle for that name is alive.
        QSqlDatabase::removeDatabase(name);
    }

    // Path and query of request `index`, without the common suffix.
    QByteArray target(qsizetype index) const {
        const QByteArray whole = fixture.requests().at(index).target;
        // For example, '/fvandel.php?ac=usesms&id=71&state=10000' followed by '&sn=' and more is
        // cut back to the part before '&sn='.
        return whole.left(whole.indexOf("&sn="));
    }

    // No request arrives while the event loop runs a while.
    void expectNoRequestAfter(qsizetype count) {
        // Waits a fixed 50 ms for a queued request to reach the loopback service. The check
        // therefore shows only that none arrived within that window.
        testsupport::spinEventLoop(50ms);
        EXPECT_EQ(fixture.requests().size(), count);
    }
};

TEST_F(DealActionsTest, ImportOutcomesTheirTextsAndWhatEachLeavesBehind) {
    const struct {
        const char* name;
        QString message;
        DealActions::Import outcome;
        QString text;
        qsizetype deals;  // stored afterwards
    } cases[] = {
        {"empty", QStringLiteral(" \n\t "), DealActions::Import::kEmpty,
         QStringLiteral("请输入团购短信内容"), 0},
        {"too long", kCoupon + QString(65536, u'x'), DealActions::Import::kTooLong,
         QStringLiteral("短信内容过长"), 0},
        {"not recognised", QStringLiteral("您购买的双人套餐，券号：1234567890【美团网】"),
         DealActions::Import::kNotRecognised, QStringLiteral("请输入正确格式的团购短信内容"), 0},
        {"imported", QStringLiteral("\n") + kCoupon + QStringLiteral("  "),
         DealActions::Import::kImported, QStringLiteral("导入成功"), 1},
        {"duplicate", kCoupon, DealActions::Import::kDuplicate, QStringLiteral("此团购已经存在"),
         1},
    };
    // All cases share one store and run in order, so 'duplicate' is refused only because
    // 'imported' has just stored the same coupon. That stored message carried a leading newline
    // and trailing spaces, yet it still matches the bare kCoupon.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so each case's count of posted reloads is its own. fixture.requests()
        // is not reset, so the one upload is counted at the end instead.
        updatePosters.clear();
        const DealActions::ImportOutcome outcome =
            DealActions::importMessage(c.message, QStringLiteral("给妈妈"), &kSender);
        EXPECT_EQ(outcome.outcome, c.outcome);
        EXPECT_EQ(outcome.text(), c.text);
        // importText maps the bare enum to the same words that ImportOutcome::text() gives for
        // these outcomes.
        EXPECT_EQ(DealActions::importText(c.outcome), c.text);
        EXPECT_EQ(TuanData::getTuanDataList().size(), c.deals);
        const bool imported = c.outcome == DealActions::Import::kImported;
        EXPECT_EQ(outcome.deal != nullptr, imported);
        EXPECT_EQ(outcome.upload != nullptr, imported);
        EXPECT_EQ(updatePosters.size(), imported ? 1u : 0u);
    }
    // The store's duplicate notice is the caller's to show now: nothing was shown.
    EXPECT_TRUE(notices.isEmpty()) << notices.join(u'|').toStdString();
    // Only the 'imported' case uploads, so exactly one request must arrive, and none more in the
    // quiet 50 ms after it.
    ASSERT_TRUE(waitForRequests(1));
    expectNoRequestAfter(1);
}

TEST_F(DealActionsTest, AnImportedMessageIsStoredWithItsMemoPostedAndUploadedAlone) {
    const DealActions::ImportOutcome outcome =
        DealActions::importMessage(kCoupon, QStringLiteral("给妈妈"), &kSender);
    ASSERT_EQ(outcome.outcome, DealActions::Import::kImported);
    EXPECT_EQ(outcome.key, kCoupon);
    EXPECT_EQ(outcome.deal, deal(kCoupon));
    EXPECT_EQ(updatePosters, std::vector<const void*>{&kSender});
    EXPECT_TRUE(logLines.contains(QStringLiteral("ICON ID IS 01")));
    ASSERT_TRUE(waitForEnd(outcome.upload));
    ASSERT_EQ(fixture.requests().size(), 1);
    EXPECT_EQ(target(0), "/fvandel.php?ac=addsms");
    // A one-element array: expire is the last second of the end date in the message, computed
    // through QDateTime in the local zone, and the memo carries the '备注：' prefix that comments()
    // also returns.
    const QByteArray body =
        R"([{"sms":")" + kCoupon.toUtf8() + R"(","valid":0,"expire":)" +
        QByteArray::number(QDateTime(QDate(2012, 6, 30), QTime(23, 59, 59)).toSecsSinceEpoch()) +
        R"(,"memo":"备注：给妈妈","storename":"美团网"}])";
    EXPECT_EQ(fixture.requests().first().body, body);
    // Reloaded from the file, so memo, synchronized flag and recordid below are what was
    // persisted, not only the in-memory object.
    reopen();
    ASSERT_NE(deal(kCoupon), nullptr);
    EXPECT_EQ(deal(kCoupon)->comments(), QStringLiteral("备注：给妈妈"));
    EXPECT_EQ(deal(kCoupon)->synchronized(), true);
    EXPECT_EQ(deal(kCoupon)->recordid(), QStringLiteral("1"));
}

TEST_F(DealActionsTest, AFailedSaveIsAnOutcomeCarryingTheStoresDescription) {
    // One deal is stored before the triggers go in, so the later import is what fails and the
    // earlier deal is left in place.
    addDeal(QStringLiteral("stored"), endOfDay(3));
    refuseWrites();
    // No sender is passed here; updatePosters must stay empty since nothing was saved.
    const DealActions::ImportOutcome outcome = DealActions::importMessage(kCoupon, QString());
    EXPECT_EQ(outcome.outcome, DealActions::Import::kSaveFailed);
    EXPECT_EQ(outcome.text(), QStringLiteral("disk is full"));
    EXPECT_EQ(outcome.deal, nullptr);
    EXPECT_EQ(deal(kCoupon), nullptr);
    // Reported once, by the store, as every failed save is.
    EXPECT_EQ(notices, QStringList{QStringLiteral("disk is full")});
    EXPECT_TRUE(updatePosters.empty());
    // A failed save queues no upload, so the service sees no request at all.
    expectNoRequestAfter(0);
}

// Each change of the deal menus: the store, one reload posted by the caller's sender, and
// the one request that tells the service (none for a memo).
TEST_F(DealActionsTest, EachChangeIsStoredPostedAndReported) {
    using Action = std::function<DealActions::Change(const QString& key)>;
    // A deal without a recordid is sent whole by addsms instead of a state change naming its id.
    // Every other case with a request names its recordid and the new state code; the memo case
    // sends nothing.
    const struct {
        const char* name;
        int state;
        std::optional<QString> recordid;
        Action action;
        int newState;
        QByteArray request;  // empty: none
    } cases[] = {
        {"used", TuanData::kStateActive, QStringLiteral("71"),
         [](const QString& key) { return DealActions::markUsed(key, true, &kSender); },
         TuanData::kStateUsed, "/fvandel.php?ac=usesms&id=71&state=10000"},
        {"used, never uploaded", TuanData::kStateActive, std::nullopt,
         [](const QString& key) { return DealActions::markUsed(key, true, &kSender); },
         TuanData::kStateUsed, "/fvandel.php?ac=addsms"},
        {"not used", TuanData::kStateUsed, QStringLiteral("72"),
         [](const QString& key) { return DealActions::markUsed(key, false, &kSender); },
         TuanData::kStateActive, "/fvandel.php?ac=modstate&id=72&state=100"},
        {"reminder off", TuanData::kStateActive, QStringLiteral("73"),
         [](const QString& key) { return DealActions::setReminderCancelled(key, true, &kSender); },
         TuanData::kStateReminderCancelled, "/fvandel.php?ac=modstate&id=73&state=1000"},
        {"reminder on, used deal", TuanData::kStateUsed, QStringLiteral("74"),
         [](const QString& key) { return DealActions::setReminderCancelled(key, false, &kSender); },
         TuanData::kStateActive, "/fvandel.php?ac=modstate&id=74&state=100"},
        {"delete", TuanData::kStateActive, QStringLiteral("75"),
         [](const QString& key) { return DealActions::remove(key, &kSender); },
         TuanData::kStateDeleted, "/fvandel.php?ac=modstate&id=75&state=20000"},
        {"memo",
         TuanData::kStateActive,
         QStringLiteral("76"),
         [](const QString& key) {
             return DealActions::setMemo(key, QStringLiteral("带上身份证"), &kSender);
         },
         TuanData::kStateActive,
         {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ++n gives each case a fresh key, '券号 1' to '券号 7', in one shared store.
        const QString key = QStringLiteral("券号 %1").arg(++n);
        storedDeal(key, c.state, c.recordid);
        updatePosters.clear();
        // Earlier cases' requests stay in fixture.requests(), so this case's request is the one at
        // index before.
        const qsizetype before = fixture.requests().size();

        const DealActions::Change change = c.action(key);
        EXPECT_EQ(change.result, DealActions::Result::kDone);
        EXPECT_EQ(updatePosters, std::vector<const void*>{&kSender});
        EXPECT_TRUE(notices.isEmpty()) << notices.join(u'|').toStdString();
        // A memo change returns no upload, and after reopening it is still unsynchronized, so it
        // waits for a later upload.
        if (c.request.isEmpty()) {
            EXPECT_EQ(change.upload, nullptr);
            expectNoRequestAfter(before);
        } else {
            ASSERT_NE(change.upload, nullptr);
            ASSERT_TRUE(waitForEnd(change.upload));
            ASSERT_EQ(fixture.requests().size(), before + 1);
            EXPECT_EQ(target(before), c.request);
        }
        // What the file holds, not only what is in memory.
        reopen();
        ASSERT_NE(deal(key), nullptr);
        EXPECT_EQ(deal(key)->tuanState(), c.newState);
        if (c.request.isEmpty()) {
            EXPECT_EQ(deal(key)->comments(), QStringLiteral("备注：带上身份证"));
            EXPECT_EQ(deal(key)->synchronized(), false) << "goes out with the next upload";
        } else {
            EXPECT_EQ(deal(key)->synchronized(), true) << "the service said ok";
        }
    }
}

TEST_F(DealActionsTest, UndoingADeletionRestoresTheStateAndTellsTheService) {
    // The undo before any deletion must return kNotFound. remove, called without a sender, then
    // deletes the deal, and updatePosters is cleared so only the undo's reload is counted.
    storedDeal(QStringLiteral("券号 1"), TuanData::kStateReminderCancelled, QStringLiteral("80"));
    EXPECT_EQ(DealActions::undoRemove(QStringLiteral("券号 1"), TuanData::kStateActive).result,
              DealActions::Result::kNotFound)
        << "only a deleted deal comes back";
    ASSERT_EQ(DealActions::remove(QStringLiteral("券号 1")).result, DealActions::Result::kDone);
    updatePosters.clear();
    const DealActions::Change undone = DealActions::undoRemove(
        QStringLiteral("券号 1"), TuanData::kStateReminderCancelled, &kSender);
    ASSERT_EQ(undone.result, DealActions::Result::kDone);
    EXPECT_EQ(updatePosters, std::vector<const void*>{&kSender});
    EXPECT_EQ(deal(QStringLiteral("券号 1"))->tuanState(), TuanData::kStateReminderCancelled);
    ASSERT_TRUE(waitForEnd(undone.upload));
    // The last request is checked because remove sent its own request earlier. The restored
    // reminder-cancelled state goes out as state=1000, the same code as 'reminder off'.
    EXPECT_EQ(target(fixture.requests().size() - 1), "/fvandel.php?ac=modstate&id=80&state=1000");
}

TEST_F(DealActionsTest, ACorrectionIsUploadedWholeAtOnce) {
    storedDeal(QStringLiteral("券号 1"), TuanData::kStateActive, QStringLiteral("81"));
    // Changing nothing and a blank shop name are both kInvalid and post no reload.
    EXPECT_EQ(DealActions::correct(QStringLiteral("券号 1"), std::nullopt, std::nullopt).result,
              DealActions::Result::kInvalid);
    EXPECT_EQ(
        DealActions::correct(QStringLiteral("券号 1"), std::nullopt, QStringLiteral(" ")).result,
        DealActions::Result::kInvalid);
    EXPECT_TRUE(updatePosters.empty());
    // day is the local date of endOfDay(30); the body must carry endOfDay(30) as expire, so
    // correcting to a date stores that day's endOfDay value.
    const QDate day = QDateTime::fromSecsSinceEpoch(endOfDay(30)).date();
    const DealActions::Change change =
        DealActions::correct(QStringLiteral("券号 1"), day, QStringLiteral("俏江南"), &kSender);
    ASSERT_EQ(change.result, DealActions::Result::kDone);
    EXPECT_EQ(updatePosters, std::vector<const void*>{&kSender});
    ASSERT_TRUE(waitForEnd(change.upload));
    // One addsms request with the whole deal, though the deal already has recordid 81.
    ASSERT_EQ(fixture.requests().size(), 1);
    EXPECT_EQ(target(0), "/fvandel.php?ac=addsms");
    const QByteArray& body = fixture.requests().first().body;
    EXPECT_TRUE(body.contains(QStringLiteral("\"expire\":%1").arg(endOfDay(30)).toUtf8()));
    EXPECT_TRUE(body.contains(R"("storename":"俏江南")")) << body.toStdString();
}

// An unknown deal and a store that cannot save: a result, and nothing posted or sent.
TEST_F(DealActionsTest, AnUnknownDealOrAFailedSaveChangesNothingAndSendsNothing) {
    using Action = std::function<DealActions::Change(const QString& key)>;
    const QDate day = QDateTime::fromSecsSinceEpoch(endOfDay(30)).date();
    const struct {
        const char* name;
        Action action;
    } cases[] = {
        {"used", [](const QString& key) { return DealActions::markUsed(key, true); }},
        {"not used", [](const QString& key) { return DealActions::markUsed(key, false); }},
        {"reminder off",
         [](const QString& key) { return DealActions::setReminderCancelled(key, true); }},
        {"reminder on",
         [](const QString& key) { return DealActions::setReminderCancelled(key, false); }},
        {"memo", [](const QString& key) { return DealActions::setMemo(key, QStringLiteral("x")); }},
        {"delete", [](const QString& key) { return DealActions::remove(key); }},
        {"correct",
         [day](const QString& key) { return DealActions::correct(key, day, std::nullopt); }},
    };
    const QString key = QStringLiteral("券号 1");
    // The unknown key '券号 2' is tried before the triggers exist, so kNotFound comes from the
    // lookup and not from a failed write.
    storedDeal(key, TuanData::kStateActive, QStringLiteral("90"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.action(QStringLiteral("券号 2")).result, DealActions::Result::kNotFound);
    }
    refuseWrites();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so each failing action must report exactly one notice itself.
        notices.clear();
        const DealActions::Change change = c.action(key);
        EXPECT_EQ(change.result, DealActions::Result::kStoreFailed);
        EXPECT_EQ(change.upload, nullptr);
        EXPECT_EQ(notices, QStringList{QStringLiteral("disk is full")});
    }
    EXPECT_TRUE(updatePosters.empty());
    // After reopening, the state and synchronized flag are as storedDeal left them: the aborted
    // writes changed nothing in the file.
    reopen();
    EXPECT_EQ(deal(key)->tuanState(), TuanData::kStateActive);
    EXPECT_EQ(deal(key)->synchronized(), true);
    expectNoRequestAfter(0);
}

}  // namespace
