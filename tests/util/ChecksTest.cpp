/*
 * Table tests for GeneralTool's checks and small conversions: ID numbers of 15 and 18 characters,
 * reading a leading integer, phone numbers, XML entity decoding, and the keyed digest. Each case
 * carries its input, so a failure names the exact text that broke. The digest tests share a
 * fixture that clears the key's environment variable before each test. It also resets the setting
 * and log sink afterwards, so no test sees another's key or sink.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

#include "platform/base/Log.h"
#include "platform/Settings.h"
#include "util/GeneralTool.h"

namespace {

// One ID case: the number, whether it must be accepted, and the reason, printed when the
// expectation fails.
struct IdCase {
    const char* number;
    bool valid;
    const char* why;
};

// In the 18-character form the last position is a check character. Value 10 is accepted as X or x
// but not as 0. The eight-digit date must exist, with leap years by the 400-year rule: 2000 yes,
// 1900 no. The 15-character form has a two-digit year, and both 96 and 00 allow February 29. Its
// date fields read as leading integers, so " 1" is month 1 and "3x" is day 3, while "-1" fails.
const IdCase kIdNumbers[] = {
    {"11010519491231002X", true, "check value 10 written X"},
    {"11010519491231002x", true, "check value 10 written x"},
    {"110105194912310020", false, "check value 10 written 0"},
    {"110105200002291235", true, "February 29 of 2000 (divisible by 400)"},
    {"110105190002291239", false, "February 29 of 1900 (divisible by 100, not 400)"},
    {"110105200002301230", false, "February 30"},
    {"310115200402290012", true, "February 29 of 2004"},
    {"440304198801011237", true, "ordinary number"},
    {"440304198801011236", false, "wrong check character"},
    {"44030419880101123A", false, "a letter other than X in the check position"},
    {"44030419880101123-", false, "a sign in the check position"},
    {"4403041988010A1237", false, "a letter in the body"},
    {"100304198801011237", false, "region 10 is not a region"},
    {"960304198801011237", false, "region 96 is not a region"},
    {"440304198800011237", false, "month 00"},
    {"440304198813011237", false, "month 13"},
    {"440304198804311237", false, "April 31"},
    {"440304198801321237", false, "day 32"},
    {"440304198801001237", false, "day 00"},
    {"91030419880101123", false, "17 characters"},
    {"9103041988010112", false, "16 characters"},
    {"4403041988010112377", false, "19 characters"},
    {"", false, "empty"},
    {"110105960229001", true, "15 characters, February 29 in year 96"},
    {"110105000229001", true, "15 characters, February 29 in year 00"},
    {"110105970229001", false, "15 characters, February 29 in year 97"},
    {"110105970001001", false, "15 characters, month 00"},
    {"110105971301001", false, "15 characters, month 13"},
    {"820105971231001", true, "15 characters, region 82"},
    {"990105971231001", false, "15 characters, region 99"},
    {"11010597123100x", true, "15 characters, a letter after the date"},
    {"AB0105971231001", false, "15 characters, letters as region"},
    {"11010597 131001", true, "15 characters, month read as \" 1\""},
    {"11010597-131001", false, "15 characters, month read as \"-1\""},
    {"11010597123x001", true, "15 characters, day read as \"3x\" (3)"},
};

TEST(VerifyIdNumber, AcceptsRealNumbersOnly) {
    for (const IdCase& c : kIdNumbers) {
        EXPECT_EQ(GeneralTool::verifyIdNumber(QString::fromLatin1(c.number)), c.valid)
            << c.number << " (" << c.why << ")";
    }
}

TEST(IntValue, ReadsTheLeadingIntegerLikeThePlatform) {
    // Leading whitespace, tabs and newlines included, is skipped. One sign is read, and reading
    // stops at the first non-digit. Values out of range clamp to INT_MAX or INT_MIN. Digits
    // outside ASCII give 0, as does text with no digits.
    const struct {
        const char16_t* text;
        int value;
    } cases[] = {
        {u"12abc", 12},
        {u"  -7", -7},
        {u"+3", 3},
        {u"\t\n 42 7", 42},
        {u"abc", 0},
        {u"", 0},
        {u"-", 0},
        {u"\u0663", 0},
        {u"\uff11\uff12", 0},
        {u"007", 7},
        {u"99999999999", INT_MAX},
        {u"-99999999999", INT_MIN},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(GeneralTool::intValue(text), c.value) << text.toStdString();
    }
}

TEST(VerifyIdNumber, KnowsAllThirtyFiveRegions) {
    const char* regions[] = {"11", "12", "13", "14", "15", "21", "22", "23", "31", "32", "33", "34",
                             "35", "36", "37", "41", "42", "43", "44", "45", "46", "50", "51", "52",
                             "53", "54", "61", "62", "63", "64", "65", "71", "81", "82", "91"};
    int accepted = 0;
    // Every prefix 00 to 99 is tried on the same body with date 971231, and arg pads with zeros,
    // so code 7 gives "07". Requiring exactly 35 acceptances catches any extra region.
    for (int code = 0; code < 100; ++code) {
        const QString number = QStringLiteral("%1").arg(code, 2, 10, QChar(u'0')) + "0105971231001";
        if (GeneralTool::verifyIdNumber(number)) ++accepted;
    }
    EXPECT_EQ(accepted, int(std::size(regions)));
    for (const char* region : regions) {
        EXPECT_TRUE(GeneralTool::verifyIdNumber(QString::fromLatin1(region) + "0105971231001"))
            << region;
    }
}

TEST(VarifyPhoneNo, LooksAtTheLastElevenCharactersOnly) {
    // The cases show that "-" signs do not count toward the eleven characters, while text before
    // the last eleven is ignored. Empty and null both fail.
    const struct {
        QString number;
        bool valid;
    } cases[] = {
        {"13812345678", true},
        {"+86-138-1234-5678", true},
        {"+86 13812345678", true},  // characters before the last 11 are not looked at
        {"138-1234-5678", true},
        {"1381234567", false},      // ten digits
        {"+1-381-234-567", false},  // ten once the signs go
        {"23812345678", false},
        {"1abcdefghij", true},  // nothing but the leading "1" is checked
        {"", false},
        {QString(), false},  // missing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GeneralTool::varifyPhoneNo(c.number), c.valid) << c.number.toStdString();
    }
}

TEST(DecodeXmlString, DecodesTheFivePredefinedEntitiesOnce) {
    // Only the five named entities, lowercase and with their semicolon, are decoded. Numeric
    // references and other names pass through unchanged, and each entity is decoded at most once.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"&lt;b&gt;", "<b>"},
        {"say &quot;hi&quot; &amp; &apos;bye&apos;", "say \"hi\" & 'bye'"},
        {"&amp;lt;", "&lt;"},  // the ampersand comes last, so this is not decoded again
        {"&amp;amp;", "&amp;"},
        {"&#60; &#x3C; &nbsp; &copy;", "&#60; &#x3C; &nbsp; &copy;"},
        {"&LT; &lt", "&LT; &lt"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GeneralTool::decodeXMLString(QString::fromUtf8(c.in)), QString::fromUtf8(c.out))
            << c.in;
    }
}

class CrcValue : public testing::Test {
protected:
    void SetUp() override { qunsetenv(GeneralTool::kCrcKeySetting); }
    void TearDown() override {
        // The sink set in the key test captures a local string by reference, so it is removed here
        // before that string is gone. The key setting goes back to empty.
        platform::Settings::set(QString::fromLatin1(GeneralTool::kCrcKeySetting), QString());
        platform::setLogSink({});
    }
};

TEST_F(CrcValue, OfTheEmptyTextIsTheDigestOfNoBytes) {
    // A null and an empty QString give the same digest.
    EXPECT_EQ(GeneralTool::getCrcValue(QString()), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(GeneralTool::getCrcValue(QStringLiteral("")), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(CrcValue, MasksTheUtf8BytesWithTheKeyDigest) {
    // Worked out independently: the default key's digest characters combine to 83.
    EXPECT_EQ(GeneralTool::getCrcValue(QStringLiteral("abc")), "6f3ef77ac0e3619e98159e9b6febf557");
    EXPECT_EQ(GeneralTool::getCrcValue(QStringLiteral("团购123")),
              "269ad0e8846c6c9c57959789c4fccf0a");
    // Bytes after a NUL do not count.
    EXPECT_EQ(GeneralTool::getCrcValue(QStringLiteral("abc") + QChar(0) + "def"),
              GeneralTool::getCrcValue(QStringLiteral("abc")));
}

TEST_F(CrcValue, TakesItsKeyFromTheSettingAndNeverLogsIt) {
    std::string logged;
    platform::setLogSink([&](std::string_view line) { logged.append(line); });
    // A key in the settings changes the digest of "abc" from the default-key value checked above.
    platform::Settings::set(QString::fromLatin1(GeneralTool::kCrcKeySetting),
                            QStringLiteral("0123456789"));
    EXPECT_EQ(GeneralTool::getCrcValue(QStringLiteral("abc")), "598b3e71ec378bd83e0a727608b5db01");
    EXPECT_EQ(logged.find("0123456789"), std::string::npos);
    // The sink must receive nothing at all, not merely nothing containing the key.
    EXPECT_TRUE(logged.empty());
}

}  // namespace
