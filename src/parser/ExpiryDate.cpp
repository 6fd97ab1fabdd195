// Expiry and start dates: date tags, date patterns and the digit-group fallback.

#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "parser/ParserEngine.h"
#include "parser/Utf8.h"
#include "platform/base/Clock.h"

namespace parser {

namespace {

constexpr std::size_t kMaxDigitRun = 9;  // a longer run around a pattern is no date part
constexpr std::size_t kMaxMonthGap = 2;  // bytes between the two parts of a pattern
constexpr int kFirstYear = 2011;         // the earliest year a date may name
constexpr int kYearsAhead = 7;           // the latest year is the current one plus this
// A date without a year that ended longer ago than this is read as next year's.
constexpr std::int64_t kYearlessLookBack = 183 * 24 * 60 * 60;
// At most this many bytes of the text are written to a debug line, so a long message with
// many candidate dates cannot make the debug output grow with the square of its length.
constexpr std::size_t kDebugTextLimit = 200;

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view text) {
    for (const char c : text) {
        if (!isAsciiDigit(c)) return false;
    }
    return true;
}

// The value of a short run of ASCII digits (callers check the digits and the length).
int valueOf(std::string_view digits) {
    int value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return value;
}

// A date component as the zero-terminated text the checks take.
std::string textOf(std::string_view bytes) {
    return std::string(bytes);
}

// The text from `at` on as a debug line shows it: cut to kDebugTextLimit bytes, never inside
// a UTF-8 character.
int debugLength(const char* at) {
    const std::string_view rest(at, strnlen(at, kDebugTextLimit + 1));
    return static_cast<int>(utf8FitLength(rest, kDebugTextLimit));
}

// The latest year a date may name: the window moves with the clock.
int lastYear() {
    return platform::Clock::currentLocalYear() + kYearsAhead;
}

bool inYearWindow(int year) {
    return year >= kFirstYear && year <= lastYear();
}

// 23:59:59 local time of the given day; mktime carries an impossible day into the next month.
std::int64_t endOfDay(int year, int month, int day) {
    std::tm local{};
    local.tm_sec = 59;
    local.tm_min = 59;
    local.tm_hour = 23;
    local.tm_mday = day;
    local.tm_mon = month - 1;
    local.tm_year = year - 1900;
    local.tm_isdst = 0;
    return static_cast<std::int64_t>(std::mktime(&local));
}

// 23:59:59 of a day written without a year: this year's, unless that ended more than
// kYearlessLookBack ago (a date far behind is a date of the coming year).
std::int64_t endOfYearlessDay(int month, int day) {
    const std::int64_t now = platform::Clock::now();
    const int year = platform::Clock::currentLocalYear();
    const std::int64_t thisYear = endOfDay(year, month, day);
    if (now - thisYear > kYearlessLookBack) return endOfDay(year + 1, month, day);
    return thisYear;
}

// The longest run of ASCII digits that ends right before `at`, never before `sentence`.
std::string_view digitsBefore(const char* sentence, const char* at) {
    const char* start = at;
    while (start > sentence && isAsciiDigit(start[-1])) --start;
    return {start, static_cast<std::size_t>(at - start)};
}

// The longest run of ASCII digits that starts at `at`.
std::string_view digitsFrom(const char* at) {
    const char* end = at;
    while (isAsciiDigit(*end)) ++end;
    return {at, static_cast<std::size_t>(end - at)};
}

// A date read at one occurrence of a pattern: its time and the byte after its last digit.
struct FoundDate {
    std::int64_t time;
    const char* end;
};

// One-part pattern: month digits before the part, day digits after it, the current year.
std::optional<FoundDate> readMonthDay(const char* sentence, const char* occurrence,
                                      std::size_t partLength) {
    const char* after = occurrence + partLength;
    if (*after == '\0') return std::nullopt;
    const std::string_view month = digitsBefore(sentence, occurrence);
    const std::string_view day = digitsFrom(after);
    if (month.size() > kMaxDigitRun || day.size() > kMaxDigitRun) return std::nullopt;
    if (!isMonth(textOf(month).c_str()) || !isDay(textOf(day).c_str())) return std::nullopt;
    return FoundDate{endOfYearlessDay(valueOf(month), valueOf(day)), day.data() + day.size()};
}

// The first occurrence of `part` that starts at most `maxGap` bytes after `from`, or null.
// Looking only that far keeps a text with many first parts and no second part linear.
const char* findNear(const char* from, const char* part, std::size_t maxGap) {
    const std::size_t length = std::strlen(part);
    for (std::size_t gap = 0; gap <= maxGap; ++gap) {
        if (std::strncmp(from + gap, part, length) == 0) return from + gap;
        if (from[gap] == '\0') return nullptr;
    }
    return nullptr;
}

// Two-part pattern: year digits before the first part, up to two month bytes between the
// parts, day digits after the second; read as month, day, year when the day looks like a year.
std::optional<FoundDate> readYearMonthDay(const char* sentence, const char* occurrence,
                                          std::size_t firstLength, const char* second) {
    const char* afterFirst = occurrence + firstLength;
    const char* secondAt = findNear(afterFirst, second, kMaxMonthGap);
    if (secondAt == nullptr) return std::nullopt;
    const char* afterSecond = secondAt + std::strlen(second);
    if (*afterSecond == '\0') return std::nullopt;
    std::string_view year = digitsBefore(sentence, occurrence);
    std::string_view month(afterFirst, static_cast<std::size_t>(secondAt - afterFirst));
    std::string_view day = digitsFrom(afterSecond);
    if (year.size() > kMaxDigitRun || day.size() > kMaxDigitRun) return std::nullopt;
    const char* end = day.data() + day.size();
    if (day.size() >= 3 && year.size() < 4) {
        const std::string_view writtenYear = year;
        year = day;
        day = month;
        month = writtenYear;
    }
    if (!isYear(textOf(year).c_str()) || !isMonth(textOf(month).c_str()) ||
        !isDay(textOf(day).c_str())) {
        return std::nullopt;
    }
    const int yearValue = valueOf(year) < 100 ? 2000 + valueOf(year) : valueOf(year);
    return FoundDate{endOfDay(yearValue, valueOf(month), valueOf(day)), end};
}

// Files a found date: the first goes to expire; a second one decides which is the start.
void storeDate(std::int64_t time) {
    ParserState& s = state();
    if (s.expire == 0) {
        s.expire = time;
    } else if (time > s.expire) {
        s.valid = s.expire;
        s.expire = time;
    } else {
        s.valid = time;
    }
}

bool hasDateTag(const char* sentence) {
    const ParserState& s = state();
    if (!s.timeTags) return false;
    for (const std::string& tag : *s.timeTags) {
        if (std::strstr(sentence, tag.c_str()) != nullptr) return true;
    }
    return false;
}

}  // namespace

int isYear(const char* text) {
    const std::string_view t(text);
    if (!allDigits(t)) return 0;
    if (t.size() == 4) return inYearWindow(valueOf(t));
    if (t.size() == 2) return inYearWindow(2000 + valueOf(t));
    return 0;
}

int isMonth(const char* text) {
    const std::string_view t(text);
    if (!allDigits(t) || (t.size() != 1 && t.size() != 2)) return 0;
    return valueOf(t) >= 1 && valueOf(t) <= 12;
}

int isDay(const char* text) {
    const std::string_view t(text);
    if (!allDigits(t) || (t.size() != 1 && t.size() != 2)) return 0;
    return valueOf(t) >= 1 && valueOf(t) <= 31;
}

void getRegex(const char* pattern) {
    ParserState& s = state();
    const std::string_view whole(pattern);
    debugPrint("%s %d", pattern, static_cast<int>(whole.size()));
    const std::size_t hash = whole.find('#');
    const std::string_view first = whole.substr(0, hash);
    const std::string_view second =
        hash == std::string_view::npos ? std::string_view() : whole.substr(hash + 1);
    copyToField(s.regex[0], sizeof s.regex[0], first);
    copyToField(s.regex[1], sizeof s.regex[1], second);
}

void findTime(const char* sentence) {
    ParserState& s = state();
    if (!s.timeRegex) return;
    const char* base = sentence;
    const char* afterFirstDate = nullptr;
    for (const std::string& pattern : *s.timeRegex) {
        if (s.valid != 0) return;
        std::memset(s.regex, 0, sizeof s.regex);
        getRegex(pattern.c_str());
        const std::string_view first(s.regex[0]);
        const std::string_view second(s.regex[1]);
        debugPrint("str is %.*s timeRegex %s regex[0] is %d %d %d %d\n", debugLength(base), base,
                   pattern.c_str(), static_cast<signed char>(s.regex[0][0]),
                   static_cast<signed char>(s.regex[0][1]), static_cast<signed char>(s.regex[0][2]),
                   static_cast<int>(first.size()));
        // A pattern with an empty first part names nothing to look for: it would match at
        // every byte (and never move on), so it finds no date.
        const char* occurrence = first.empty() ? nullptr : std::strstr(base, s.regex[0]);
        while (occurrence != nullptr && s.valid == 0) {
            debugPrint("result  \"%.*s\"\n", debugLength(occurrence), occurrence);
            const std::optional<FoundDate> date =
                second.empty() ? readMonthDay(sentence, occurrence, first.size())
                               : readYearMonthDay(sentence, occurrence, first.size(), s.regex[1]);
            if (!date) {
                occurrence = std::strstr(occurrence + first.size(), s.regex[0]);
                continue;
            }
            if (s.expire == 0) afterFirstDate = date->end;
            storeDate(date->time);
            occurrence = std::strstr(date->end, s.regex[0]);
        }
        if (afterFirstDate != nullptr) base = afterFirstDate;
    }
}

void getNoTagTime(const char* sentence) {
    ParserState& s = state();
    char group[kMaxDigitRun + 1] = {};
    std::size_t length = 0;
    for (const char* p = sentence;; ++p) {
        if (isAsciiDigit(*p)) {
            if (length == kMaxDigitRun) {
                length = 0;  // a 10th digit: no date, the whole group goes
            } else {
                group[length++] = *p;
            }
            continue;
        }
        if (length > 0) {
            group[length] = '\0';
            length = 0;
            const std::int64_t time = parseNotagTime(group);
            if (s.expire == 0) {
                s.expire = time;
            } else {
                if (time > s.expire) {
                    s.valid = s.expire;
                    s.expire = time;
                } else {
                    s.valid = time;
                }
                return;
            }
        }
        if (*p == '\0') return;
    }
}

std::int64_t parseNotagTime(const char* digits) {
    const std::string_view d(digits);
    if (!allDigits(d) || (d.size() != 4 && d.size() != 8)) return 0;
    const std::string_view monthDay = d.substr(d.size() - 4);
    const int month = valueOf(monthDay.substr(0, 2));
    const int day = valueOf(monthDay.substr(2, 2));
    if (month < 1 || month > 12 || day < 1 || day > 31) return 0;
    if (d.size() == 4) return endOfYearlessDay(month, day);
    const int year = valueOf(d.substr(0, 4));
    if (!inYearWindow(year)) return 0;
    return endOfDay(year, month, day);
}

void getTime(const char* sentence) {
    if (!hasDateTag(sentence)) return;
    findTime(sentence);
    if (state().expire == 0) getNoTagTime(sentence);
}

}  // namespace parser
