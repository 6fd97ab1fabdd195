#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>
#include <QUrl>

#include "app/MivoraManagerAppDelegate.h"
#include "parser/ParserSMS.h"
#include "platform/Paths.h"
#include "service/AddressRequestGenerater.h"

namespace {

const QCommandLineOption kDataDir(
    QStringLiteral("data-dir"),
    QStringLiteral("Keep the deal store in DIR (default: $VIDI_DATA_DIR, else the per-user "
                   "data folder)."),
    QStringLiteral("DIR"));

const QCommandLineOption kResources(
    QStringLiteral("resources"),
    QStringLiteral("Read keyword files and images from DIR (default: $VIDI_RESOURCES, else "
                   "resources/ next to the program)."),
    QStringLiteral("DIR"));

const QCommandLineOption kService(
    QStringLiteral("service"),
    QStringLiteral("Talk to the backup service at URL, scheme and host (default: "
                   "$VIDI_SERVICE_URL, else %1).")
        .arg(QLatin1String(AddressRequestGenerater::kDefaultHostAddress)),
    QStringLiteral("URL"));

// Applies the folders and the service address; false, with a message on standard error,
// for a value that cannot be used.
bool applyOptions(const QCommandLineParser& parser) {
    QTextStream err(stderr);
    if (parser.isSet(kDataDir)) platform::Paths::setDocumentsDir(parser.value(kDataDir));
    if (parser.isSet(kResources)) platform::Paths::setResourcesDir(parser.value(kResources));
    const QString resources = platform::Paths::resourcesDir();
    if (!QFileInfo(resources).isDir()) {
        err << "vidi: resources folder '" << resources << "' does not exist\n";
        return false;
    }
    ParserSMS::setResourceDirectory(resources.toStdString());
    if (parser.isSet(kService)) {
        const QString value = parser.value(kService);
        const QUrl url(value, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty() ||
            (url.scheme() != u"http" && url.scheme() != u"https")) {
            err << "vidi: --service needs an http:// or https:// address, not '" << value << "'\n";
            return false;
        }
        AddressRequestGenerater::setHostAddress(value);
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vidi"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("vidi keeps your group-buy coupons."));
    parser.addHelpOption();
    parser.addOptions({kDataDir, kResources, kService});
    parser.process(app);
    if (!applyOptions(parser)) return 2;

    MivoraManagerAppDelegate delegate;
    delegate.didFinishLaunchingWithOptions();
    return QApplication::exec();
}
