#include <QApplication>
#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <cstdlib>
#include <memory>

#include "app/DealFocus.h"
#include "app/LaunchChecks.h"
#include "app/MivoraManagerAppDelegate.h"
#include "platform/DesktopNotifications.h"
#include "platform/widgets/MessageComposer.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "service/ProgramOptions.h"
#include "store/ReminderScheduler.h"

namespace {

// Another vidi already uses the data folder.
constexpr int kExitAlreadyRunning = 3;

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

// Applies the shared options and --sms-command; false, with a message on standard error,
// for a value that cannot be used.
bool applyOptions(const QCommandLineParser& parser) {
    QTextStream err(stderr);
    for (const auto apply : {&ProgramOptions::applyDataDir, &ProgramOptions::applyResources,
                             &ProgramOptions::applyService}) {
        const QString problem = apply(parser);
        if (!problem.isEmpty()) {
            err << "vidi: " << problem << '\n';
            return false;
        }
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
    parser.addOptions({ProgramOptions::dataDir(), ProgramOptions::resources(),
                       ProgramOptions::service(), kSmsCommand});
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

    // A second vidi on the same folder would write the same store behind the first one's
    // back; it says so and ends instead.
    const QString folder = platform::Paths::documentsDir();
    QString holder;
    const std::unique_ptr<QLockFile> lock = launch::lockDataFolder(folder, &holder);
    // The alert stays until it is answered (or its window closed); the status is the same.
    const auto quit = [] { QCoreApplication::quit(); };
    if (!lock) {
        QTextStream(stderr) << "vidi: another vidi (" << holder << ") already uses the data folder "
                            << folder << '\n';
        launch::alertAlreadyRunning(folder, quit);
        QApplication::exec();
        return kExitAlreadyRunning;
    }
    if (!launch::openStoreOrAlert(quit)) {
        QApplication::exec();
        return EXIT_FAILURE;
    }

    MivoraManagerAppDelegate delegate;
    delegate.didFinishLaunchingWithOptions();
    // Reminders while the app runs; a click on one brings the window up on its deal. They
    // name the desktop entry and icon the packaging installs (VIDI_APP_ID).
    platform::DesktopNotifications notifications(QStringLiteral(VIDI_APP_ID));
    ReminderScheduler reminders(&notifications);
    QObject::connect(&reminders, &ReminderScheduler::dealActivated, &delegate,
                     [&delegate](const QString& key) { bringUpDeal(delegate, key); });
    reminders.start();
    return QApplication::exec();
}
