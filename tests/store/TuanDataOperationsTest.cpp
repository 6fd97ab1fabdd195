/*
 * Exercises the TuanData store through StoreFixture, which supplies addDeal, dealDictionary,
 * contents, the notices list and a clock standing at kNow. Many tests call reopen() after a change
 * so that a second check reads the deals back from the file rather than from memory. The tests
 * cover the list order, the sweep that turns ended deals expired, refused duplicates and revived
 * deleted deals, and keyed changes that clear the synchronised flag. They also cover which JSON
 * values copyTuanData accepts, verbatim text storage, a full attribute round trip, the identity of
 * deal objects, and the revision that markSynchronized checks.
 */
#include <functional>

#include "StoreFixture.h"

namespace {

using Operations = StoreFixture;

// Turns each state into decimal text, with a missing state as "0", so the whole list compares as
// one QStringList with readable failure output.
QStringList stateTexts(const QList<TuanData*>& deals) {
    QStringList states;
    for (const TuanData* deal : deals) states << QString::number(deal->tuanState().value_or(0));
    return states;
}

// An empty store gives empty lists, and a lookup of an absent key gives nullptr instead of
// failing.
TEST_F(Operations, EmptyStoreListsNothing) {
    EXPECT_TRUE(TuanData::getTuanDataList().isEmpty());
    EXPECT_TRUE(TuanData::getAvailableTuanDataList().isEmpty());
    EXPECT_TRUE(TuanData::getUnsynchronizedList().isEmpty());
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("nothing")), nullptr);
}

// The expected order groups deals by ascending state: active (100), reminder cancelled (1000),
// expired (1500), used (10000). Active deals come by ascending end date, with the one without an
// end first. The other groups come by descending end date, so "cancelled in 10 days" comes before
// "cancelled in 3 days". The removed deal does not appear at all.
TEST_F(Operations, ListOrdersEveryStateAndNeverListsDeleted) {
    addDeal(QStringLiteral("active in 5 days"), endOfDay(5));
    addDeal(QStringLiteral("active tomorrow"), endOfDay(1));
    addDeal(QStringLiteral("active without end"), 0);
    addDeal(QStringLiteral("active tomorrow too"), endOfDay(1));  // ties keep storage order
    addDeal(QStringLiteral("ended an hour ago"), kNow - 3600);
    addDeal(QStringLiteral("ended 5 days ago"), endOfDay(-5));
    addDeal(QStringLiteral("cancelled in 3 days"), endOfDay(3));
    addDeal(QStringLiteral("cancelled in 10 days"), endOfDay(10));
    addDeal(QStringLiteral("used in 2 days"), endOfDay(2));
    addDeal(QStringLiteral("used in 20 days"), endOfDay(20));
    addDeal(QStringLiteral("deleted"), endOfDay(4));
    ASSERT_TRUE(TuanData::setReminder(QStringLiteral("cancelled in 3 days"), true));
    ASSERT_TRUE(TuanData::setReminder(QStringLiteral("cancelled in 10 days"), true));
    ASSERT_TRUE(TuanData::markAsUsed(QStringLiteral("used in 2 days"), true));
    ASSERT_TRUE(TuanData::markAsUsed(QStringLiteral("used in 20 days"), true));
    ASSERT_TRUE(TuanData::removeTuanData(QStringLiteral("deleted")));

    const QStringList expected = {
        QStringLiteral("active without end"),   QStringLiteral("active tomorrow"),
        QStringLiteral("active tomorrow too"),  QStringLiteral("active in 5 days"),
        QStringLiteral("cancelled in 10 days"), QStringLiteral("cancelled in 3 days"),
        QStringLiteral("ended an hour ago"),    QStringLiteral("ended 5 days ago"),
        QStringLiteral("used in 20 days"),      QStringLiteral("used in 2 days"),
    };
    // Parallel to the expected names: ended deals show 1500 in the list, even though they were
    // added as active.
    const QStringList expectedStates = {QStringLiteral("100"),   QStringLiteral("100"),
                                        QStringLiteral("100"),   QStringLiteral("100"),
                                        QStringLiteral("1000"),  QStringLiteral("1000"),
                                        QStringLiteral("1500"),  QStringLiteral("1500"),
                                        QStringLiteral("10000"), QStringLiteral("10000")};
    const QList<TuanData*> list = TuanData::getTuanDataList();
    EXPECT_EQ(contents(list), expected);
    EXPECT_EQ(stateTexts(list), expectedStates);

    reopen();  // the order comes from the file alike
    EXPECT_EQ(contents(TuanData::getTuanDataList()), expected);
}

// An end date equal to kNow already counts as ended, while kNow + 1 does not, and an end date of 0
// means no end. Only "no end date" and "ends in a second" stay in the active list. Sweeping a deal
// to expired leaves its synchronised flag as it was.
TEST_F(Operations, ActiveListSweepsEndedDealsAndKeepsTheirSynchronisation) {
    addDeal(QStringLiteral("ends now"), kNow);
    addDeal(QStringLiteral("ends in a second"), kNow + 1);
    addDeal(QStringLiteral("no end date"), 0);
    addDeal(QStringLiteral("ended yesterday"), endOfDay(-1));
    ASSERT_TRUE(TuanData::markSynchronized(QStringLiteral("ends now")));

    EXPECT_EQ(contents(TuanData::getAvailableTuanDataList()),
              (QStringList{QStringLiteral("no end date"), QStringLiteral("ends in a second")}));
    const TuanData* swept = TuanData::getTuanData(QStringLiteral("ends now"));
    EXPECT_EQ(swept->tuanState(), TuanData::kStateExpired);
    EXPECT_EQ(swept->synchronized(), true);

    reopen();  // the sweep was saved
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("ended yesterday"))->tuanState(),
              TuanData::kStateExpired);

    // A deal set back to active after its end is swept again; with none left, no list.
    ASSERT_TRUE(TuanData::setReminder(QStringLiteral("ends now"), false));
    // With the clock at kNow + 2, "ends in a second" has ended too. After "no end date" is
    // removed, the active list is empty, and the deal set back to active is expired again.
    platform::Clock::setFixedNow(kNow + 2);
    ASSERT_TRUE(TuanData::removeTuanData(QStringLiteral("no end date")));
    EXPECT_TRUE(TuanData::getAvailableTuanDataList().isEmpty());
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("ends now"))->tuanState(),
              TuanData::kStateExpired);
}

// For each state other than deleted, a second add with the same text returns false, posts exactly
// one notice, and leaves the comments, end date, state and synchronised flag of the first record
// unchanged.
TEST_F(Operations, DuplicateInAnyStateButDeletedIsRefusedAndChangesNothing) {
    const struct {
        const char* name;
        std::function<bool(const QString&)> toState;
        int state;
    } cases[] = {
        {"active", [](const QString&) { return true; }, TuanData::kStateActive},
        {"cancelled", [](const QString& k) { return TuanData::setReminder(k, true); },
         TuanData::kStateReminderCancelled},
        {"expired",
         [](const QString& k) {
             // There is no keyed call that makes a deal expired, so the state is set on the object
             // and saved directly.
             TuanData::getTuanData(k)->setTuanState(TuanData::kStateExpired);
             return TuanData::saveChangeToDB();
         },
         TuanData::kStateExpired},
        {"used", [](const QString& k) { return TuanData::markAsUsed(k, true); },
         TuanData::kStateUsed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = QStringLiteral("deal %1").arg(QLatin1String(c.name));
        ASSERT_TRUE(
            TuanData::addTuanData(dealDictionary(key, endOfDay(3), QStringLiteral("备注：first"))));
        ASSERT_TRUE(c.toState(key));
        ASSERT_TRUE(TuanData::markSynchronized(key));
        // Clears the notices here, so only the notice of the duplicate add is compared.
        notices.clear();

        EXPECT_FALSE(TuanData::addTuanData(
            dealDictionary(key, endOfDay(9), QStringLiteral("备注：second"))));
        EXPECT_EQ(notices, QStringList{QStringLiteral("此团购已经存在")});
        const TuanData* deal = TuanData::getTuanData(key);
        EXPECT_EQ(deal->comments(), QStringLiteral("备注：first"));
        EXPECT_EQ(deal->endDate(), endOfDay(3));
        EXPECT_EQ(deal->tuanState(), c.state);
        EXPECT_EQ(deal->synchronized(), true);
    }
}

// Adding a text whose record was removed reuses that record. It keeps its id and usedTime, takes
// the new comments and end date, becomes active again, needs synchronising again, and posts no
// notice.
TEST_F(Operations, ImportingADeletedDealRevivesTheSameRecord) {
    const QString key = QStringLiteral("revived deal");
    addDeal(key, endOfDay(3));
    TuanData::setValues(Json{{"id", "r-17"}}, key);
    ASSERT_TRUE(TuanData::markAsUsed(key, true));
    ASSERT_TRUE(TuanData::markSynchronized(key));
    ASSERT_TRUE(TuanData::removeTuanData(key));
    const TuanData* before = TuanData::getTuanData(key);

    ASSERT_TRUE(
        TuanData::addTuanData(dealDictionary(key, endOfDay(8), QStringLiteral("备注：again"))));
    EXPECT_TRUE(notices.isEmpty());
    // The same pointer as before the add: no second object is made.
    EXPECT_EQ(TuanData::getTuanData(key), before);
    reopen();
    const QList<TuanData*> list = TuanData::getTuanDataList();
    ASSERT_EQ(list.size(), 1);  // the same record, not a second one
    const TuanData* deal = list.front();
    EXPECT_EQ(deal->tuanState(), TuanData::kStateActive);
    EXPECT_EQ(deal->synchronized(), false);
    EXPECT_EQ(deal->recordid(), QStringLiteral("r-17"));
    EXPECT_EQ(deal->usedTime(), kNow);
    EXPECT_EQ(deal->comments(), QStringLiteral("备注：again"));
    EXPECT_EQ(deal->endDate(), endOfDay(8));
}

// Each case marks the deal synchronised first and then makes one change. The flag must end up
// false, and the deal must be in the unsynchronised list both in memory and after a reopen. The
// memo case also shows that comments keep their surrounding spaces and line break.
TEST_F(Operations, KeyedChangesSaveAndClearSynchronized) {
    const struct {
        const char* name;
        std::function<bool(const QString&)> change;
        int state;
        std::optional<qint64> usedTime;
        std::optional<QString> comments;
    } cases[] = {
        {"used", [](const QString& k) { return TuanData::markAsUsed(k, true); },
         TuanData::kStateUsed, kNow, QStringLiteral("备注：")},
        {"not used",
         [](const QString& k) {
             // Marking synchronised between the two steps makes the check prove that the undoing
             // step itself clears the flag. Unmarking as used also clears usedTime.
             return TuanData::markAsUsed(k, true) && TuanData::markSynchronized(k) &&
                    TuanData::markAsUsed(k, false);
         },
         TuanData::kStateActive, std::nullopt, QStringLiteral("备注：")},
        {"reminder cancelled", [](const QString& k) { return TuanData::setReminder(k, true); },
         TuanData::kStateReminderCancelled, std::nullopt, QStringLiteral("备注：")},
        {"reminder restored",
         [](const QString& k) {
             // Same pattern for the reminder: restoring it brings back the active state and again
             // clears the flag.
             return TuanData::setReminder(k, true) && TuanData::markSynchronized(k) &&
                    TuanData::setReminder(k, false);
         },
         TuanData::kStateActive, std::nullopt, QStringLiteral("备注：")},
        {"memo",
         [](const QString& k) { return TuanData::addComments(QStringLiteral(" 备注：a\nb "), k); },
         TuanData::kStateActive, std::nullopt, QStringLiteral(" 备注：a\nb ")},
        {"removed", [](const QString& k) { return TuanData::removeTuanData(k); },
         TuanData::kStateDeleted, std::nullopt, QStringLiteral("备注：")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = QStringLiteral("deal %1").arg(QLatin1String(c.name));
        addDeal(key, endOfDay(30));
        ASSERT_TRUE(TuanData::markSynchronized(key));
        ASSERT_TRUE(c.change(key));
        for (int pass = 0; pass < 2; ++pass) {  // in memory, then from the file
            const TuanData* deal = TuanData::getTuanData(key);
            ASSERT_NE(deal, nullptr);
            EXPECT_EQ(deal->tuanState(), c.state);
            EXPECT_EQ(deal->usedTime(), c.usedTime);
            EXPECT_EQ(deal->comments(), c.comments);
            EXPECT_EQ(deal->synchronized(), false);
            EXPECT_TRUE(TuanData::getUnsynchronizedList().contains(deal));
            reopen();
        }
        // Marking synchronised again must survive a reopen and drop the deal from the
        // unsynchronised list.
        ASSERT_TRUE(TuanData::markSynchronized(key));
        reopen();
        EXPECT_EQ(TuanData::getTuanData(key)->synchronized(), true);
        EXPECT_FALSE(TuanData::getUnsynchronizedList().contains(TuanData::getTuanData(key)));
    }
    EXPECT_TRUE(notices.isEmpty());
}

// "know" is a prefix of the stored key "known" and still matches nothing. Every keyed call on an
// unknown key returns false without a notice, and setValues changes no other deal.
TEST_F(Operations, KeyedChangesOfAnUnknownKeyAnswerFalseSilently) {
    addDeal(QStringLiteral("known"), endOfDay(3));
    for (const QString& key : {QStringLiteral("unknown"), QStringLiteral("know"), QString()}) {
        EXPECT_FALSE(TuanData::markAsUsed(key, true));
        EXPECT_FALSE(TuanData::setReminder(key, true));
        EXPECT_FALSE(TuanData::addComments(QStringLiteral("x"), key));
        EXPECT_FALSE(TuanData::removeTuanData(key));
        EXPECT_FALSE(TuanData::markSynchronized(key));
        TuanData::setValues(Json{{"id", "x"}}, key);
    }
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("known"))->recordid(), std::nullopt);
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("known"))->tuanState(), TuanData::kStateActive);
}

// Only a JSON object whose "sms" is a string is accepted. A bare "sms" string, an array, a numeric
// sms and an object without sms are all refused and store nothing. The minimal dictionary gives an
// active, unsynchronised deal without an end date.
TEST_F(Operations, AddNeedsADictionaryWithAnSmsText) {
    for (const Json& bad :
         {Json(), Json::array({"sms"}), Json{{"sms", 5}}, Json{{"expire", 1}}, Json("sms")}) {
        EXPECT_FALSE(TuanData::addTuanData(bad)) << bad.dump();
    }
    EXPECT_TRUE(TuanData::getUnsynchronizedList().isEmpty());
    EXPECT_TRUE(TuanData::addTuanData(Json{{"sms", "only a text"}}));
    const TuanData* deal = TuanData::getTuanData(QStringLiteral("only a text"));
    ASSERT_NE(deal, nullptr);
    EXPECT_EQ(deal->tuanState(), TuanData::kStateActive);
    EXPECT_EQ(deal->synchronized(), false);
    EXPECT_EQ(deal->endDate(), std::nullopt);
}

// copyTuanData takes "valid" and "expire" only as numbers that fit, and "comments", "id",
// "storename" and "pictureID" only as strings. Booleans, nulls, arrays, 1e300 and 2^64 - 1 leave
// the deal as addDeal made it. So do unknown keys and a dictionary wrapped in an array.
TEST_F(Operations, CopyTakesOnlyValuesOfTheListedKind) {
    const QString key = QStringLiteral("kinds");
    addDeal(key, 1000);
    TuanData* deal = TuanData::getTuanData(key);
    const Json ignored[] = {
        {{"valid", "123"}},
        {{"expire", true}},
        {{"comments", 5}},
        {{"id", 42}},
        {{"storename", nullptr}},
        {{"pictureID", Json::array({"02"})}},
        {{"valid", 1e300}},
        {{"expire", 18446744073709551615ULL}},
        {{"sms", Json::object()}},
        {{"unknown", "x"}},
        Json::array({Json{{"id", "in an array"}}}),
    };
    for (const Json& dictionary : ignored) {
        TuanData::copyTuanData(dictionary, deal);
        EXPECT_EQ(deal->startDate(), 0) << dictionary.dump();
        EXPECT_EQ(deal->endDate(), 1000) << dictionary.dump();
        EXPECT_EQ(deal->comments(), QStringLiteral("备注：")) << dictionary.dump();
        EXPECT_EQ(deal->recordid(), std::nullopt) << dictionary.dump();
        EXPECT_EQ(deal->tuanWebsite(), QStringLiteral("美团网")) << dictionary.dump();
        EXPECT_EQ(deal->tuanPicture(), QStringLiteral("01")) << dictionary.dump();
        EXPECT_EQ(deal->tuanContent(), key) << dictionary.dump();
    }
    // Fractions are cut toward zero: 12.9 becomes startDate 12 and -3.7 becomes endDate -3. An
    // empty storename still replaces the website.
    TuanData::copyTuanData(Json{{"valid", 12.9},
                                {"expire", -3.7},
                                {"id", "r1"},
                                {"storename", ""},
                                {"pictureID", "07"}},
                           deal);
    TuanData::copyTuanData(Json{{"id", "r1"}}, nullptr);  // no deal: nothing happens
    reopen();
    deal = TuanData::getTuanData(key);
    EXPECT_EQ(deal->startDate(), 12);
    EXPECT_EQ(deal->endDate(), -3);
    EXPECT_EQ(deal->recordid(), QStringLiteral("r1"));
    EXPECT_EQ(deal->tuanWebsite(), QStringLiteral(""));  // set, though empty
    EXPECT_EQ(deal->tuanPicture(), QStringLiteral("07"));
}

TEST_F(Operations, TextsWithQuotesPercentSignsAndSqlAreStoredVerbatim) {
    const QString tricky = QStringLiteral(
        "它's \"quoted\" 100% off_; DROP TABLE TuanData; -- ' OR '1'='1 %d %@ \\ ? :id");
    const QString memo = QStringLiteral("备注：'); DELETE FROM TuanData; --%");
    ASSERT_TRUE(TuanData::addTuanData(dealDictionary(tricky, endOfDay(2), memo, tricky)));
    // A decoy key: if lookups used SQL LIKE, "100% off_" or "100_ offA" would match it, and the
    // loop below expects nullptr for both.
    addDeal(QStringLiteral("100X offA"), endOfDay(2));
    reopen();

    const TuanData* deal = TuanData::getTuanData(tricky);
    ASSERT_NE(deal, nullptr);
    EXPECT_EQ(deal->tuanContent(), tricky);
    EXPECT_EQ(deal->tuanWebsite(), tricky);
    EXPECT_EQ(deal->comments(), memo);
    EXPECT_EQ(TuanData::getTuanDataList().size(), 2);
    // Keys are compared whole and exactly: no pattern, no prefix, no case folding.
    for (const QString& near : {QStringLiteral("100% off_"), QStringLiteral("100_ offA"),
                                tricky.left(tricky.size() - 1), tricky.toUpper()}) {
        EXPECT_EQ(TuanData::getTuanData(near), nullptr) << near.toStdString();
    }
}

// Gathers all ten readable attributes, so that a deal before and after a reopen can be compared
// with the defaulted == in one check.
struct Attributes {
    std::optional<qint64> usedTime;
    std::optional<QString> recordid;
    std::optional<QString> comments;
    std::optional<bool> synchronized;
    std::optional<QString> tuanWebsite;
    std::optional<qint64> endDate;
    std::optional<qint64> startDate;
    std::optional<QString> tuanPicture;
    std::optional<int> tuanState;
    std::optional<QString> tuanContent;
    bool operator==(const Attributes&) const = default;
};

Attributes attributesOf(const TuanData& deal) {
    return {deal.usedTime(),    deal.recordid(),   deal.comments(),  deal.synchronized(),
            deal.tuanWebsite(), deal.endDate(),    deal.startDate(), deal.tuanPicture(),
            deal.tuanState(),   deal.tuanContent()};
}

TEST_F(Operations, ReopeningGivesBackEveryDealWithEveryAttribute) {
    // The deals cover a full record, a record with only the text, one with empty texts, a deleted
    // one, an expired one, and one with an odd state and no synchronised flag, all inserted
    // directly.
    addDeal(QStringLiteral("full"), endOfDay(4));
    TuanData::setValues(Json{{"id", "r-1"}, {"valid", kNow - 86400}}, QStringLiteral("full"));
    ASSERT_TRUE(TuanData::markAsUsed(QStringLiteral("full"), true));
    ASSERT_TRUE(TuanData::markSynchronized(QStringLiteral("full")));
    ASSERT_TRUE(TuanData::addTuanData(Json{{"sms", "sparse"}}));
    ASSERT_TRUE(TuanData::addTuanData(
        Json{{"sms", "empty texts"}, {"comments", ""}, {"storename", ""}, {"pictureID", ""}}));
    addDeal(QStringLiteral("deleted"), endOfDay(1));
    ASSERT_TRUE(TuanData::removeTuanData(QStringLiteral("deleted")));
    addDeal(QStringLiteral("expired"), endOfDay(-1));
    // Listing once lets the list call apply its handling of the ended deal before the attributes
    // are taken.
    TuanData::getTuanDataList();
    TuanData* odd = SingletonMOContext::singletonManager().insertNewObject();
    odd->setTuanContent(QStringLiteral("odd state, no flag"));
    odd->setTuanState(4242);
    ASSERT_TRUE(TuanData::saveChangeToDB());

    const QString keys[] = {QStringLiteral("full"),        QStringLiteral("sparse"),
                            QStringLiteral("empty texts"), QStringLiteral("deleted"),
                            QStringLiteral("expired"),     QStringLiteral("odd state, no flag")};
    std::vector<Attributes> before;
    // The snapshot is taken before the reopen, while the deals are still the objects in memory.
    for (const QString& key : keys) before.push_back(attributesOf(*TuanData::getTuanData(key)));
    reopen();
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        const TuanData* deal = TuanData::getTuanData(keys[i]);
        ASSERT_NE(deal, nullptr) << keys[i].toStdString();
        EXPECT_TRUE(attributesOf(*deal) == before[i]) << keys[i].toStdString();
    }
    const TuanData* sparse = TuanData::getTuanData(QStringLiteral("sparse"));
    // Unset texts and dates come back as nullopt, while the "empty texts" deal keeps its empty
    // comments, so set and unset stay distinct.
    EXPECT_EQ(sparse->comments(), std::nullopt);
    EXPECT_EQ(sparse->startDate(), std::nullopt);
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("empty texts"))->comments(), QString(""));
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("full"))->recordid(), QStringLiteral("r-1"));
}

// The direct lookup, the full list and the unsynchronised list all return the same pointer for one
// deal after a reopen, and the context singleton stays one object.
TEST_F(Operations, TheSameDealIsAlwaysTheSameObject) {
    addDeal(QStringLiteral("one"), endOfDay(1));
    addDeal(QStringLiteral("two"), endOfDay(2));
    reopen();
    TuanData* one = TuanData::getTuanData(QStringLiteral("one"));
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("one")), one);
    const QList<TuanData*> list = TuanData::getTuanDataList();
    EXPECT_EQ(list.front(), one);
    EXPECT_EQ(TuanData::getUnsynchronizedList().front(), one);
    EXPECT_EQ(&SingletonMOContext::singletonManager(), &SingletonMOContext::singletonManager());
}

// markSynchronized(key, revision) succeeds only if the deal has not changed since that revision
// was read. Applying the service's answer (id and sms) leaves the revision as it was, while a new
// comment moves it, so the earlier revision is refused.
TEST_F(Operations, RevisionLetsSynchronisationSkipADealChangedMeanwhile) {
    const QString key = QStringLiteral("in flight");
    addDeal(key, endOfDay(5));
    TuanData* deal = TuanData::getTuanData(key);
    const std::uint64_t uploaded = deal->revision();

    // The service's answer itself (its id, the acknowledgement) is no change.
    TuanData::setValues(Json{{"id", "r-9"}, {"sms", key.toStdString()}}, key);
    EXPECT_EQ(deal->revision(), uploaded);

    ASSERT_TRUE(TuanData::addComments(QStringLiteral("备注：changed meanwhile"), key));
    EXPECT_NE(deal->revision(), uploaded);
    EXPECT_FALSE(TuanData::markSynchronized(key, uploaded));
    EXPECT_EQ(deal->synchronized(), false);

    // Marking synchronised with the current revision succeeds and does not move the revision.
    const std::uint64_t current = deal->revision();
    EXPECT_TRUE(TuanData::markSynchronized(key, current));
    EXPECT_EQ(deal->synchronized(), true);
    EXPECT_EQ(deal->revision(), current);

    // Another object (after a reopen) never takes up a revision seen before.
    reopen();
    // After a reopen, the revision read earlier is refused even though the deal has not changed
    // since; an unknown key is refused as well.
    EXPECT_FALSE(TuanData::markSynchronized(key, current));
    EXPECT_FALSE(TuanData::markSynchronized(QStringLiteral("no such deal"), current));
}

}  // namespace
