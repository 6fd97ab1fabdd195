// vidi-cli import: stores coupon messages from files, as the import screen stores a pasted
// one, and uploads each stored deal to the backup service. One line per file on standard
// output: "FILE: OUTCOME"; how the uploads went on standard error.

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <unistd.h>

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/UploadWait.h"
#include "parser/ParserSMS.h"
#include "service/AddressRequestGenerater.h"
#include "service/ProgramOptions.h"
#include "store/DealActions.h"
#include "store/SingletonMOContext.h"
#include "store/TuanData.h"

namespace {

// Below this many files an import is quick enough to need no progress line.
constexpr qsizetype kProgressFrom = 20;

struct Outcome {
    bool imported;
    QString text;
    QString key = {};                     // the stored deal's key, when imported
    ConnectionHandler* upload = nullptr;  // its upload, when one could start
};

// The message of a file: its text as UTF-8 without the white space around it (the line end
// editors put at the end of a file, say), as the import screen stores a pasted message. Reads
// no more than a message may hold, a line end and one byte more; *tooLong tells a longer file.
std::optional<QString> readMessage(const QString& path, QString* error, bool* tooLong) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    constexpr qint64 kLimit = qint64(ParserSMS::kMaxMessageBytes);
    QByteArray bytes = file.read(kLimit + 3);
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return std::nullopt;
    }
    if (bytes.endsWith('\n')) bytes.chop(bytes.endsWith("\r\n") ? 2 : 1);
    *tooLong = bytes.size() > kLimit;
    return QString::fromUtf8(bytes).trimmed();
}

// The parser reads a message up to its first NUL byte, and that is the text stored (see
// TuanData::addTuanData); the rest is dropped, and the user is told so.
void warnAboutNul(const QString& path, const QString& text) {
    if (!text.contains(QChar(u'\0'))) return;
    QTextStream(stderr) << "vidi-cli import: " << path
                        << ": the message ends at its first NUL byte; only the text before it "
                           "is parsed and stored\n";
}

Outcome importFile(const QString& path, const QString& memo) {
    QString error;
    bool tooLong = false;
    const std::optional<QString> text = readMessage(path, &error, &tooLong);
    if (!text) return {false, QStringLiteral("cannot read the file: ") + error};
    if (tooLong) return {false, DealActions::importText(DealActions::Import::kTooLong)};
    warnAboutNul(path, *text);
    const DealActions::ImportOutcome outcome = DealActions::importMessage(*text, memo);
    if (outcome.outcome != DealActions::Import::kImported) {
        const QString why = outcome.text();
        return {false, why.isEmpty() ? QStringLiteral("not stored") : why};
    }
    return {true, outcome.text(), outcome.key, outcome.upload};
}

// "importing 120/1000" on standard error, rewritten in place.
class Progress {
public:
    Progress(bool shown, qsizetype total) : shown_(shown), total_(total) {}
    void show(qsizetype done) {
        if (!shown_) return;
        QTextStream(stderr) << "\rimporting " << done << '/' << total_ << Qt::flush;
    }
    void erase() {
        if (shown_) QTextStream(stderr) << "\r\033[K" << Qt::flush;
    }

private:
    bool shown_;
    qsizetype total_;
};

// Waits for the uploads of the stored deals and says on standard error how they went. The
// import's own outcome does not depend on it: a deal not acknowledged stays unsynchronised
// and goes out with the next upload of unsynchronised deals (vidi-cli sync, or the app).
void reportUploads(cli::UploadWait& uploads, const QStringList& keys,
                   std::chrono::seconds timeout) {
    uploads.wait(timeout);
    const qsizetype acknowledged = std::count_if(keys.begin(), keys.end(), [](const QString& key) {
        const TuanData* deal = TuanData::getTuanData(key);
        return deal && deal->synchronized() == true;
    });
    const qsizetype stored = keys.size();
    QTextStream err(stderr);
    err << "vidi-cli import: ";
    if (uploads.failed() > 0) {
        err << "the service at " << AddressRequestGenerater::hostAddress()
            << cli::unreachableText(uploads.certificateRefused() > 0) << "; ";
    } else if (uploads.unfinished() > 0) {
        err << "the service at " << AddressRequestGenerater::hostAddress()
            << " did not answer within " << timeout.count() << " seconds; ";
    }
    err << acknowledged << " of " << stored << " stored deals acknowledged by the service";
    if (acknowledged < stored) {
        err << "; " << stored - acknowledged << " stay unsynchronised ('vidi-cli sync' sends them)";
    }
    err << '\n';
    for (const QString& key : keys) {
        const TuanData* deal = TuanData::getTuanData(key);
        if (deal && deal->refused()) err << cli::refusedDealLine(QStringLiteral("import"), *deal);
    }
}

}  // namespace

int runImportCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Stores the coupon message of each FILE (UTF-8 text) as a deal, as the "
                       "import screen does, and prints one line per file with its outcome. "
                       "Each stored deal is then uploaded to the backup service; a line on "
                       "standard error says how many the service acknowledged. A deal the "
                       "service did not acknowledge (unreachable, no answer in time, refused) "
                       "stays stored and unsynchronised, for 'vidi-cli sync'. "
                       "Exits 1 when any file was not imported, whatever the service did."));
    parser.addHelpOption();
    const QCommandLineOption memoOption(
        QStringLiteral("memo"),
        QStringLiteral("Store TEXT as the memo of every imported deal (default: none). It is "
                       "stored after the prefix \"备注：\"."),
        QStringLiteral("TEXT"));
    parser.addOptions({ProgramOptions::dataDir(), ProgramOptions::resources(), cli::nowOption(),
                       memoOption, ProgramOptions::service(), cli::timeoutOption(),
                       cli::verboseOption()});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Message files."),
                                 QStringLiteral("FILE..."));
    QTextStream err(stderr);
    if (!parser.parse(arguments)) {
        err << "vidi-cli import: " << parser.errorText() << '\n';
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        err << "vidi-cli import: no FILE given (see --help)\n";
        return 2;
    }
    if (!cli::applyDataDir(parser)) return 2;
    if (!cli::applyResources(parser, QStringLiteral("import"))) return 2;
    if (!cli::applyNow(parser)) return 2;
    if (!cli::applyService(parser)) return 2;
    const std::optional<std::chrono::seconds> timeout = cli::applyTimeout(parser);
    if (!timeout) return 2;
    ParserSMS::setDebugOutput(nullptr);

    SingletonMOContext::singletonManager();  // an unusable store ends here, before any work
    cli::applyVerbose(parser);

    // An empty memo field gives the prefix alone, as on the import screen.
    const QString memo = parser.value(memoOption);
    Progress progress(isatty(STDERR_FILENO) && files.size() >= kProgressFrom, files.size());
    QTextStream out(stdout);
    int failed = 0;
    cli::UploadWait uploads;
    QStringList stored;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const Outcome outcome = importFile(files[i], memo);
        if (outcome.imported) {
            // As on the import screen, each new deal went out on its own.
            stored << outcome.key;
            uploads.add(outcome.upload);
        } else {
            ++failed;
        }
        progress.erase();
        out << files[i] << ": " << outcome.text << Qt::endl;
        progress.show(i + 1);
    }
    progress.erase();
    if (files.size() >= kProgressFrom) {
        err << "vidi-cli import: " << files.size() - failed << " of " << files.size()
            << " files imported\n";
    }
    if (!stored.isEmpty()) reportUploads(uploads, stored, *timeout);
    return failed == 0 ? 0 : 1;
}
