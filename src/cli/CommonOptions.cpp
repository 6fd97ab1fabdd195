/*
 * Shared option handling for vidi-cli commands. Each apply function for a ProgramOptions option
 * passes the parser on and gets back a problem text, and reported() turns that text into a stderr
 * line and a bool. parseOrExit must run first, because the apply functions read values the parser
 * has already parsed. applyNow checks --now itself and, when the value is usable, fixes
 * platform::Clock to it.
 */
#include "cli/CommonOptions.h"

#include <QTextStream>

#include <ctime>

#include "platform/base/Clock.h"
#include "service/ProgramOptions.h"

namespace cli {

// A fresh option is built on every call. The parser matches options by name, so isSet and value
// accept any equal copy.
QCommandLineOption nowOption() {
    return {QStringLiteral("now"),
            QStringLiteral("Take SECONDS since 1970 as the current time (for dates without a "
                           "year, and reminders)."),
            QStringLiteral("SECONDS")};
}

std::optional<int> parseOrExit(QCommandLineParser& parser, const QStringList& arguments,
                               const QString& name, int maxArguments) {
    QTextStream err(stderr);
    // The checks run in this order: a parse error exits 2 before --help is looked at, and --help
    // exits 0 even when too many arguments were given. For example, with maxArguments 0, the
    // arguments "a b" report 'a', the first one over the limit.
    if (!parser.parse(arguments)) {
        err << "vidi-cli " << name << ": " << parser.errorText() << '\n';
        return 2;
    }
    // Looked up by the name "help", which exists only when addHelpOption was called on the parser.
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    if (parser.positionalArguments().size() > maxArguments) {
        err << "vidi-cli " << name << ": unexpected argument '"
            << parser.positionalArguments().at(maxArguments) << "'\n";
        return 2;
    }
    return std::nullopt;
}

namespace {

// Writes "vidi-cli[ COMMAND]: PROBLEM" when there is a problem; true when there is none.
bool reported(const QString& problem, const QString& command = QString()) {
    // An empty problem text means success, and nothing is written.
    if (problem.isEmpty()) return true;
    QTextStream err(stderr);
    err << "vidi-cli";
    if (!command.isEmpty()) err << ' ' << command;
    err << ": " << problem << '\n';
    return false;
}

// Years a --now may fall in: every date the program reads or shows is a four-digit year.
constexpr int kFirstNowYear = 1;
constexpr int kLastNowYear = 9999;

// Whether `seconds` is a moment of the local calendar with a four-digit year.
bool isCalendarTime(qint64 seconds) {
    // localtime_r returns null for a value it cannot convert, and such a value is refused.
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return false;
    // The year is widened to long long so that adding 1900 to an extreme tm_year cannot overflow
    // an int before it is compared with the range.
    const long long year = static_cast<long long>(local.tm_year) + 1900;
    return year >= kFirstNowYear && year <= kLastNowYear;
}

}  // namespace

bool applyDataDir(const QCommandLineParser& parser) {
    return reported(ProgramOptions::applyDataDir(parser));
}

bool applyResources(const QCommandLineParser& parser, const QString& command) {
    return reported(ProgramOptions::applyResources(parser), command);
}

bool applyService(const QCommandLineParser& parser) {
    return reported(ProgramOptions::applyService(parser));
}

bool applyNow(const QCommandLineParser& parser) {
    // Without --now the clock is left alone and the result is true.
    if (!parser.isSet(nowOption())) return true;
    bool ok = false;
    // toLongLong accepts only a whole number, so "12abc" or "1.5" fails here.
    const qint64 seconds = parser.value(nowOption()).toLongLong(&ok);
    if (!ok) {
        QTextStream(stderr) << "vidi-cli: --now needs a whole number of seconds, not '"
                            << parser.value(nowOption()) << "'\n";
        return false;
    }
    if (!isCalendarTime(seconds)) {
        QTextStream(stderr) << "vidi-cli: --now " << seconds
                            << " lies outside the years 1 to 9999 of the calendar\n";
        return false;
    }
    // Reached only after both checks have passed.
    platform::Clock::setFixedNow(seconds);
    return true;
}

}  // namespace cli
