// Whole messages of the shapes group-buy sites send, parsed by vidi-cli with the keyword
// files we ship. Each case states every field the parser reports.

#include <string>

#include <gtest/gtest.h>

#include "CliRunner.h"

namespace {

// A calendar day expected in the valid or expire field; a case that writes {} keeps year 0, which
// means no date and is compared as 0 seconds.
struct Day {
    int year = 0;  // 0: no date
    int month = 0;
    int day = 0;
};

// One row of the table: the text fed to standard input and every value the single output line must
// report, in the field order of aggregate initialization in kCases, so reordering these members
// silently shifts every case's values; name must be unique and a valid test name.
struct Case {
    const char* name;
    const char* message;
    const char* storeName;
    const char* title;
    const char* iconId;
    Day valid;
    Day expire;
    const char* serialId;
    const char* passWord;
    bool recognized;
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Converts a Day into the value the command prints: year 0 gives 0, any other day gives 23:59:59
// of it in Asia/Shanghai, e.g. {2012, 6, 30} gives CliRunner::endOfDay(2012, 6, 30).
std::int64_t seconds(const Day& d) {
    return d.year == 0 ? 0 : CliRunner::endOfDay(d.year, d.month, d.day);
}

// Keys are inserted in the order the command prints them; ordered_json compares objects entry by
// entry in insertion order, so a field printed out of order fails just like a wrong value.
nlohmann::ordered_json expected(const Case& c) {
    nlohmann::ordered_json json;
    json["storeName"] = c.storeName;
    json["title"] = c.title;
    json["iconId"] = c.iconId;
    json["valid"] = seconds(c.valid);
    json["expire"] = seconds(c.expire);
    json["serialId"] = c.serialId;
    json["passWord"] = c.passWord;
    json["recognized"] = c.recognized;
    return json;
}

// The clock of every case is 2012-05-20 (CliRunner::kNow): dates without a year are 2012.
const Case kCases[] = {
    {"MeituanYearMonthDayWithPasswordAndShopInBracketsAtTheEnd",
     "您购买的俏江南双人精致午市套餐，美团券号：1234567890，密码：9876，有效期至2012年6月30日，"
     "请在有效期内使用。【美团网】",
     "美团网",
     "俏江南双人精致午市套餐，",
     "01",
     {},
     {2012, 6, 30},
     "1234567890",
     "9876",
     true},
    {"DianpingHyphenDateRangeGivesValidAndExpire",
     "【大众点评团】您已成功购买金钱豹自助餐1份，验证码：582133901276，"
     "使用时间：2012-05-01至2012-07-31，详询4008-205-527。",
     "大众点评团",
     "金钱豹自助餐1份，",
     "02",
     {2012, 5, 1},
     {2012, 7, 31},
     "582133901276",
     "",
     true},
    {"LashouSlashDateLetterSerialAndSquareBracketsWithoutTerminator",
     "尊敬的用户，您购买的万达影城2D电影票1张，序列号：LS20120518A7 密码：663201，"
     "有效期至2012/08/15，请凭此短信到影城前台兑换[拉手网]",
     "拉手网",
     "万达影城2D电影票1张，",
     "03",
     {},
     {2012, 8, 15},
     "LS20120518A7",
     "663201",
     true},
    {"NuomiDotDateAndSiteNamedInTheText",
     "糯米网提醒：您团购的小肥羊火锅4人套餐，消费码：2817364059，请于2012.09.30前到店消费，"
     "过期作废。",
     "糯米网",
     "小肥羊火锅4人套餐，",
     "04",
     {},
     {2012, 9, 30},
     "2817364059",
     "",
     true},
    {"WowoMonthDayWithoutYearTakesTheCurrentYear",
     "您在窝窝团购买了好乐迪KTV欢唱3小时，兑换码：WW8826153，截止日期6月30日，逾期无效。【窝窝团】",
     "窝窝团",
     "好乐迪KTV欢唱3小时，",
     "05",
     {},
     {2012, 6, 30},
     "WW8826153",
     "",
     true},
    {"EightDigitDateWithoutSeparatorsAndFirstSerialKeyWins",
     "您已购买满记甜品双人下午茶，券码：330197825516，有效期：20120831，订单号：2012052088。"
     "【24券】",
     "24券",
     "满记甜品双人下午茶，",
     "07",
     {},
     {2012, 8, 31},
     "330197825516",
     "",
     true},
    {"HotelFromTheShopListWithChineseDateRange",
     "您订购的如家快捷酒店标准间1晚，订单号：JHS-88231-07，"
     "入住有效期2012年5月25日至2012年7月15日，需提前一天电话预约。",
     "如家快捷酒店",
     "如家快捷酒店标准间1晚，",
     "",
     {2012, 5, 25},
     {2012, 7, 15},
     "JHS-88231-07",
     "",
     true},
    {"GaopengMonthSlashDayAndSerialAfterCouponKey",
     "高朋网：您购买了金夫人婚纱摄影套系，团购券：GP77120934 密码：5518，有效期至8/31。",
     "高朋网",
     "金夫人婚纱摄影套系，",
     "08",
     {},
     {2012, 8, 31},
     "GP77120934",
     "5518",
     true},
    {"QQTwoDigitYearWithHyphens",
     "QQ团购：您购买了85度C蛋糕券2张，提货码：QQ50318862，有效期：12-06-30。",
     "QQ团购",
     "85度C蛋糕券2张，",
     "10",
     {},
     {2012, 6, 30},
     "QQ50318862",
     "",
     true},
    {"CouponWithoutDateIsNotRecognized",
     "您购买的必胜客欢乐午餐，券号：5566778899，请到店使用。",
     "必胜客",
     "必胜客欢乐午餐，",
     "",
     {},
     {},
     "5566778899",
     "",
     false},
    {"BankStatementWithDateIsNotRecognized",
     "【工商银行】尊敬的客户，您尾号6688的信用卡本期账单应还款2380.50元，"
     "最后还款日期至2012年06月08日，请按时还款。",
     "",
     "",
     "",
     {},
     {2012, 6, 8},
     "",
     "",
     false},
    {"ChatNamingARestaurantIsNotRecognized",
     "明天下午3点在海底捞见面吧，别迟到哦",
     "海底捞",
     "",
     "",
     {},
     {},
     "",
     "",
     false},
    {"TextWithoutSentenceEndIsNotRecognized",
     "你好 今晚一起吃饭吗 券号12345 有效期至2012年6月30日【美团网】",
     "",
     "",
     "",
     {},
     {},
     "",
     "",
     false},
};

// Parameterized fixture with no state of its own; ValuesIn below makes one test instance per Case.
class CouponMessagesTest : public testing::TestWithParam<Case> {};

TEST_P(CouponMessagesTest, EveryFieldAsExpected) {
    const Case& c = GetParam();
    // No extra arguments: parse() adds the shipped keyword files and the fixed 2012-05-20 clock,
    // and the message arrives on standard input.
    const CliRunner::Result result = CliRunner::parse({}, QByteArray(c.message));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // ASSERT rather than EXPECT, because lines()[0] on the next line needs at least one line to
    // exist.
    ASSERT_EQ(result.lines().size(), 1) << result.out.toStdString();
    // The whole object is compared, so a missing, extra or wrongly typed field fails as well; the
    // message text is streamed so a failure shows what was parsed.
    EXPECT_EQ(CliRunner::json(result.lines()[0]), expected(c)) << c.message;
}

// The name generator replaces the index suffix with Case::name, e.g.
// Shipped/CouponMessagesTest.EveryFieldAsExpected/QQTwoDigitYearWithHyphens.
INSTANTIATE_TEST_SUITE_P(Shipped, CouponMessagesTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // gtest refuses duplicate names or names with characters other than
                             // letters, digits and underscores when it registers the instances.
                             return std::string(info.param.name);
                         });

}  // namespace
