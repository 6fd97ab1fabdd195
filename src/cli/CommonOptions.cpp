#include "cli/CommonOptions.h"

#include <QTextStream>
#include <optional>

#include <ctime>

#include "parser/ParserSMS.h"
#include "platform/base/Clock.h"
#include "platform/Paths.h"
#include "service/AddressRequestGenerater.h"
#include "service/ServiceTrust.h"

namespace cli {

QCommandLineOption resourcesOption() {
    return {QStringLiteral("resources"),
            QStringLiteral("Read keyword files and other resources from DIR "
                           "(default: $VIDI_RESOURCES, else resources/ next to the program)."),
            QStringLiteral("DIR")};
}

QCommandLineOption dataDirOption() {
    return {QStringLiteral("data-dir"),
            QStringLiteral("Keep the deal store in DIR (default: $VIDI_DATA_DIR, else the "
                           "per-user data folder)."),
            QStringLiteral("DIR")};
}

QCommandLineOption nowOption() {
    return {QStringLiteral("now"),
            QStringLiteral("Take SECONDS since 1970 as the current time (for dates without a "
                           "year, and reminders)."),
            QStringLiteral("SECONDS")};
}

QCommandLineOption serviceOption() {
    return {QStringLiteral("service"),
            QStringLiteral("Talk to the backup service at URL, scheme and host (default: "
                           "$VIDI_SERVICE_URL, else %1).")
                .arg(QLatin1String(AddressRequestGenerater::kDefaultHostAddress)),
            QStringLiteral("URL")};
}

void applyResources(const QCommandLineParser& parser) {
    if (parser.isSet(resourcesOption())) {
        platform::Paths::setResourcesDir(parser.value(resourcesOption()));
    }
    ParserSMS::setResourceDirectory(platform::Paths::resourcesDir().toStdString());
}

bool applyDataDir(const QCommandLineParser& parser) {
    const QString problem = platform::Paths::dataDirProblem(
        parser.isSet(dataDirOption()) ? std::optional(parser.value(dataDirOption()))
                                      : std::nullopt);
    if (!problem.isEmpty()) {
        QTextStream(stderr) << "vidi-cli: " << problem << '\n';
        return false;
    }
    if (parser.isSet(dataDirOption())) {
        platform::Paths::setDocumentsDir(parser.value(dataDirOption()));
    }
    return true;
}

namespace {

// Years a --now may fall in: every date the program reads or shows is a four-digit year.
constexpr int kFirstNowYear = 1;
constexpr int kLastNowYear = 9999;

// Whether `seconds` is a moment of the local calendar with a four-digit year.
bool isCalendarTime(qint64 seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return false;
    const long long year = static_cast<long long>(local.tm_year) + 1900;
    return year >= kFirstNowYear && year <= kLastNowYear;
}

}  // namespace

bool applyNow(const QCommandLineParser& parser) {
    if (!parser.isSet(nowOption())) return true;
    bool ok = false;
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
    platform::Clock::setFixedNow(seconds);
    return true;
}

bool applyService(const QCommandLineParser& parser) {
    const bool fromFlag = parser.isSet(serviceOption());
    const QString value =
        fromFlag ? parser.value(serviceOption()) : AddressRequestGenerater::hostAddress();
    const QString problem = AddressRequestGenerater::hostAddressProblem(value);
    if (!problem.isEmpty()) {
        QTextStream(stderr) << "vidi-cli: "
                            << (fromFlag ? QStringLiteral("--service")
                                         : QLatin1String(AddressRequestGenerater::kServiceSetting))
                            << ": " << problem << ", not '"
                            << AddressRequestGenerater::printableAddress(value) << "'\n";
        return false;
    }
    if (fromFlag) AddressRequestGenerater::setHostAddress(value);
    QString trustProblem;
    if (!ServiceTrust::apply(&trustProblem)) {
        QTextStream(stderr) << "vidi-cli: " << ServiceTrust::kCaFileSetting << ": " << trustProblem
                            << '\n';
        return false;
    }
    return true;
}

}  // namespace cli
