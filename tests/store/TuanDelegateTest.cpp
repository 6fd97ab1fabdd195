// TuanDelegate against the loopback service: what goes on the wire, and which answers change
// which deals.

#include <QDir>

#include "SyncFixture.h"
#include "store/TuanDelegate.h"

namespace {

using testsupport::FixtureReply;

TuanDelegate& delegate() {
    return TuanDelegate::singletonManager();
}

// An "ok" answer to an upload, one entry per id.
QByteArray okWithIds(const QList<QByteArray>& ids) {
    // Each id is written as a JSON string; e.g. {"81","82"} gives
    // {"result":"ok","ids":[{"id":"81"},{"id":"82"}]}, and an empty list gives "ids":[]. The comma
    // goes only between entries.
    QByteArray entries;
    for (const QByteArray& id : ids) {
        if (!entries.isEmpty()) entries += ',';
        entries += R"({"id":")" + id + R"("})";
    }
    return R"({"result":"ok","ids":[)" + entries + "]}";
}

// Adds to SyncFixture one helper, for deals that the service already knows under a recordid.
class TuanDelegateTest : public SyncFixture {
protected:
    // A deal the service acknowledged earlier under recordid.
    static void addAcknowledgedDeal(const QString& key, const QString& recordid) {
        addDeal(key, kNow);
        // The id is stored before markSynchronized, so the deal starts out synchronised and
        // carrying a recordid. The state-change tests need both before a change, because their GET
        // carries id=<recordid>.
        TuanData::setValues(Json{{"id", recordid.toStdString()}}, key);
        ASSERT_TRUE(TuanData::markSynchronized(key));
    }
};

TEST_F(TuanDelegateTest, UploadPostsTheStoredDealsAsOneJsonArrayInTheirOrder) {
    // Quotes, a backslash and non-ASCII text check the JSON escaping in the body: quotes become
    // \", the backslash becomes \\, and the Chinese text is sent as raw UTF-8.
    const QString quoted = QStringLiteral("【美团】\"双人\"套餐 券号:1234\\5678");
    ASSERT_TRUE(TuanData::addTuanData(
        dealDictionary(quoted, endOfDay(21), QStringLiteral("备注：给\"妈妈\""))));
    addDeal(QStringLiteral("小肥羊 券号 42"), endOfDay(3));
    // Marking this deal used gives its entry a usetime field, which the expected body holds as a
    // fixed number.
    ASSERT_TRUE(TuanData::markAsUsed(QStringLiteral("小肥羊 券号 42"), true));
    // A deal made from its text alone: its entry has only sms, with no valid, expire, memo or
    // storename.
    ASSERT_TRUE(TuanData::addTuanData(Json{{"sms", "no dates"}}));

    // The nullptr in the list is skipped, so the body has three entries, not four.
    ConnectionHandler* handler = delegate().addRecordToServer(
        {deal(quoted), nullptr, deal(QStringLiteral("小肥羊 券号 42")), deal("no dates")});
    ASSERT_NE(handler, nullptr);
    ASSERT_TRUE(waitForEnd(handler));

    // Entries follow the list's order. A deal made by addDeal also gets valid 0, a memo and the
    // storename 美团网.
    const QByteArray body =
        R"([{"sms":"【美团】\"双人\"套餐 券号:1234\\5678","valid":0,"expire":)" +
        QByteArray::number(endOfDay(21)) +
        R"(,"memo":"备注：给\"妈妈\"","storename":"美团网"},)"
        R"({"sms":"小肥羊 券号 42","valid":0,"expire":)" +
        QByteArray::number(endOfDay(3)) +
        R"(,"memo":"备注：","storename":"美团网","usetime":1773108000},)"
        R"({"sms":"no dates"}])";
    ASSERT_EQ(fixture.requests().size(), 1);
    const testsupport::RecordedRequest& got = fixture.requests().first();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.target, "/fvandel.php?ac=addsms" + suffix());
    // Content-Type is the literal word file. Content-Length must count UTF-8 bytes, not
    // characters, because the body holds Chinese text.
    EXPECT_EQ(got.header("Content-Type"), QByteArray("file"));
    EXPECT_EQ(got.header("Content-Length"), QByteArray::number(body.size()));
    EXPECT_EQ(got.body, body);
    // The whole body is logged after a line that names the call.
    EXPECT_TRUE(logLines.contains(QStringLiteral("addRecordToServer\n") + QString::fromUtf8(body)))
        << logLines.join(u'\n').toStdString();
}

TEST_F(TuanDelegateTest, EachAcknowledgedDealGetsItsIdAndIsSynchronisedThenTheListReloadsOnce) {
    addDeal(QStringLiteral("first"), endOfDay(3));
    addDeal(QStringLiteral("second"), endOfDay(4));
    // Ids are matched to deals by their position in the upload: first gets 81 and second gets 82.
    fixture.replyToAll(FixtureReply::answer(okWithIds({"81", "82"})));
    ASSERT_TRUE(waitForEnd(delegate().addRecordToServer({deal("first"), deal("second")})));

    reopen();  // what was saved, not what is in memory
    EXPECT_EQ(deal("first")->recordid(), QStringLiteral("81"));
    EXPECT_EQ(deal("second")->recordid(), QStringLiteral("82"));
    EXPECT_EQ(deal("first")->synchronized(), true);
    EXPECT_EQ(deal("second")->synchronized(), true);
    EXPECT_TRUE(TuanData::getUnsynchronizedList().isEmpty());
    // Exactly one update is posted for the whole answer, with the delegate as its sender, not one
    // post per deal.
    ASSERT_EQ(updatePosters.size(), 1u);
    EXPECT_EQ(updatePosters.front(), &delegate());
}

TEST_F(TuanDelegateTest, AnswersThatAreNotOkOrDoNotMatchTheUploadChangeNoDeal) {
    // Each case checks one answer that must leave both deals untouched. Where logsNotCorrect is
    // true, the answer must also log the "not correct" line.
    struct Case {
        const char* name;
        FixtureReply reply;
        bool logsNotCorrect;
    };
    // The "not correct" line appears only when result is not exactly "ok" or the body is no usable
    // answer. A wrong id count, ids that are not an array and a dropped connection are all
    // rejected without it. "OK" in capitals shows that the comparison is case-sensitive.
    const Case cases[] = {
        {"one id for two deals", FixtureReply::answer(okWithIds({"81"})), false},
        {"three ids for two deals", FixtureReply::answer(okWithIds({"81", "82", "83"})), false},
        {"ids not an array", FixtureReply::answer(R"({"result":"ok","ids":{"id":"81"}})"), false},
        {"err", FixtureReply::answer(R"({"result":"err","errtype":3,"ids":[{},{}]})"), true},
        {"ok in capitals", FixtureReply::answer(R"({"result":"OK","ids":[{},{}]})"), true},
        {"error page", FixtureReply::answer("<html>busy</html>", 503, "text/html"), true},
        {"empty body", FixtureReply::answer(""), true},
        {"connection closed: a failed transfer", FixtureReply::close(), false},
    };
    // Both deals are added once and shared by every case. A case that wrongly acknowledged them
    // would also make the later cases fail.
    addDeal(QStringLiteral("first"), endOfDay(3));
    addDeal(QStringLiteral("second"), endOfDay(4));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is cleared so that only this case's lines count.
        logLines.clear();
        fixture.replyToAll(c.reply);
        ASSERT_TRUE(waitForEnd(delegate().addRecordToServer({deal("first"), deal("second")})));
        for (const char* key : {"first", "second"}) {
            EXPECT_EQ(deal(key)->synchronized(), false) << key;
            EXPECT_EQ(deal(key)->recordid(), std::nullopt) << key;
        }
        EXPECT_EQ(logLines.contains(QStringLiteral("INFO:  The response is not correct!")),
                  c.logsNotCorrect);
        // No case may post an update.
        EXPECT_TRUE(updatePosters.empty());
    }
}

TEST_F(TuanDelegateTest, TheServicesOtherValuesOverwriteTheStoredOnes) {
    addDeal(QStringLiteral("deal"), endOfDay(3));
    // Each known key in the entry replaces the stored value: expire sets endDate, comments sets
    // comments, storename sets tuanWebsite and pictureID sets tuanPicture. The string given for
    // valid and the unknown rank are ignored.
    fixture.replyToAll(FixtureReply::answer(
        R"({"result":"ok","ids":[{"id":"81","expire":1780000000,"comments":"备注：服务",)"
        R"("storename":"大众点评","pictureID":"07","valid":"not a number","rank":5}]})"));
    ASSERT_TRUE(waitForEnd(delegate().addRecordToServer({deal("deal")})));

    reopen();
    const TuanData* stored = deal("deal");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->recordid(), QStringLiteral("81"));
    EXPECT_EQ(stored->endDate(), 1780000000);
    EXPECT_EQ(stored->comments(), QStringLiteral("备注：服务"));
    EXPECT_EQ(stored->tuanWebsite(), QStringLiteral("大众点评"));
    EXPECT_EQ(stored->tuanPicture(), QStringLiteral("07"));
    EXPECT_EQ(stored->startDate(), 0);  // a value of the wrong kind is ignored
    EXPECT_EQ(stored->synchronized(), true);
}

TEST_F(TuanDelegateTest, AnAnswerThatRenamesTheDealLeavesItUnsynchronised) {
    addDeal(QStringLiteral("deal"), endOfDay(3));
    // A deal's text is its key. An answer that changes sms moves the deal under the new key and
    // keeps the id, but the deal does not count as synchronised.
    fixture.replyToAll(
        FixtureReply::answer(R"({"result":"ok","ids":[{"id":"81","sms":"renamed"}]})"));
    ASSERT_TRUE(waitForEnd(delegate().addRecordToServer({deal("deal")})));

    reopen();
    EXPECT_EQ(deal("deal"), nullptr);
    const TuanData* renamed = deal("renamed");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->recordid(), QStringLiteral("81"));
    EXPECT_EQ(renamed->synchronized(), false);
}

TEST_F(TuanDelegateTest, ADealNeverAcknowledgedIsUploadedAgainWithItsUseTime) {
    addDeal(QStringLiteral("deal"), endOfDay(3));
    ASSERT_TRUE(TuanData::markAsUsed(QStringLiteral("deal"), true));
    fixture.replyToAll(FixtureReply::answer(okWithIds({"81"})));
    // markAsUsed on a deal with no recordid goes out as a full addsms upload, not as a usesms GET.
    ASSERT_TRUE(waitForEnd(delegate().markAsUsed(deal("deal"))));

    ASSERT_EQ(fixture.requests().size(), 1);
    EXPECT_EQ(fixture.requests().first().target, "/fvandel.php?ac=addsms" + suffix());
    // The deal's entry, the last in the array, ends with its usetime.
    EXPECT_TRUE(fixture.requests().first().body.endsWith(R"("usetime":1773108000}])"))
        << fixture.requests().first().body.toStdString();
    EXPECT_EQ(deal("deal")->recordid(), QStringLiteral("81"));
    EXPECT_EQ(deal("deal")->synchronized(), true);
}

TEST_F(TuanDelegateTest, StateChangesOfAnAcknowledgedDealGoOutWithItsRecordid) {
    struct Case {
        const char* name;
        std::function<bool(const QString& key)> change;
        bool markedUsed;  // sent with markAsUsed, else changeTuanDataState
        QByteArray target;
    };
    // Each case uses its own deal with the recordid r0 to r3, so the id in each target shows which
    // deal sent it. Being used goes out as usesms; every other change goes out as modstate with
    // its own state number.
    const Case cases[] = {
        {"used", [](const QString& k) { return TuanData::markAsUsed(k, true); }, true,
         "/fvandel.php?ac=usesms&id=r0&state=10000"},
        {"not used", [](const QString& k) { return TuanData::markAsUsed(k, false); }, false,
         "/fvandel.php?ac=modstate&id=r1&state=100"},
        {"reminder cancelled", [](const QString& k) { return TuanData::setReminder(k, true); },
         false, "/fvandel.php?ac=modstate&id=r2&state=1000"},
        {"deleted", [](const QString& k) { return TuanData::removeTuanData(k); }, false,
         "/fvandel.php?ac=modstate&id=r3&state=20000"},
    };
    // One ok answer serves all four GETs.
    fixture.replyToAll(FixtureReply::answer(R"({"result":"ok"})"));
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = QStringLiteral("deal %1").arg(i);
        // The i++ inside arg gives deal n the recordid rn.
        addAcknowledgedDeal(key, QStringLiteral("r%1").arg(i++));
        ASSERT_TRUE(c.change(key));
        // The change itself clears synchronized, so the ok answer must be what sets it again.
        ASSERT_EQ(deal(key)->synchronized(), false);
        ConnectionHandler* handler = c.markedUsed ? delegate().markAsUsed(deal(key))
                                                  : delegate().changeTuanDataState(deal(key));
        ASSERT_TRUE(waitForEnd(handler));

        const testsupport::RecordedRequest& got = fixture.requests().last();
        EXPECT_EQ(got.method, "GET");
        EXPECT_EQ(got.target, c.target + suffix());
        EXPECT_EQ(deal(key)->synchronized(), true);
        // The log line is the raw answer followed by the deal's key.
        EXPECT_TRUE(logLines.contains(QStringLiteral("{\"result\":\"ok\"} \n") + key));
    }
    // One GET per case and no uploads.
    EXPECT_EQ(fixture.requests().size(), 4);
    // State changes never post a list update.
    EXPECT_TRUE(updatePosters.empty());
}

TEST_F(TuanDelegateTest, AStateChangeThatIsNotAnsweredOkLeavesTheDealUnsynchronised) {
    addAcknowledgedDeal(QStringLiteral("deal"), QStringLiteral("81"));
    ASSERT_TRUE(TuanData::removeTuanData(QStringLiteral("deal")));
    // An err answer and a cut connection must both leave the deal pending.
    for (const FixtureReply& reply :
         {FixtureReply::answer(R"({"result":"err","errtype":2})"), FixtureReply::close()}) {
        fixture.replyToAll(reply);
        ASSERT_TRUE(waitForEnd(delegate().changeTuanDataState(deal("deal"))));
        EXPECT_EQ(deal("deal")->synchronized(), false);
    }
    // The access manager may send a GET again once when its connection is cut.
    EXPECT_GE(fixture.requests().size(), 2);
}

// The service holds what was sent, not what the deal became meanwhile: the deal keeps
// synchronized false and its new state goes out with the next upload of unsynchronised deals.
TEST_F(TuanDelegateTest, ADealChangedWhileItsUploadIsInFlightIsNotTakenForUploaded) {
    addDeal(QStringLiteral("changed"), endOfDay(3));
    addDeal(QStringLiteral("untouched"), endOfDay(4));
    // Silent replies hold every request open until answerLater is called.
    fixture.replyToAll(FixtureReply::silent());
    ConnectionHandler* handler = delegate().addRecordToServer({deal("changed"), deal("untouched")});
    // Waiting until the upload reaches the fixture makes the edit below fall after the upload was
    // sent and before its answer.
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_TRUE(TuanData::addComments(QStringLiteral("备注：新的"), QStringLiteral("changed")));
    // Index 0 is the held upload.
    ASSERT_TRUE(fixture.answerLater(0, FixtureReply::answer(okWithIds({"81", "82"}))));
    ASSERT_TRUE(waitForEnd(handler));

    reopen();
    EXPECT_EQ(deal("changed")->recordid(), QStringLiteral("81"));  // the id is still its own
    EXPECT_EQ(deal("changed")->synchronized(), false);
    EXPECT_EQ(deal("changed")->comments(), QStringLiteral("备注：新的"));
    EXPECT_EQ(deal("untouched")->recordid(), QStringLiteral("82"));
    EXPECT_EQ(deal("untouched")->synchronized(), true);
    const QList<TuanData*> pending = TuanData::getUnsynchronizedList();
    ASSERT_EQ(contents(pending), QStringList{QStringLiteral("changed")});

    // The retry carries the new memo. updatePosters counts one post per acknowledged upload, so
    // there are two in total.
    fixture.replyToAll(FixtureReply::answer(okWithIds({"81"})));
    ASSERT_TRUE(waitForEnd(delegate().addRecordToServer(pending)));
    ASSERT_EQ(fixture.requests().size(), 2);
    EXPECT_TRUE(fixture.requests().last().body.contains("\"memo\":\"备注：新的\""));
    EXPECT_EQ(deal("changed")->synchronized(), true);
    EXPECT_EQ(updatePosters.size(), 2u);
}

TEST_F(TuanDelegateTest, ADealChangedWhileItsStateChangeIsInFlightIsNotTakenForSent) {
    addAcknowledgedDeal(QStringLiteral("deal"), QStringLiteral("81"));
    ASSERT_TRUE(TuanData::removeTuanData(QStringLiteral("deal")));
    fixture.replyToAll(FixtureReply::silent());
    // The deletion goes out first.
    ConnectionHandler* deleted = delegate().changeTuanDataState(deal("deal"));
    ASSERT_TRUE(waitForRequests(1));
    // The state changes again while the deletion's answer is still pending.
    ASSERT_TRUE(TuanData::setReminder(QStringLiteral("deal"), true));
    ConnectionHandler* cancelled = delegate().changeTuanDataState(deal("deal"));
    ASSERT_TRUE(waitForRequests(2));

    // The ok for the deletion arrives first. It must not mark the deal synchronised, because the
    // deal's state has moved on since that request was sent.
    ASSERT_TRUE(fixture.answerLater(0, FixtureReply::answer(R"({"result":"ok"})")));
    ASSERT_TRUE(waitForEnd(deleted));
    EXPECT_EQ(deal("deal")->synchronized(), false);

    // The second GET carried the reminder state, so its ok does mark the deal synchronised.
    ASSERT_TRUE(fixture.answerLater(1, FixtureReply::answer(R"({"result":"ok"})")));
    ASSERT_TRUE(waitForEnd(cancelled));
    EXPECT_TRUE(
        fixture.requests()[1].target.startsWith("/fvandel.php?ac=modstate&id=81&state=1000&"));
    EXPECT_EQ(deal("deal")->synchronized(), true);
}

TEST_F(TuanDelegateTest, TwoUploadsInFlightEachApplyToTheirOwnDeals) {
    for (const char* key : {"a", "b", "c"}) addDeal(QString::fromLatin1(key), endOfDay(3));
    fixture.replyToAll(FixtureReply::silent());
    ConnectionHandler* one = delegate().addRecordToServer({deal("a")});
    ConnectionHandler* two = delegate().addRecordToServer({deal("b"), deal("c")});
    ASSERT_TRUE(waitForRequests(2));
    // The connections may reach the fixture in either order.
    const int indexOfTwo = fixture.requests()[0].body.contains(R"("sms":"b")") ? 0 : 1;

    // The second upload is answered first. Its ids go to b and c.
    ASSERT_TRUE(fixture.answerLater(indexOfTwo, FixtureReply::answer(okWithIds({"92", "93"}))));
    ASSERT_TRUE(waitForEnd(two));
    // a must stay untouched while its own upload is still open.
    EXPECT_EQ(deal("a")->recordid(), std::nullopt);
    EXPECT_EQ(deal("a")->synchronized(), false);

    ASSERT_TRUE(fixture.answerLater(1 - indexOfTwo, FixtureReply::answer(okWithIds({"91"}))));
    ASSERT_TRUE(waitForEnd(one));
    EXPECT_EQ(deal("a")->recordid(), QStringLiteral("91"));
    EXPECT_EQ(deal("b")->recordid(), QStringLiteral("92"));
    EXPECT_EQ(deal("c")->recordid(), QStringLiteral("93"));
    EXPECT_TRUE(TuanData::getUnsynchronizedList().isEmpty());
    // One update post for each upload.
    EXPECT_EQ(updatePosters.size(), 2u);
}

TEST_F(TuanDelegateTest, AnUploadThatCannotStartReturnsNoHandlerAndChangesNothing) {
    // A host that cannot be parsed keeps the request from starting.
    AddressRequestGenerater::setHostAddress(QStringLiteral("not an address"));
    addDeal(QStringLiteral("deal"), endOfDay(3));
    EXPECT_EQ(delegate().addRecordToServer({deal("deal")}), nullptr);
    EXPECT_TRUE(logLines.contains(QStringLiteral("ERROR: FAILD TO CREATE NSURLConnection!!!")));
    // The loop spins briefly so that any late request or change would show.
    testsupport::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(deal("deal")->synchronized(), false);
    EXPECT_TRUE(fixture.requests().isEmpty());
}

TEST_F(TuanDelegateTest, AnAnswerGivingADealAnotherDealsTextStillAcknowledgesBoth) {
    addDeal(QStringLiteral("a"), endOfDay(3));
    addDeal(QStringLiteral("b"), endOfDay(4));
    fixture.replyToAll(
        FixtureReply::answer(R"({"result":"ok","ids":[{"id":"81","sms":"b"},{"id":"82"}]})"));
    ASSERT_TRUE(waitForEnd(delegate().addRecordToServer(TuanData::getUnsynchronizedList())));
    // Texts are keys: "a" keeps its own, and the save of the answer goes through.
    EXPECT_EQ(deal("a")->recordid(), QStringLiteral("81"));
    EXPECT_EQ(deal("b")->recordid(), QStringLiteral("82"));
    EXPECT_TRUE(TuanData::getUnsynchronizedList().isEmpty());
    // No notice is raised, so saving the clashing text did not fail.
    EXPECT_TRUE(notices.isEmpty()) << notices.join(u' ').toStdString();
}

TEST_F(TuanDelegateTest, ADealTheServiceRefusesAloneIsMarkedRefused) {
    struct Case {
        const char* name;
        FixtureReply reply;
        int deals;  // in the upload
        bool refused;
    };
    // A deal is refused only when an upload of that deal alone gets a 400 with errtype 6 or any
    // 413. A batch refusal, a 500 or a 400 with another errtype leaves it unflagged.
    const Case cases[] = {
        {"a bad deal", FixtureReply::answer(R"({"result":"err","errtype":6})", 400), 1, true},
        {"too large", FixtureReply::answer(R"({"result":"err","errtype":3})", 413), 1, true},
        {"413 from a proxy", FixtureReply::answer("<html>", 413, "text/html"), 1, true},
        {"a batch refused", FixtureReply::answer(R"({"result":"err","errtype":6})", 400), 2,
         false},
        {"the database failed", FixtureReply::answer(R"({"result":"err","errtype":9})", 500), 1,
         false},
        {"a bad device id", FixtureReply::answer(R"({"result":"err","errtype":2})", 400), 1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is reopened and its data directory removed, so each case starts with no deals.
        reopen();
        QDir(dataDir.path()).removeRecursively();
        addDeal(QStringLiteral("a"), endOfDay(3));
        addDeal(QStringLiteral("b"), endOfDay(3));
        fixture.replyToAll(c.reply);
        QList<TuanData*> upload = {deal("a")};
        if (c.deals == 2) upload << deal("b");
        ASSERT_TRUE(waitForEnd(delegate().addRecordToServer(upload)));
        EXPECT_EQ(deal("a")->refused(), c.refused);
        // A refused deal still counts as unsynchronised.
        EXPECT_EQ(deal("a")->synchronized(), false);
        // b is never flagged, even when it was part of the refused batch.
        EXPECT_FALSE(deal("b")->refused());
        // The flag is saved, not only held in memory.
        reopen();
        EXPECT_EQ(deal("a")->refused(), c.refused);
    }
}

}  // namespace
