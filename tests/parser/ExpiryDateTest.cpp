/*
 * Tests how the parser reads dates: the isYear, isMonth and isDay checks, parseNotagTime on bare
 * digit groups, getTime on sentences holding a tag and a date pattern, getNoTagTime on digit runs
 * alone, and the debug lines they write. Each case loads its own patterns and tags through the
 * fixture's load(), sets platform::Clock where the year window matters, makes one parser call,
 * then reads valid and expire from parser::state(). Both hold 23:59:59 of a day in Asia/Shanghai
 * as seconds since 1970, or 0 when no date was taken, and the earlier of two dates goes to valid.
 */
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "ParserFixture.h"
#include "parser/ParserEngine.h"
#include "platform/base/Clock.h"

namespace {

using parser::state;

// The fixture's 2012 clock fixes the window that isYear accepts.
class DateChecks : public ParserFixture {};

// At the fixture's 2012 clock the year window is 2011 to 2019.
TEST_F(DateChecks, AcceptOnlyTheirRanges) {
    // Each row gives what isYear, isMonth and isDay return, 1 or 0: "12" is a two-digit year, a
    // month and a day, "13" only a year and a day, and "001", " 12" and "02012" are refused for
    // their length or a non-digit.
    const struct {
        const char* text;
        int year, month, day;
    } cases[] = {
        {"2011", 1, 0, 0}, {"2019", 1, 0, 0},  {"2010", 0, 0, 0}, {"2020", 0, 0, 0},
        {"11", 1, 1, 1},   {"19", 1, 0, 1},    {"10", 0, 1, 1},   {"20", 0, 0, 1},
        {"1", 0, 1, 1},    {"9", 0, 1, 1},     {"0", 0, 0, 0},    {"00", 0, 0, 0},
        {"01", 0, 1, 1},   {"09", 0, 1, 1},    {"12", 1, 1, 1},   {"13", 1, 0, 1},
        {"29", 0, 0, 1},   {"30", 0, 0, 1},    {"31", 0, 0, 1},   {"32", 0, 0, 0},
        {"001", 0, 0, 0},  {"", 0, 0, 0},      {"1a", 0, 0, 0},   {"a", 0, 0, 0},
        {"201a", 0, 0, 0}, {"02012", 0, 0, 0}, {" 12", 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parser::isYear(c.text), c.year) << '"' << c.text << '"';
        EXPECT_EQ(parser::isMonth(c.text), c.month) << '"' << c.text << '"';
        EXPECT_EQ(parser::isDay(c.text), c.day) << '"' << c.text << '"';
    }
}

class Dates : public ParserFixture {};

TEST_F(Dates, EndOfDayIsLocalTime) {
    // 2012-05-31 23:59:59 in Shanghai (+08:00) is 15:59:59 UTC.
    EXPECT_EQ(parser::parseNotagTime("20120531"), 1338479999);
}

TEST_F(Dates, ParseNotagTimeReadsMmddAndYyyymmdd) {
    const struct {
        const char* digits;
        // Only 4 digits (MMDD of the clock's year) or 8 digits (YYYYMMDD with a year in the
        // window) give a date; every other length or an out-of-range part gives 0.
        long expected;
    } cases[] = {
        {"20120531", endOfDay(2012, 5, 31)},
        {"20110101", endOfDay(2011, 1, 1)},
        {"20191231", endOfDay(2019, 12, 31)},
        {"0531", endOfDay(2012, 5, 31)},  // the current year
        {"0230", endOfDay(2012, 3, 1)},   // mktime carries the impossible day on
        {"1331", 0},
        {"0031", 0},
        {"0500", 0},
        {"0532", 0},
        {"20100531", 0},
        {"20200531", 0},
        {"531", 0},
        {"120531", 0},
        {"201205310", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(parser::parseNotagTime(c.digits), c.expected) << c.digits;
}

TEST_F(Dates, CurrentYearComesFromTheClock) {
    // May 2016 replaces the fixture's 2012 clock, so both the four-digit group and the yearless
    // 5月20日 below take 2016.
    platform::Clock::setFixedNow(1463000000);  // May 2016
    load({.timeRegex = "月\n", .timeTags = "有效期\n"});
    EXPECT_EQ(parser::parseNotagTime("0531"), endOfDay(2016, 5, 31));
    // The one-part pattern 月 reads the month before it and the day after it.
    parser::getTime("有效期5月20日，");
    EXPECT_EQ(state().expire, endOfDay(2016, 5, 20));
}

// Shared by the two tables below; getNoTagTime needs no patterns, so its cases leave patterns
// empty.
struct DateCase {
    const char* name;
    std::string patterns;
    std::string sentence;
    std::int64_t expectedValid;
    std::int64_t expectedExpire;
};

void expectDates(const DateCase& c) {
    EXPECT_EQ(state().valid, c.expectedValid) << c.name;
    EXPECT_EQ(state().expire, c.expectedExpire) << c.name;
}

TEST_F(Dates, GetTimeReadsPatternDatesInTaggedSentences) {
    const std::int64_t may31 = endOfDay(2012, 5, 31);
    // Rows include a month-day-year date that is rotated into order, two dates stored as valid and
    // expire whichever comes first, and a third date that is never reached because the second ends
    // the search.
    const std::vector<DateCase> cases = {
        {"year, month and day", "年#月\n", "有效期至2012年5月31日，", 0, may31},
        {"hyphens", "-#-\n", "有效期2012-05-31，", 0, may31},
        {"month-day-year is rotated", "-#-\n", "有效期05-31-2012，", 0, may31},
        {"two-digit year", "-#-\n", "有效期12-05-31，", 0, may31},
        {"month 10", "-#-\n", "有效期2012-10-08，", 0, endOfDay(2012, 10, 8)},
        {"one part: month and day of this year", "月\n", "有效期5月20日，", 0,
         endOfDay(2012, 5, 20)},
        {"two dates in order", "-#-\n", "有效期2012-03-01至2012-05-31，", endOfDay(2012, 3, 1),
         may31},
        {"two dates reversed", "-#-\n", "有效期2012-05-31至2012-03-01，", endOfDay(2012, 3, 1),
         may31},
        {"two equal dates", "-#-\n", "有效期2012-05-31至2012-05-31，", may31, may31},
        {"the second date ends the search", "-#-\n", "有效期2012-03-01至2012-04-01或2012-05-31，",
         endOfDay(2012, 3, 1), endOfDay(2012, 4, 1)},
        {"dates found by two patterns", "-#-\n月\n", "有效期2012-05-31，6月30日后失效", may31,
         endOfDay(2012, 6, 30)},
        {"later patterns search after the first date", "-#-\n月\n", "有效期5月1日至2012-05-31，", 0,
         may31},
        {"2020 is not a year", "-#-\n", "有效期2020-05-31，", 0, 0},
        {"20 is not a year", "-#-\n", "有效期20-05-31，", 0, 0},
        {"more than two bytes between the parts", "年#月\n", "有效期2012年10 月1日，", 0, 0},
        {"a part must be followed by a byte", "月\n", "有效期5月", 0, 0},
        {"ten digits before a part", "-#-\n", "有效期1234567890-05-31，", 0, 0},
        {"a failed occurrence moves on", "-#-\n", "有效期见-背面-说明，2012-05-31，", 0, may31},
        {"empty pattern line does not stop the search", "\n年#月\n", "有效期至2012年5月31日，", 0,
         may31},
        {"empty first part finds nothing", "\n#月\n", "有效期3月1日，", 0, 0},
        {"pattern half cut to whole characters", "年年年年年年年年#月\n",
         "有效期2012年年年年年年5月31日，", 0, may31},
        {"no pattern matches: digit groups", "年#月\n", "有效期至20120531，", 0, may31},
        {"no tag, no date", "年#月\n", "2012年5月31日前使用，", 0, 0},
    };
    for (const DateCase& c : cases) {
        // The patterns are loaded again for every row, because rows differ in patterns.
        load({.timeRegex = c.patterns, .timeTags = "有效期\n"});
        parser::getTime(c.sentence.c_str());
        expectDates(c);
    }
}

// The year window runs from 2011 to the clock's year plus 7, and a date without a year that
// ended more than 183 days before the clock is next year's.
TEST_F(Dates, YearWindowAndYearlessDatesFollowTheClock) {
    constexpr std::int64_t kDec2026 = 1797134400;  // 2026-12-13 12:00 +08:00
    constexpr std::int64_t kJun2031 = 1938052800;  // 2031-06-01 12:00 +08:00
    // Full dates only: a full date refused for its year is then not read as month and day.
    const std::string full = "年#月\n-#-\n";
    const std::string monthDay = "月\n";
    // Each row sets its own clock; for example, from 2026-06-12 23:59:59 to 2026-12-13 12:00 is
    // 183.5 days, past 183, so 6月12日 becomes 2027.
    const struct {
        const char* name;
        std::int64_t now;
        const std::string& patterns;
        std::string sentence;
        std::int64_t expectedExpire;
    } cases[] = {
        {"a year after the clock's", kDec2026, full, "有效期至2027年6月30日，",
         endOfDay(2027, 6, 30)},
        {"hyphens, next year", kDec2026, full, "有效期至2027-01-31，", endOfDay(2027, 1, 31)},
        {"two-digit year", kDec2026, full, "有效期至27-01-31，", endOfDay(2027, 1, 31)},
        {"two-digit year with characters", kDec2026, full, "有效期至27年1月31日，",
         endOfDay(2027, 1, 31)},
        {"the window's last year", kDec2026, full, "有效期至2033年12月31日，",
         endOfDay(2033, 12, 31)},
        {"a year past the window", kDec2026, full, "有效期至2034年1月1日，", 0},
        {"a two-digit year past the window", kDec2026, full, "有效期至34-01-01，", 0},
        {"2010 stays outside", kDec2026, full, "有效期至2010年1月1日，", 0},
        {"eight digits", kDec2026, full, "有效期至20270131，", endOfDay(2027, 1, 31)},
        {"eight digits past the window", kDec2026, full, "有效期至20340101，", 0},
        {"month and day long gone: next year", kDec2026, monthDay, "有效期至3月31日，",
         endOfDay(2027, 3, 31)},
        {"ended 183.5 days ago: next year", kDec2026, monthDay, "有效期至6月12日，",
         endOfDay(2027, 6, 12)},
        {"ended 182.5 days ago: this year", kDec2026, monthDay, "有效期至6月13日，",
         endOfDay(2026, 6, 13)},
        {"later this month", kDec2026, monthDay, "有效期至12月31日，", endOfDay(2026, 12, 31)},
        {"four digits long gone: next year", kDec2026, full, "有效期至0131，",
         endOfDay(2027, 1, 31)},
        {"four digits later this year", kDec2026, full, "有效期至1231，", endOfDay(2026, 12, 31)},
        {"a later clock moves the window", kJun2031, full, "有效期至2038年5月1日，",
         endOfDay(2038, 5, 1)},
        {"past 2038 in eight digits", kJun2031, full, "有效期至20380501，", endOfDay(2038, 5, 1)},
        {"and still ends it", kJun2031, full, "有效期至2039年1月1日，", 0},
        {"two dates across the new year", kDec2026, full, "有效期2026-12-01至2027-02-28，",
         endOfDay(2027, 2, 28)},
    };
    for (const auto& c : cases) {
        platform::Clock::setFixedNow(c.now);
        load({.timeRegex = c.patterns, .timeTags = "有效期\n"});
        parser::getTime(c.sentence.c_str());
        EXPECT_EQ(state().expire, c.expectedExpire) << c.name;
    }
}

TEST_F(Dates, TimesPast2038DoNotWrap) {
    platform::Clock::setFixedNow(1938052800);  // 2031-06-01
    load({.timeRegex = "年#月\n", .timeTags = "有效期\n"});
    parser::getTime("有效期2038年1月1日至2038年12月31日，");
    EXPECT_EQ(state().valid, endOfDay(2038, 1, 1));
    EXPECT_EQ(state().expire, endOfDay(2038, 12, 31));
    // The expire value exceeds INT32_MAX, so times past 2038 are kept in 64 bits.
    EXPECT_GT(state().expire, std::int64_t{INT32_MAX});
}

TEST_F(Dates, EmptyTagMarksEverySentence) {
    // A tag file with one empty line makes every sentence tagged, so the date is read without a
    // keyword.
    load({.timeRegex = "-#-\n", .timeTags = "\n"});
    parser::getTime("2012-05-31，");
    EXPECT_EQ(state().expire, endOfDay(2012, 5, 31));
}

TEST_F(Dates, DigitRunsNeverReachBeforeTheSentence) {
    load({.timeRegex = "年#月\n", .timeTags = "\n"});
    const std::string text = "2012年5月31日，";
    // The digits before 年 lie before the start pointer, so the pattern finds no year and expire
    // stays 0.
    parser::findTime(text.c_str() + 4);  // the sentence starts at 年
    EXPECT_EQ(state().expire, 0);
    parser::findTime(text.c_str());
    EXPECT_EQ(state().expire, endOfDay(2012, 5, 31));
}

TEST_F(Dates, GetNoTagTimeReadsDigitGroups) {
    const std::int64_t may31 = endOfDay(2012, 5, 31);
    // Bare digit runs: a run of exactly 10 digits (a phone line) is dropped, in 11 digits only the
    // last digit forms a group, and full-width digits are not digits at all.
    const std::vector<DateCase> cases = {
        {"YYYYMMDD", "", "截止20120531，", 0, may31},
        {"MMDD of this year", "", "0531前有效", 0, may31},
        {"month 13", "", "1331前有效", 0, 0},
        {"year 2010", "", "20100531前有效", 0, 0},
        {"10 digits are dropped", "", "热线4000517317", 0, 0},
        {"in 11 digits only the 11th is a group", "", "手机13800138000", 0, 0},
        {"the digit after the 10th starts a group", "", "12345678900531", 0, may31},
        {"no date first: the search goes on", "", "99元，0531前", 0, may31},
        {"a price after the date ends the pass", "", "20120531前，价格99元，20120601", 0, may31},
        {"two dates", "", "20120301-20120531", endOfDay(2012, 3, 1), may31},
        {"two dates reversed", "", "20120531-20120301", endOfDay(2012, 3, 1), may31},
        {"full-width digits are not digits", "", "２０１２０５３１", 0, 0},
        {"no digits", "", "有效期内使用", 0, 0},
    };
    for (const DateCase& c : cases) {
        // An empty load suffices here, since getNoTagTime uses no patterns or tags.
        load({});
        parser::getNoTagTime(c.sentence.c_str());
        expectDates(c);
    }
}

TEST_F(Dates, DebugLinesShowAtMostTheStartOfALongText) {
    load({.timeRegex = "年#月\n", .timeTags = "有效期\n"});
    DebugCapture capture;
    std::string sentence = "有效期";
    // 1000 occurrences of 年 with no month after any of them, so each one fails and writes one
    // debug line.
    for (int i = 0; i < 1000; ++i) sentence += "年x";
    parser::getTime(sentence.c_str());
    const std::string text = capture.text();
    // 1000 occurrences, each line cut to 200 bytes: far less than the quadratic 3 MB.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1001);
    EXPECT_LT(text.size(), std::size_t(1001 * 220));
    EXPECT_NE(text.find("result  \"年x年x"), std::string::npos);
}

TEST_F(Dates, WritesTheDebugLines) {
    load({.timeRegex = "年#月\n", .timeTags = "有效期\n"});
    DebugCapture capture;
    parser::getTime("有效期至2012年5月31日，");
    // The exact text fixes the format: a header line naming the pattern, then a result line
    // quoting the sentence from the first part onward.
    EXPECT_EQ(capture.text(),
              "年#月 7"
              "str is 有效期至2012年5月31日， timeRegex 年#月 regex[0] is -27 -71 -76 3\n"
              "result  \"年5月31日，\"\n");
}

}  // namespace
