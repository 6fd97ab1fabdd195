/*
 * Tests two TuanData behaviours on the shared store fixture. The first is the reminder text that
 * getTipText derives from tuanState and endDate at the fixed clock kNow. The second is the upload
 * dictionary built from only the attributes a deal has set, checked again after copyTuanData and
 * markAsUsed change the deal.
 */
#include "StoreFixture.h"

namespace {

using RecordForms = StoreFixture;

TEST_F(RecordForms, TipTextFollowsStateAndDaysLeft) {
    // Days left are capped and rounded down: 5000 days and exactly 999 days both read 999, while
    // 998 days plus 86399 seconds still reads 998.
    const struct {
        std::optional<int> state;
        std::optional<qint64> endDate;
        const char* text;
    } cases[] = {
        {100, kNow + 3 * 86400 + 5 * 3600, "还有3天过期"},
        {100, endOfDay(3), "还有3天过期"},
        {100, endOfDay(1), "还有1天过期"},
        {100, endOfDay(0), "今天过期"},
        {100, kNow + 1, "今天过期"},
        {100, kNow + 5000LL * 86400, "还有999天过期"},
        {100, kNow + 999LL * 86400, "还有999天过期"},
        {100, kNow + 998LL * 86400 + 86399, "还有998天过期"},
        {100, 0, ""},
        {100, std::nullopt, ""},
        {100, kNow, "已过期"},  // ended, not yet swept
        {100, endOfDay(-3), "已过期"},
        {1000, endOfDay(3), "已取消提醒"},
        {1500, endOfDay(-3), "已过期"},
        {10000, endOfDay(3), "已使用"},
        {20000, endOfDay(3), ""},
        {4242, endOfDay(3), "还有999天过期"},
        {0, endOfDay(3), "还有999天过期"},
        {std::nullopt, endOfDay(3), "还有999天过期"},
    };
    // A single object is reused for every case, but each case sets both optional fields, so no
    // case inherits anything from the one before.
    TuanData* deal = SingletonMOContext::singletonManager().insertNewObject();
    for (const auto& c : cases) {
        deal->setTuanState(c.state);
        deal->setEndDate(c.endDate);
        EXPECT_EQ(deal->getTipText(), QString::fromUtf8(c.text))
            << "state " << c.state.value_or(-1) << ", end " << c.endDate.value_or(-1) << ", now "
            << kNow;
    }
}

// pictureID and id are passed in, yet the first dump holds only sms, expire and storename, in that
// order.
TEST_F(RecordForms, UploadDictionaryCarriesOnlyTheSetAttributesInOrder) {
    ASSERT_TRUE(TuanData::addTuanData(Json{{"sms", "短信"},
                                           {"expire", 1773763199},
                                           {"storename", "美团网"},
                                           {"pictureID", "01"},
                                           {"id", "r-1"}}));
    TuanData* deal = TuanData::getTuanData(QStringLiteral("短信"));
    EXPECT_EQ(deal->getDataDictionary().dump(),
              R"({"sms":"短信","expire":1773763199,"storename":"美团网"})");

    // A start date of 0 is a value like any other and is sent.
    TuanData::copyTuanData(Json{{"valid", 0}, {"comments", "备注：\"引号\""}}, deal);
    ASSERT_TRUE(TuanData::markAsUsed(QStringLiteral("短信"), true));
    // The keys keep a fixed order however late they were set: valid lands before expire. The memo
    // comes from comments, with its quotes escaped by the JSON dump, and markAsUsed adds usetime.
    EXPECT_EQ(deal->getDataDictionary().dump(),
              R"({"sms":"短信","valid":0,"expire":1773763199,"memo":"备注：\"引号\"",)"
              R"("storename":"美团网","usetime":1773108000})");

    ASSERT_TRUE(TuanData::markAsUsed(QStringLiteral("短信"), false));
    EXPECT_FALSE(deal->getDataDictionary().contains("usetime"));
}

}  // namespace
