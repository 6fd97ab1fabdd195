/*
 * Builds the three shared command-line options and applies their parsed values to the path
 * settings, the message parser and the service address. Each apply function checks a value before
 * setting it, so a rejected value changes nothing, and returns the problem as text or an empty
 * string. applyService also installs the extra CA certificates, which goes through the shared
 * network access manager.
 */
#include "service/ProgramOptions.h"

#include <QFileInfo>

#include <optional>

#include "parser/ParserSMS.h"
#include "platform/Paths.h"
#include "service/AddressRequestGenerater.h"
#include "service/ServiceTrust.h"

QCommandLineOption ProgramOptions::dataDir() {
    return {QStringLiteral("data-dir"),
            QStringLiteral("Keep the deal store in DIR (default: $VIDI_DATA_DIR, else the "
                           "per-user data folder)."),
            QStringLiteral("DIR")};
}

QCommandLineOption ProgramOptions::resources() {
    return {QStringLiteral("resources"),
            QStringLiteral("Read keyword files and images from DIR (default: $VIDI_RESOURCES, "
                           "else resources/ next to the program)."),
            QStringLiteral("DIR")};
}

QCommandLineOption ProgramOptions::service() {
    return {QStringLiteral("service"),
            QStringLiteral("Talk to the backup service at URL, scheme and host (default: "
                           "$VIDI_SERVICE_URL, else %1).")
                .arg(QLatin1String(AddressRequestGenerater::kDefaultHostAddress)),
            QStringLiteral("URL")};
}

// dataDirProblem gets the flag's value when the flag is set and nullopt otherwise, so it checks
// the environment value itself; only a flag value is stored with setDocumentsDir.
QString ProgramOptions::applyDataDir(const QCommandLineParser& parser) {
    const bool fromFlag = parser.isSet(dataDir());
    const QString problem = platform::Paths::dataDirProblem(
        fromFlag ? std::optional(parser.value(dataDir())) : std::nullopt);
    if (!problem.isEmpty()) return problem;
    if (fromFlag) platform::Paths::setDocumentsDir(parser.value(dataDir()));
    return {};
}

QString ProgramOptions::applyResources(const QCommandLineParser& parser) {
    if (parser.isSet(resources())) platform::Paths::setResourcesDir(parser.value(resources()));
    // The folder is read back after any setting, so the existence check covers the flag, the
    // environment variable and the default alike.
    const QString folder = platform::Paths::resourcesDir();
    if (!QFileInfo(folder).isDir()) {
        return QStringLiteral("resources folder '%1' does not exist").arg(folder);
    }
    ParserSMS::setResourceDirectory(folder.toStdString());
    return {};
}

QString ProgramOptions::applyService(const QCommandLineParser& parser) {
    const bool fromFlag = parser.isSet(service());
    const QString value =
        fromFlag ? parser.value(service()) : AddressRequestGenerater::hostAddress();
    const QString problem = AddressRequestGenerater::hostAddressProblem(value);
    if (!problem.isEmpty()) {
        // The message names where the bad value came from, and printableAddress keeps a password
        // in the address out of it.
        const QString source = fromFlag ? QStringLiteral("--service")
                                        : QLatin1String(AddressRequestGenerater::kServiceSetting);
        return QStringLiteral("%1: %2, not '%3'")
            .arg(source, problem, AddressRequestGenerater::printableAddress(value));
    }
    if (fromFlag) AddressRequestGenerater::setHostAddress(value);
    QString trustProblem;
    // Trust is applied whatever the address came from: flag, environment or default.
    if (!ServiceTrust::apply(&trustProblem)) {
        return QLatin1String(ServiceTrust::kCaFileSetting) + QStringLiteral(": ") + trustProblem;
    }
    return {};
}
