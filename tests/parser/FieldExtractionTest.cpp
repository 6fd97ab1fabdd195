/*
 * Checks the parser's sentence-level extractors one at a time: getSentence's cut point, then
 * findStoreName, getStoreName, getTitle, getSerialId and getPassWord, each run on one sentence.
 * The keyword files are written by the fixture's load(), which also calls parser::init(). Results
 * are read back from the shared parser::state() fields, since the extractors return nothing. Each
 * case is a table row that carries its own name, so a failing row is reported by that name.
 */
#include <cstring>
#include <string>
#include <vector>

#include "ParserFixture.h"
#include "parser/ParserEngine.h"

namespace {

using parser::state;

// Builds long inputs for the cut tests; for example, repeat("店", 40) is 120 bytes of UTF-8.
std::string repeat(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

// getSentence returns the byte length up to and including the earliest terminator, or -1 if there
// is none. In "0123456789。0123456," the 3-byte "。" at byte 10 ends at 13, which comes before the
// "," at 20. Only "，", "。", ",", ";" and "；" end a sentence here; ".", "?", "!", a newline, "：",
// "！" and "？" do not.
TEST(GetSentence, EndsAtTheEarliestTerminator) {
    const struct {
        std::string text;
        int expected;
    } cases[] = {
        {"，后面", 3},
        {"0123456789。0123456,", 13},  // "。" at byte 10, "," at byte 20
        {"a;b,c", 2},
        {"ab,c;", 3},
        {"ab；c", 5},
        {"有效期。", 12},
        {"end,", 4},
        {"no terminator", -1},
        {"", -1},
        {"dot. question? bang! line\nfeed", -1},
        {"full-width stop only：！？", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parser::getSentence(c.text.c_str()), c.expected) << c.text;
}

class Extraction : public ParserFixture {};

struct StoreNameCase {
    const char* name;
    std::string storeNames;
    std::string sentence;
    std::string expectedName;
    std::string expectedIcon;
};

// The entry earliest in storename.txt wins even when another name appears first in the text, and
// its icon id goes with it. An empty line is a name that matches every sentence, so entries after
// it are never reached.
TEST_F(Extraction, FindStoreNameTakesTheFirstEntryInFileOrder) {
    const std::vector<StoreNameCase> cases = {
        {"file order beats text order", "美团网\t01\n大众点评\n", "大众点评和美团网，", "美团网",
         "01"},
        {"entry without icon id", "美团网\t01\n大众点评\n", "大众点评团购，", "大众点评", ""},
        {"shorter name earlier in the file", "团\n美团网\t01\n", "美团网，", "团", ""},
        {"no name occurs", "美团网\t01\n", "拉手网，", "", ""},
        {"empty line matches every sentence", "美团网\n\n拉手网\t03\n", "拉手网，", "", ""},
        {"TAB-only line: empty name with an icon", "\t09\n美团网\n", "美团网，", "", "09"},
    };
    // Each row reloads the files, and init clears the working fields, so no name or icon id
    // carries over from the previous row.
    for (const StoreNameCase& c : cases) {
        load({.storeNames = c.storeNames});
        parser::findStoreName(c.sentence.c_str());
        EXPECT_EQ(state().storeName, c.expectedName) << c.name;
        EXPECT_EQ(state().iconId, c.expectedIcon) << c.name;
    }
}

// getStoreName takes the text after the first opening bracket up to the next closing one, and
// looks up the icon id by exact name, keeping the last entry that has one. A name over 99 bytes is
// cut back to 33 three-byte characters rather than splitting a character.
TEST_F(Extraction, GetStoreNameTakesTheTextBetweenBrackets) {
    const std::vector<StoreNameCase> cases = {
        {"name in brackets", "美团网\t01\n", "感谢购买【Shop】", "Shop", ""},
        {"icon of the same name", "美团网\t01\n", "【美团网】", "美团网", "01"},
        {"last entry with an icon wins", "Shop\t01\nShop\nShop\t02\nShop\n", "【Shop】", "Shop",
         "02"},
        {"only an exact name counts", "美团\t01\n", "【美团网】", "美团网", ""},
        {"empty pair", "美团网\t01\n", "【】", "", ""},
        {"no closing bracket", "", "【美团网", "", ""},
        {"closing bracket before the opening one", "", "】a【b】", "b", ""},
        {"first opening bracket counts", "", "【a【b】", "a【b", ""},
        {"over-long name cut to whole characters", "", "【" + repeat("店", 40) + "】",
         repeat("店", 33), ""},
    };
    for (const StoreNameCase& c : cases) {
        load({.storeNames = c.storeNames});
        parser::getStoreName("【", "】", c.sentence.c_str());
        EXPECT_EQ(state().storeName, c.expectedName) << c.name;
        EXPECT_EQ(state().iconId, c.expectedIcon) << c.name;
    }
}

// The icon id is written as a whole string, so no tail of the longer earlier value survives after
// "02".
TEST_F(Extraction, GetStoreNameReplacesALongerIconIdWhole) {
    load({.storeNames = "Shop\t02\n"});
    std::strcpy(state().iconId, "0123456789");
    parser::getStoreName("[", "]", "[Shop]");
    EXPECT_STREQ(state().iconId, "02");
}

struct FieldCase {
    const char* name;
    std::string keys;
    std::string sentence;
    std::string expected;
};

// The title is everything after the first occurrence of the first key in file order that occurs,
// terminator included. 成功购买 is listed first, so "了火锅，" keeps the 了 that the second key would have
// consumed. Over-long titles stop at 66 characters, or 198 bytes.
TEST_F(Extraction, GetTitleTakesTheRestOfTheSentenceAfterTheFirstKey) {
    const std::vector<FieldCase> cases = {
        {"closing comma kept", "购买了\n", "您购买了双人套餐，", "双人套餐，"},
        {"first key in file order", "成功购买\n购买了\n", "您成功购买了火锅，", "了火锅，"},
        {"first occurrence of the key", "购买了\n", "购买了A购买了B，", "A购买了B，"},
        {"key at the end gives nothing", "购买了\n", "您购买了", ""},
        {"no key", "购买了\n", "您好，", ""},
        {"empty key takes the whole sentence", "\n", "双人套餐，", "双人套餐，"},
        {"over-long title cut to whole characters", "购买了\n", "购买了" + repeat("餐", 70),
         repeat("餐", 66)},
    };
    for (const FieldCase& c : cases) {
        load({.findTitleKeys = c.keys});
        parser::getTitle(c.sentence.c_str());
        EXPECT_EQ(state().title, c.expected) << c.name;
    }
}

// The scan starts at the key and skips bytes until a letter or digit. It then takes letters,
// digits, - and _ up to 19 bytes. A run stopped by another byte before 19 bytes ends the search. A
// run that reaches the sentence end or fills 19 bytes lets the next key in file order try, and
// that key's value replaces it only if it is non-empty.
TEST_F(Extraction, GetSerialIdScansFromTheKey) {
    // nineteen is exactly the run limit, so the rows can sit on either side of it.
    const std::string nineteen = "1234567890123456789";
    const std::vector<FieldCase> cases = {
        {"run of letters, digits, - and _", "订单号\n", "订单号：AB-12_cd9，", "AB-12_cd9"},
        {"25 bytes give the first 19", "订单号\n", "订单号：ABCDEFGHIJKLMNOPQRSTUVWXY，",
         "ABCDEFGHIJKLMNOPQRS"},
        {"letters of the key start the run", "code\n", "code:123，", "code"},
        {"- and _ cannot start a run", "订单号\n", "订单号：-_12ab，", "12ab"},
        {"a multi-byte character ends the run", "券号\n", "券号123号，", "123"},
        {"no letter or digit after the key", "订单号\n", "订单号：无，", ""},
        {"no key", "订单号\n", "券号123，", ""},
        {"first key in file order", "券号\n订单号\n", "订单号123 券号456，", "456"},
        {"run ended by the sentence end: next key goes on", "券号\n订单号\n", "订单号 AB 券号12345",
         "AB"},
        {"next key finding nothing keeps the run", "券号\n订单号\n", "券号12345 订单号", "12345"},
        {"19 bytes copied: next key goes on", "券号\n订单号\n", "订单号XY，券号" + nineteen + "0，",
         "XY"},
        {"19 bytes then an outsider: next key goes on", "券号\n订单号\n",
         "订单号XY，券号" + nineteen + "，", "XY"},
        {"18 bytes then an outsider end the search", "券号\n订单号\n",
         "订单号XY，券号" + nineteen.substr(1) + "，", nineteen.substr(1)},
        {"empty key scans from the sentence start", "\n", "no.1，", "no"},
    };
    for (const FieldCase& c : cases) {
        load({.serialIdKeys = c.keys});
        parser::getSerialId(c.sentence.c_str());
        EXPECT_EQ(state().serialId, c.expected) << c.name;
    }
}

// The keyword 密码 needs no keyword file. The scan after it skips bytes that cannot start a value
// and stops at a space or any other byte outside letters, digits, - and _, or after 19 bytes. 验证码
// does not contain the keyword, so that row finds nothing.
TEST_F(Extraction, GetPassWordScansFromTheKeyword) {
    const std::vector<FieldCase> cases = {
        {"space ends it", "", "密码：8866 请妥善保管", "8866"},
        {"letters, digits, - and _", "", "密码是ab-9_x，", "ab-9_x"},
        {"25 bytes give the first 19", "", "密码ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRS"},
        {"nothing after the keyword", "", "您的密码：", ""},
        {"no keyword", "", "验证码：1234，", ""},
        {"first occurrence of the keyword", "", "密码：无；新密码：77，", "77"},
    };
    // load({}) writes all five files empty, so only the keyword that needs no file is in play.
    for (const FieldCase& c : cases) {
        load({});
        parser::getPassWord(c.sentence.c_str());
        EXPECT_EQ(state().passWord, c.expected) << c.name;
    }
}

}  // namespace
