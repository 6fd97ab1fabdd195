#include <QApplication>
#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>

#include "app/DealFocus.h"
#include "app/MivoraManagerAppDelegate.h"
#include "parser/ParserSMS.h"
#include "platform/DesktopNotifications.h"
#include "platform/MessageComposer.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "service/AddressRequestGenerater.h"
#include "store/ReminderScheduler.h"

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

const QCommandLineOption kSmsCommand(
    QStringLiteral("sms-command"),
    QStringLiteral("Send text messages by running PROGRAM with the recipients as arguments "
                   "and the message on standard input (default: $VIDI_SMS_COMMAND, else none)."),
    QStringLiteral("PROGRAM"));

// The program named by --sms-command, when it can be run: a path to an executable file, or
// a name found on PATH.
bool isRunnable(const QString& program) {
    if (program.contains(u'/')) {
        const QFileInfo file(program);
        return file.isFile() && file.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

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
    if (parser.isSet(kSmsCommand)) {
        const QString program = parser.value(kSmsCommand);
        if (!isRunnable(program)) {
            err << "vidi: --sms-command: cannot run '" << program << "'\n";
            return false;
        }
        platform::Settings::set(QString::fromLatin1(platform::MessageComposer::kSmsCommandSetting),
                                program);
    }
    return true;
}

void addOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral("vidi keeps your group-buy coupons."));
    parser.addHelpOption();
    parser.addOptions({kDataDir, kResources, kService, kSmsCommand});
}

bool asksForHelp(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-h" || argument == "--help" || argument == "-?" ||
            argument == "--help-all") {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (asksForHelp(argc, argv)) {
        // Help needs no window system: answered before the GUI starts, then the process ends.
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("vidi"));
        QCommandLineParser parser;
        addOptions(parser);
        parser.process(core);
    }
    // The in-app browser (Qt WebEngine) shares its graphics contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vidi"));

    QCommandLineParser parser;
    addOptions(parser);
    parser.process(app);
    if (!applyOptions(parser)) return 2;

    MivoraManagerAppDelegate delegate;
    delegate.didFinishLaunchingWithOptions();
    // Reminders while the app runs; a click on one brings the window up on its deal.
    platform::DesktopNotifications notifications(QStringLiteral("org.vidi.vidi"));
    ReminderScheduler reminders(&notifications);
    QObject::connect(&reminders, &ReminderScheduler::dealActivated, &delegate,
                     [&delegate](const QString& key) { bringUpDeal(delegate, key); });
    reminders.start();
    return QApplication::exec();
}
