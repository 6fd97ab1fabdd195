#include "cli/CommonOptions.h"

#include <QTextStream>
#include <optional>

#include "parser/ParserSMS.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "service/AddressRequestGenerater.h"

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

bool applyNow(const QCommandLineParser& parser) {
    if (!parser.isSet(nowOption())) return true;
    bool ok = false;
    const qint64 seconds = parser.value(nowOption()).toLongLong(&ok);
    if (!ok) {
        QTextStream(stderr) << "vidi-cli: --now needs a whole number of seconds, not '"
                            << parser.value(nowOption()) << "'\n";
        return false;
    }
    platform::Clock::setFixedNow(seconds);
    return true;
}

bool applyService(const QCommandLineParser& parser) {
    const bool fromFlag = parser.isSet(serviceOption());
    const QString value = fromFlag ? parser.value(serviceOption())
                                   : AddressRequestGenerater::hostAddress();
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
    return true;
}

}  // namespace cli
