// Finding deals: what matches what, and the list filtered in its order.

#include <QProcess>

#include "StoreFixture.h"
#include "store/DealSearch.h"

namespace {

TEST(DealSearch, MatchesAcrossWidthAndCase) {
    const QString shop = DealSearch::fold(QStringLiteral("ＫＦＣ肯德基\nCoupon Ａ１２３"));
    const struct {
        const char* query;
        bool found;
    } cases[] = {
        {"kfc", true},               // full-width letters in the text, half-width query
        {"ＫＦＣ", true},            // both full-width
        {"coupon", true},            // case
        {"ＣＯＵＰＯＮ", true},      // full-width capitals against half-width
        {"a123", true},              // full-width letter and digits in the text
        {"肯德基 a１２３", true},    // every word, any width
        {"肯德基　kfc", true},       // ideographic space separates words
        {"肯德基 麦当劳", false},    // one word missing
        {"kfc肯德基coupon", false},  // not across the line between fields
        {"１２４", false},
        {"", true},
        {"  ", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DealSearch::matches(shop, DealSearch::terms(QString::fromUtf8(c.query))), c.found)
            << c.query;
    }
}

class DealSearchList : public StoreFixture {};

TEST_F(DealSearchList, FiltersByShopMessageAndMemoInListOrder) {
    ASSERT_TRUE(TuanData::addTuanData(dealDictionary(QStringLiteral("肯德基全家桶 12345678"),
                                                     endOfDay(5), QStringLiteral("备注：给妈妈"),
                                                     QStringLiteral("KFC"))));
    ASSERT_TRUE(TuanData::addTuanData(dealDictionary(QStringLiteral("电影票两张 23456789"),
                                                     endOfDay(2), QStringLiteral("备注：周末"))));
    ASSERT_TRUE(
        TuanData::addTuanData(dealDictionary(QStringLiteral("Ｋｆｃ早餐 34567890"), endOfDay(1))));
    DealSearchIndex index;
    index.setDeals(TuanData::getTuanDataList());
    const struct {
        const char* query;
        QStringList found;
    } cases[] = {
        {"kfc", {QStringLiteral("Ｋｆｃ早餐 34567890"), QStringLiteral("肯德基全家桶 12345678")}},
        {"妈妈", {QStringLiteral("肯德基全家桶 12345678")}},       // memo
        {"美团网 电影", {QStringLiteral("电影票两张 23456789")}},  // shop and message
        {"备注", {}},  // the memo's prefix is not the person's text
        {"", contents(TuanData::getTuanDataList())},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(contents(index.filter(QString::fromUtf8(c.query))), c.found) << c.query;
    }
}

TEST_F(DealSearchList, CliListSearchPrintsTheMatchingDeals) {
    addDeal(QStringLiteral("肯德基全家桶 12345678"), endOfDay(5));
    addDeal(QStringLiteral("电影票两张 23456789"), endOfDay(2));
    reopen();
    QProcess process;
    process.start(QStringLiteral(VIDI_CLI_PATH),
                  {QStringLiteral("list"), QStringLiteral("--data-dir"), dataDir.path(),
                   QStringLiteral("--now"), QString::number(kNow), QStringLiteral("--json"),
                   QStringLiteral("--search"), QStringLiteral("电影")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    const Json records = Json::parse(process.readAllStandardOutput().toStdString(), nullptr, false);
    ASSERT_TRUE(records.is_array());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["tuanContent"], "电影票两张 23456789");
}

}  // namespace
