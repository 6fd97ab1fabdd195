/*
 * Dispatches the first argument to one command of the table and returns that command's exit
 * status. With no command it prints the usage to standard error and exits with 2. With -h or
 * --help in first place it prints the usage to standard output and exits with 0. An unknown name
 * is reported, followed by the usage, with status 2.
 */
#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include "cli/Commands.h"

namespace {

// One entry of the table: the name typed after vidi-cli, the usage line's summary, and the
// function that runs the command and returns its exit status.
struct Command {
    const char* name;
    const char* summary;
    int (*run)(const QStringList& arguments);
};

// Usage lists commands in this order, and dispatch takes the first exact, case-sensitive name
// match.
const Command kCommands[] = {
    {"parse", "parse coupon messages and print what was found, one JSON object each",
     runParseCommand},
    {"linkify", "print how a message is cut into plain runs and links, as JSON", runLinkifyCommand},
    {"import", "store coupon messages from files as deals and upload them, one line per file",
     runImportCommand},
    {"list", "print the deal list in the app's order (--json for the records)", runListCommand},
    {"sync", "upload every deal the backup service has not acknowledged yet", runSyncCommand},
    {"backup", "print where the backup stands (--json for a JSON object)", runBackupCommand},
    {"backup-code", "print the recovery code of this device's backup", runBackupCodeCommand},
    {"restore", "restore a backup by its recovery code into this data folder", runRestoreCommand},
    {"export", "write the deals as a calendar (ics), a table (csv) or records (json)",
     runExportCommand},
    {"remind", "print the deals due for a reminder (--notify sends desktop notifications)",
     runRemindCommand},
    {"edit", "correct a deal's end date or shop name, then upload it", runEditCommand},
    {"set", "mark a deal used or not, its reminder off or on, give it a memo, delete it",
     runSetCommand},
};

void printUsage(QTextStream& out) {
    out << "Usage: vidi-cli COMMAND [OPTIONS] [ARGS...]\n\nCommands:\n";
    for (const Command& command : kCommands) {
        // Names are padded to 12 columns. A longer name would not be cut, only the summary would
        // shift.
        out << "  " << QString::fromLatin1(command.name).leftJustified(12) << command.summary
            << '\n';
    }
    out << "\n'vidi-cli COMMAND --help' describes a command and its options.\n";
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vidi-cli"));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2 || arguments[1] == u"--help" || arguments[1] == u"-h") {
        QTextStream out(arguments.size() < 2 ? stderr : stdout);
        printUsage(out);
        return arguments.size() < 2 ? 2 : 0;
    }
    for (const Command& command : kCommands) {
        if (arguments[1] == QLatin1String(command.name)) {
            QStringList rest = arguments.mid(2);
            // QCommandLineParser takes the first argument as the program's name. For example,
            // "vidi-cli sync --verbose" reaches the command as ["vidi-cli sync", "--verbose"], so
            // its messages name the command too.
            rest.prepend(arguments[0] + u' ' + arguments[1]);
            return command.run(rest);
        }
    }
    QTextStream err(stderr);
    err << "vidi-cli: unknown command '" << arguments[1] << "'\n\n";
    printUsage(err);
    return 2;
}
