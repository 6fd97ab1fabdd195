// vidi-cli backup, backup-code and restore: where the backup stands, its recovery code, and
// restoring a backup by that code.

#include <QCommandLineParser>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QTextStream>

#include <nlohmann/json.hpp>

#include <chrono>
#include <iostream>

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/UploadWait.h"
#include "parser/ParserSMS.h"
#include "platform/Device.h"
#include "service/ProgramOptions.h"
#include "service/RecoveryCode.h"
#include "store/BackupRestore.h"
#include "store/BackupStatus.h"
#include "store/BatchUpload.h"
#include "store/SingletonMOContext.h"
#include "store/TuanData.h"
#include "util/GeneralTool.h"

namespace {

// Restored, but some deals of this folder are not backed up yet (as "vidi-cli sync" says it).
constexpr int kExitNotAllBackedUp = 3;

// Formats seconds since 1970 in the local time zone, so 0 prints as the local time at that
// instant, for example "1970-01-01 00:00:00" where local time is UTC.
QString localTime(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The code from the argument, or from the first line of standard input for "-" (so that it
// stays out of the shell's history and the process list).
QString codeArgument(const QString& argument) {
    // Any argument other than exactly "-" is returned unchanged, including an empty one, and
    // RecoveryCode::parse judges it.
    if (argument != u"-") return argument;
    QFile in;
    // When standard input cannot be opened, the result is an empty string, which the caller passes
    // to RecoveryCode::parse like any other text.
    if (!in.open(stdin, QIODevice::ReadOnly)) return {};
    // Only one line is read, capped at 256 by readLine, and trimmed() drops its line end and the
    // spaces around it, so "abcd \n" becomes "abcd".
    return QString::fromUtf8(in.readLine(256)).trimmed();
}

}  // namespace

// Takes no positional argument, because maxArguments is 0, so any extra word ends the command with
// status 2. The data folder and service options are applied, and the store is opened, before the
// status is read.
int runBackupCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prints where this device's backup stands: how many deals are backed up, waiting and "
        "refused, the time of the last successful backup and the service address."));
    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        QStringLiteral("Print the status as one JSON object."));
    parser.addOptions({jsonOption, ProgramOptions::dataDir(), ProgramOptions::service()});
    parser.addHelpOption();
    if (const std::optional<int> exit =
            cli::parseOrExit(parser, arguments, QStringLiteral("backup"), 0))
        return *exit;
    if (!cli::applyDataDir(parser)) return 2;
    if (!cli::applyService(parser)) return 2;
    // Called only for its effect; the returned manager is not used.
    SingletonMOContext::singletonManager();  // an unusable store ends here

    const BackupStatus status = BackupStatus::current();
    if (parser.isSet(jsonOption)) {
        // ordered_json keeps the keys in the order written. With no successful backup yet,
        // lastBackup is JSON null instead of a number, for example
        // {"backedUp":4,"waiting":1,"refused":0,"lastBackup":null,"service":"…"}.
        const nlohmann::ordered_json json = {
            {"backedUp", status.backedUp},
            {"waiting", status.waiting},
            {"refused", status.refused},
            {"lastBackup", status.lastBackup ? nlohmann::ordered_json(*status.lastBackup)
                                             : nlohmann::ordered_json(nullptr)},
            {"service", status.service.toStdString()}};
        std::cout << json.dump() << '\n';
        return 0;
    }
    QTextStream out(stdout);
    // The text form prints the same three counts, with the last backup as local time or the word
    // "never".
    out << "backed up " << status.backedUp << ", waiting " << status.waiting << ", refused "
        << status.refused << '\n'
        << "last backup " << (status.lastBackup ? localTime(*status.lastBackup) : "never") << '\n'
        << "service " << status.service << '\n';
    return 0;
}

// Applies only the data folder, and does so before the device identifier is read. It opens no
// store and contacts no service, and prints the identifier in the grouped form that RecoveryCode
// gives it.
int runBackupCodeCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prints this device's recovery code, the key to its backup: 'vidi-cli restore CODE' on "
        "another data folder restores the backup there. Whoever has the code can read and "
        "change the backup: keep it to yourself."));
    parser.addOption(ProgramOptions::dataDir());
    parser.addHelpOption();
    if (const std::optional<int> exit =
            cli::parseOrExit(parser, arguments, QStringLiteral("backup-code"), 0))
        return *exit;
    if (!cli::applyDataDir(parser)) return 2;
    QTextStream(stdout) << RecoveryCode::grouped(platform::Device::uniqueIdentifier()) << '\n';
    return 0;
}

// Up to one positional argument is accepted. The code is parsed before the data folder or any
// other option is applied, so a malformed code exits 2 without touching the data folder.
int runRestoreCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Restores the backup whose recovery code is CODE ('-': read it from standard input) "
        "into this data folder, which takes the code as its own, then uploads the deals the "
        "backup lacks. Deals are matched by message text: one only in the backup is added, one "
        "on both takes the backup's values unless it has a change not backed up yet, one only "
        "here is kept. Prints \"added A, updated U, kept K\". A wrong code or a service that "
        "cannot be reached changes nothing and exits 1."));
    parser.addPositionalArgument(QStringLiteral("CODE"), QStringLiteral("the recovery code"));
    parser.addOptions({ProgramOptions::dataDir(), ProgramOptions::resources(),
                       ProgramOptions::service(), cli::timeoutOption(), cli::verboseOption()});
    parser.addHelpOption();
    if (const std::optional<int> exit =
            cli::parseOrExit(parser, arguments, QStringLiteral("restore"), 1))
        return *exit;
    QTextStream err(stderr);
    // parseOrExit only caps the count at one, so an empty count has to be checked here.
    if (parser.positionalArguments().isEmpty()) {
        err << "vidi-cli restore: the recovery code is missing\n";
        return 2;
    }
    const std::optional<QString> deviceId =
        RecoveryCode::parse(codeArgument(parser.positionalArguments().front()));
    if (!deviceId) {
        err << "vidi-cli restore: that is not a recovery code (32 hexadecimal digits, as "
               "'vidi-cli backup-code' prints it)\n";
        return 2;
    }
    if (!cli::applyDataDir(parser)) return 2;
    // The shops' icons of the deals added.
    if (!cli::applyResources(parser, QStringLiteral("restore"))) return 2;
    // The parser's debug output is set to null before any deals are added.
    ParserSMS::setDebugOutput(nullptr);
    if (!cli::applyService(parser)) return 2;
    // A null time-out means the value was unusable and its message is already on standard error.
    const std::optional<std::chrono::seconds> timeout = cli::applyTimeout(parser);
    if (!timeout) return 2;
    SingletonMOContext::singletonManager();  // an unusable store ends here
    cli::applyVerbose(parser);
    // Notices go to standard error while the restore and upload run. Every return after this point
    // first resets the presenter to empty.
    GeneralTool::setNoticePresenter(
        [](const QString& title) { QTextStream(stderr) << "vidi-cli restore: " << title << '\n'; });

    // Each page has the time-out of a transfer; the restore ends when the last one has.
    BackupRestore restore;
    QEventLoop loop;
    // The connection is made before start(), and isFinished() is checked before exec(). A restore
    // that finishes inside start() has already emitted finished, so exec() on the loop would then
    // never return.
    QObject::connect(&restore, &BackupRestore::finished, &loop, &QEventLoop::quit);
    restore.start(*deviceId);
    if (!restore.isFinished()) loop.exec();
    const BackupRestore::Result& result = restore.result();
    // Any failure ends the command with status 1, before the counts or the upload.
    if (result.failure != BackupRestore::Failure::None) {
        err << "vidi-cli restore: " << result.message << "; nothing was changed\n";
        GeneralTool::setNoticePresenter({});
        return 1;
    }
    QTextStream(stdout) << "added " << result.added << ", updated " << result.updated << ", kept "
                        << result.kept << '\n';

    // The deals the backup lacks go up under the adopted id now, as "vidi-cli sync" does.
    BatchUpload upload(TuanData::getUnsynchronizedList());
    QObject::connect(&upload, &BatchUpload::finished, &loop, &QEventLoop::quit);
    upload.start();
    if (upload.outcome() == BatchUpload::Outcome::kRunning) loop.exec();
    GeneralTool::setNoticePresenter({});
    // The list is read again after the upload. If 2 deals remain, the message says so and the
    // status is 3 even though the restore itself succeeded.
    const qsizetype left = TuanData::getUnsynchronizedList().size();
    if (left > 0) {
        err << "vidi-cli restore: " << left
            << " deals are not backed up yet; 'vidi-cli sync' sends them again\n";
        return kExitNotAllBackedUp;
    }
    return 0;
}
