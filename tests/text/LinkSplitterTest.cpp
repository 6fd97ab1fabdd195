#include <gtest/gtest.h>

#include <QStringList>

#include <random>

#include "text/DSStyleString.h"
#include "text/LinkSplitter.h"

namespace {

using Segments = QList<DSStyleString>;

DSStyleString plain(const char* text) {
    return {QString::fromUtf8(text), false};
}
DSStyleString link(const char* text) {
    return {QString::fromUtf8(text), true};
}

// Builds a one-line view such as plain[号] link[1234567] for failure messages, since lists of
// DSStyleString are otherwise hard to read in output.
std::string describe(const Segments& segments) {
    std::string out;
    for (const DSStyleString& s : segments) {
        out += (s.isUrl() ? "link[" : "plain[") + s.string().toStdString() + "] ";
    }
    return out;
}

TEST(SplitStringByUrl, CutsTheWorkedExampleIntoSixSegments) {
    const QString text = QString::fromUtf8("请凭券1234567890到店 消费www.ab12.cn 详情0987654321");
    const Segments expected{plain("请凭券"),     link("1234567890"), plain("到店 消费"),
                            link("www.ab12.cn"), plain(" 详情"),     link("0987654321")};
    EXPECT_EQ(LinkSplitter::splitStringByUrl(text), expected);
}

struct Case {
    const char* what;
    const char* text;
    Segments expected;
};

// Each case names its rule; several show that digit runs too short to link are still cut into
// plain segments of their own, as 号123456止 gives three plain pieces.
TEST(SplitStringByUrl, FollowsTheCuttingRules) {
    const Case cases[] = {
        {"empty text", "", {}},
        {"no marker", "no links here", {plain("no links here")}},
        {"http without www is plain", "see http://a.cn now", {plain("see http://a.cn now")}},
        {"capital marker", "go WWW.Shop.COM", {plain("go "), link("WWW.Shop.COM")}},
        {"mixed-case marker", "wWw.a.cn", {link("wWw.a.cn")}},
        {"text starting with www", "www.a.cn x", {link("www.a.cn"), plain(" x")}},
        {"http://www. is one link",
         "at HTTP://www.a.cn ok",
         {plain("at "), link("HTTP://www.a.cn"), plain(" ok")}},
        {"http wins over an earlier www",
         "a www.one.cn b http://two.cn c",
         {plain("a www.one.cn b "), link("http://two.cn"), plain(" c")}},
        {"www and http links in turn",
         "http://a.cn www.b.cn http://c.cn d",
         {link("http://a.cn"), plain(" www.b.cn "), link("http://c.cn"), plain(" d")}},
        {"www after several http links",
         "http://a http://b www.c",
         {link("http://a"), plain(" "), link("http://b"), plain(" "), link("www.c")}},
        {"Chinese comma inside a link", "www.a.cn，详见门店", {link("www.a.cn，详见门店")}},
        {"line feed and tab inside a link", "www.a.cn\n\t下", {link("www.a.cn\n\t下")}},
        {"two links one space apart",
         "www.a.cn www.b.cn",
         {link("www.a.cn"), plain(" "), link("www.b.cn")}},
        {"digits inside a link stay there", "www.a1234567.cn", {link("www.a1234567.cn")}},
        {"six digits are plain", "号123456止", {plain("号"), plain("123456"), plain("止")}},
        {"seven digits are a link", "号1234567止", {plain("号"), link("1234567"), plain("止")}},
        {"hyphenated phone number",
         "电话138-1234-5678",
         {plain("电话"), plain("138"), plain("-"), plain("1234"), plain("-"), plain("5678")}},
        {"eleven full-width digits",
         "电话１３８１２３４５６７８",
         {plain("电话"), link("１３８１２３４５６７８")}},
        {"other decimal digits count", "x٠١٢٣٤٥٦", {plain("x"), link("٠١٢٣٤٥٦")}},
        {"a text that is one digit run", "13812345678", {plain("13812345678")}},
        {"a digit run alone before www",
         "13812345678www.a.cn",
         {plain("13812345678"), link("www.a.cn")}},
        {"digits at both ends", "1234567a7654321", {link("1234567"), plain("a"), link("7654321")}},
        {"signs and brackets are not digits",
         "(+86)1234567.",
         {plain("(+"), plain("86"), plain(")"), link("1234567"), plain(".")}},
    };
    // EXPECT rather than ASSERT, so every failing case is reported in one run, each with what the
    // splitter actually returned.
    for (const Case& c : cases) {
        const Segments got = LinkSplitter::splitStringByUrl(QString::fromUtf8(c.text));
        EXPECT_EQ(got, c.expected) << c.what << ": got " << describe(got);
    }
}

// Link segments pass through untouched even with digits inside; ab12345678 splits into ab and a
// link, while 12345678 and the empty segment hold one run or none and stay plain as they are.
TEST(SplitArrayByNumber, CutsOnlyPlainSegmentsThatHoldMoreThanOneRun) {
    const Segments input{link("www.a1234567.cn"), plain("ab12345678"), plain("12345678"), plain(""),
                         plain("xyz")};
    const Segments expected{link("www.a1234567.cn"), plain("ab"), link("12345678"),
                            plain("12345678"),       plain(""),   plain("xyz")};
    EXPECT_EQ(LinkSplitter::splitArrayByNumber(input), expected);
}

TEST(SplitStringByNumber, KeepsSurrogatePairsWhole) {
    // U+1D7CE..U+1D7D4 are mathematical digits (category Nd) outside the basic plane:
    // seven of them are fourteen UTF-16 units and one run.
    QString digits;
    // fromUcs4 on one code point appends a surrogate pair, so after seven rounds digits holds
    // fourteen UTF-16 units; the expected segments need both ends of the run to fall between
    // pairs.
    for (char32_t c = 0x1D7CE; c < 0x1D7CE + 7; ++c) digits += QString::fromUcs4(&c, 1);
    const QString emoji = QString::fromUtf8("😀");
    const Segments got = LinkSplitter::splitStringByNumber(emoji + digits + emoji);
    const Segments expected{{emoji, false}, {digits, true}, {emoji, false}};
    EXPECT_EQ(got, expected) << describe(got);
}

// Joined in order, the segments give back the text, and each one is what its flag says.
// Every link the cutting makes of a digit run is one containsDigit() sees as a number, and
// a web link without digits is not.
TEST(ContainsDigit, AgreesWithTheCuttingOnEveryKindOfDigit) {
    const struct {
        const char* text;
        bool digit;
    } cases[] = {
        {"1234567", true},
        {"\uff11\uff12\uff13\uff14\uff15\uff16\uff17", true},  // full width
        {"\U0001D7CF\U0001D7D0\U0001D7D1\U0001D7D2\U0001D7D3\U0001D7D4\U0001D7D5", true},  // bold
        {"\u0661\u0662\u0663\u0664\u0665\u0666\u0667", true},  // Arabic-Indic
        {"www.example.com", false},
        {"\U0001F600", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(LinkSplitter::containsDigit(text), c.digit) << c.text;
        // Only texts with digits are cut; the 电话 prefix keeps the run from being the whole text,
        // which on its own stays plain.
        if (!c.digit || text.isEmpty()) continue;
        const Segments cut = LinkSplitter::splitStringByUrl(QStringLiteral("电话") + text);
        // ASSERT so that at(1) is never read when the cut gives fewer segments.
        ASSERT_EQ(cut.size(), 2) << c.text;
        EXPECT_TRUE(cut.at(1).isUrl()) << c.text;
    }
}

TEST(SplitStringByUrl, JoinedSegmentsGiveBackAnyText) {
    const QStringList pieces{"www.", "WWW.", "http://", "HTTP://", " ",  "  ", "a",      "z.cn",
                             "团购", "，",   "\n",      "\t",      "0",  "12", "345678", "１２３",
                             "-",    "+",    "😀",       "http:/",  "ww", "."};
    // A fixed seed makes every run draw the same 2000 texts, so a failure can be replayed; the
    // pieces include near misses such as http:/ and ww beside true markers.
    std::mt19937 random(20110101);
    std::uniform_int_distribution<int> pieceCount(0, 40);
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        for (int n = pieceCount(random); n > 0; --n) text += pieces[pick(random)];
        const Segments segments = LinkSplitter::splitStringByUrl(text);
        QString joined;
        for (const DSStyleString& s : segments) {
            joined += s.string();
            // ASSERT ends the test at the first empty segment instead of piling later failures on
            // it.
            ASSERT_FALSE(s.string().isEmpty()) << text.toStdString();
            if (!s.isUrl()) continue;
            const bool web = s.string().startsWith(u"www.", Qt::CaseInsensitive) ||
                             s.string().startsWith(u"http://", Qt::CaseInsensitive);
            // Counts UTF-16 units and tests each QChar on its own; this holds because no piece
            // carries a digit outside the basic plane.
            bool digitRun = s.string().size() >= 7;
            for (QChar c : s.string()) digitRun = digitRun && c.isDigit();
            EXPECT_TRUE(web || digitRun) << describe(segments);
            if (web) {
                // A web link never runs across a space, though it may cross commas, line feeds and
                // tabs, as the table cases show.
                EXPECT_FALSE(s.string().contains(u' ')) << describe(segments);
            }
        }
        // Joined text equal to the input means the cut neither drops nor repeats a character.
        ASSERT_EQ(joined, text) << describe(segments);
    }
}

TEST(DSStyleStringJson, ListsTextAndFlagInOrder) {
    const Segments segments{plain("号"), link("1234567")};
    // Keys come out as text then isUrl, in segment order; an empty list gives [].
    EXPECT_EQ(DSStyleString::toJson(segments).dump(),
              "[{\"text\":\"号\",\"isUrl\":false},{\"text\":\"1234567\",\"isUrl\":true}]");
    EXPECT_EQ(DSStyleString::toJson({}).dump(), "[]");
}

}  // namespace
