/*
 * Runs whole messages through ParserSMS::parse, with a small realistic set of keyword files loaded
 * in SetUp, and compares every field of the returned ParsedSMS. The rows pin down which sentence
 * each field comes from, when the result counts as recognized, and how long values are cut. They
 * also check that a parse leaves nothing behind for the next one. Dates are expected as 23:59:59
 * local time on the given day, computed by endOfDay.
 */
#include <cstring>
#include <string>
#include <vector>

#include "ParserFixture.h"
#include "parser/ParserEngine.h"
#include "parser/ParserSMS.h"

namespace {

// Keyword files shaped like the shipped ones, small enough to read at a glance.
const Keywords kRealistic = {
    .storeNames = "美团网\t01\n大众点评\t02\n拉手网\t03\n糯米网\t04\n窝窝团\t05\n高朋网\n",
    .timeRegex = "年#月\n-#-\n/#/\n.#.\n月\n",
    .timeTags = "有效期\n截止\n至\n前有效\n",
    .serialIdKeys = "券号\n序列号\n订单号\n验证码\n",
    .findTitleKeys = "成功购买了\n购买了\n您已购买\n",
};

struct Expected {
    std::string storeName;
    std::string title;
    std::string iconId;
    std::int64_t valid;
    std::int64_t expire;
    std::string serialId;
    std::string passWord;
    bool recognized;
};

struct MessageCase {
    const char* name;
    std::string text;
    Expected expected;
};

// Compares the fields one by one, so a failure names both the field and the row.
void expectRecord(const ParsedSMS& parsed, const MessageCase& c) {
    EXPECT_EQ(parsed.storeName, c.expected.storeName) << c.name;
    EXPECT_EQ(parsed.title, c.expected.title) << c.name;
    EXPECT_EQ(parsed.iconId, c.expected.iconId) << c.name;
    EXPECT_EQ(parsed.valid, c.expected.valid) << c.name;
    EXPECT_EQ(parsed.expire, c.expected.expire) << c.name;
    EXPECT_EQ(parsed.serialId, c.expected.serialId) << c.name;
    EXPECT_EQ(parsed.passWord, c.expected.passWord) << c.name;
    EXPECT_EQ(parsed.recognized, c.expected.recognized) << c.name;
}

class Parse : public ParserFixture {
protected:
    void SetUp() override {
        ParserFixture::SetUp();
        load(kRealistic);
    }
};

// In the first row the title comes from 成功购买了, the first title key. In the third row the year is
// 2012, the year of the fixed clock. Its 验证码 value is not taken because 订单号 already gave a serial
// in an earlier sentence.
TEST_F(Parse, WholeMessages) {
    const std::vector<MessageCase> cases = {
        {"shop named in the text",
         "【美团网】您已成功购买了双人套餐，券号：1234567890123，密码：8866，"
         "有效期至2012年5月31日，请在有效期内使用。",
         {"美团网", "双人套餐，", "01", 0, endOfDay(2012, 5, 31), "1234567890123", "8866", true}},
        {"shop in brackets at the end, two dates",
         "您购买了自助晚餐2份，序列号：LS2012-0088，有效期2012-06-01至2012-12-31，"
         "如有疑问请致电4000517317【好利来】",
         {"好利来", "自助晚餐2份，", "", endOfDay(2012, 6, 1), endOfDay(2012, 12, 31),
          "LS2012-0088", "", true}},
        {"month and day only, code without a shop",
         "尊敬的用户,您的订单号A7B8C9已生效,请于6月30日前有效使用;验证码 731905;谢谢。",
         {"", "", "", 0, endOfDay(2012, 6, 30), "A7B8C9", "", false}},
    };
    for (const MessageCase& c : cases) expectRecord(ParserSMS::parse(c.text.c_str()), c);
}

// Together the rows show that recognized needs a date plus at least two of shop, serial and title.
// The password does not count, and shop, serial and title without a date are not enough. A text
// with no terminator at all yields an empty record, even with a bracketed shop.
TEST_F(Parse, Verdict) {
    const std::vector<MessageCase> cases = {
        {"date, shop, no serial, no title: not a deal",
         "有效期至2012年5月31日，感谢使用【美团网】",
         {"美团网", "", "01", 0, endOfDay(2012, 5, 31), "", "", false}},
        {"adding a serial makes it one",
         "有效期至2012年5月31日，券号12345，感谢使用【美团网】",
         {"美团网", "", "01", 0, endOfDay(2012, 5, 31), "12345", "", true}},
        {"date, serial and title",
         "您购买了火锅，券号12345，有效期至2012年5月31日，",
         {"", "火锅，", "", 0, endOfDay(2012, 5, 31), "12345", "", true}},
        {"date, shop and title",
         "您在高朋网购买了火锅，有效期至2012年5月31日，",
         {"高朋网", "火锅，", "", 0, endOfDay(2012, 5, 31), "", "", true}},
        {"the password does not count",
         "券号12345，密码8866，有效期至2012年5月31日，",
         {"", "", "", 0, endOfDay(2012, 5, 31), "12345", "8866", false}},
        {"serial, shop and title without a date",
         "您在美团网购买了火锅，券号12345，请尽快使用。",
         {"美团网", "火锅，", "01", 0, 0, "12345", "", false}},
        {"no terminator at all",
         "【美团网】您购买了火锅 券号12345 有效期至2012年5月31日",
         {"", "", "", 0, 0, "", "", false}},
        {"empty text", "", {"", "", "", 0, 0, "", "", false}},
    };
    for (const MessageCase& c : cases) expectRecord(ParserSMS::parse(c.text.c_str()), c);
}

// Brackets are looked for only in the last sentence, which runs to the end of the text when
// unterminated, and they win over a name found in the text. After an empty 【】 pair, the
// square-bracket pair gives the name and its icon id 03. The serial and the dates come from the
// first sentence that yields them.
TEST_F(Parse, SentenceRules) {
    const std::vector<MessageCase> cases = {
        {"brackets only in the last sentence",
         "【好利来】有效期至2012年5月31日，券号123",
         {"", "", "", 0, endOfDay(2012, 5, 31), "123", "", false}},
        {"last sentence without terminator is searched",
         "有效期至2012年5月31日，您购买了蛋糕 券号123【好利来】",
         {"好利来", "蛋糕 券号123【好利来】", "", 0, endOfDay(2012, 5, 31), "123", "", true}},
        {"brackets beat a name in the text",
         "在拉手网购买了蛋糕，有效期至2012年5月31日，【美团网】",
         {"美团网", "蛋糕，", "01", 0, endOfDay(2012, 5, 31), "", "", true}},
        {"square brackets after an empty pair",
         "有效期至2012年5月31日，券号1，【】[拉手网]",
         {"拉手网", "", "03", 0, endOfDay(2012, 5, 31), "1", "", true}},
        {"the first sentence's serial wins",
         "券号111，券号222，有效期至2012年5月31日，【美团网】",
         {"美团网", "", "01", 0, endOfDay(2012, 5, 31), "111", "", true}},
        {"dates from the first tagged sentence",
         "有效期至2012年5月31日，截止2012年6月30日，",
         {"", "", "", 0, endOfDay(2012, 5, 31), "", "", false}},
    };
    for (const MessageCase& c : cases) expectRecord(ParserSMS::parse(c.text.c_str()), c);
}

// memcmp over the whole record shows that parsing the first text again leaves no trace of the
// middle parse in any byte.
TEST_F(Parse, SameTextTwiceGivesTheSameRecord) {
    const std::string text =
        "【美团网】您已成功购买了双人套餐，券号：1234567890123，密码：8866，有效期至2012年5月31日"
        "。";
    const ParsedSMS first = ParserSMS::parse(text.c_str());
    ParserSMS::parse("您在拉手网购买了火锅，序列号999，截止20121231，");  // fills every field
    const ParsedSMS second = ParserSMS::parse(text.c_str());
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
}

// A null text gives a record equal byte for byte to a value-initialized one.
TEST_F(Parse, NullTextGivesAZeroRecord) {
    const ParsedSMS parsed = ParserSMS::parse(nullptr);
    const ParsedSMS zero{};
    EXPECT_EQ(std::memcmp(&parsed, &zero, sizeof parsed), 0);
}

// The 301st sentence holds the rest of the text, so a shop in brackets at the very end is
// still found.
TEST_F(Parse, MoreThan301SentencesKeepTheRestInTheLast) {
    // The first two sentences supply the date and the serial. The 400 "a," sentences after them
    // push the bracketed shop into the capped last sentence.
    std::string text = "有效期至2012年5月31日，券号1，";
    for (int i = 0; i < 400; ++i) text += "a,";
    text += "【美团网】";
    const ParsedSMS parsed = ParserSMS::parse(text.c_str());
    EXPECT_STREQ(parsed.storeName, "美团网");
    EXPECT_TRUE(parsed.recognized);
}

// Every field stays terminated and ends on a whole character, however long the input.
TEST_F(Parse, OverLongValuesAreCutSafely) {
    // 500 长 are 1500 bytes. The title keeps 66 characters (198 bytes), the store name 33 (99
    // bytes), and the serial and password 19 bytes each.
    std::string longChinese;
    for (int i = 0; i < 500; ++i) longChinese += "长";
    const std::string text = "您购买了" + longChinese + "，券号" + std::string(300, '7') +
                             "，密码" + std::string(300, 'x') + "，有效期至2012年5月31日，【" +
                             longChinese + "】";
    const ParsedSMS parsed = ParserSMS::parse(text.c_str());
    EXPECT_EQ(std::string(parsed.title), longChinese.substr(0, 198));
    EXPECT_EQ(std::string(parsed.storeName), longChinese.substr(0, 99));
    EXPECT_EQ(std::string(parsed.serialId), std::string(19, '7'));
    EXPECT_EQ(std::string(parsed.passWord), std::string(19, 'x'));
    EXPECT_TRUE(parsed.recognized);
}

// Each sentence is printed as sentence is "..." with its terminator, and so is the unterminated
// tail. time.txt is left out and the other files are empty.
TEST_F(Parse, WritesSentenceLinesToTheDebugOutput) {
    load({.timeRegex = std::nullopt});
    DebugCapture capture;
    ParserSMS::parse("你好，再见");
    EXPECT_EQ(capture.text(), "sentence is \"你好，\"\nsentence is \"再见\"\n");
}

// Pointing the parser at a missing folder leaves every table empty. The bracketed name is still
// taken, but it gets no icon id, no serial is found and no date is read, so the message is not
// recognized.
TEST_F(Parse, MissingKeywordFilesFindNothingButBrackets) {
    parser::setResourceDirectory((dir() / "missing").string());
    const ParsedSMS parsed = ParserSMS::parse("有效期至2012年5月31日，券号1，【美团网】");
    EXPECT_STREQ(parsed.storeName, "美团网");
    EXPECT_STREQ(parsed.iconId, "");
    EXPECT_STREQ(parsed.serialId, "");
    EXPECT_EQ(parsed.expire, 0);
    EXPECT_FALSE(parsed.recognized);
}

}  // namespace
