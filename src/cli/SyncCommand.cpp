// vidi-cli sync: uploads every deal the backup service has not acknowledged yet, in batches
// (store/BatchUpload), as the app does when it becomes active, and says what remains.

#include <QCommandLineParser>
#include <QEventLoop>
#include <QTextStream>

#include <chrono>

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/UploadWait.h"
#include "service/AddressRequestGenerater.h"
#include "service/ProgramOptions.h"
#include "store/BatchUpload.h"
#include "store/SingletonMOContext.h"
#include "store/TuanData.h"
#include "util/GeneralTool.h"

namespace {

// Exit statuses besides 0 (nothing left unsynchronised), 1 and 2.
constexpr int kExitNotAllTaken = 3;

// Run on the list read before the upload, so it gives how many of those deals carry the
// synchronised mark once the upload has ended.
qsizetype countSynchronized(const QList<TuanData*>& deals) {
    return std::count_if(deals.begin(), deals.end(),
                         [](const TuanData* deal) { return deal->synchronized() == true; });
}

}  // namespace

// Options are checked and applied before the store is opened, so a bad option exits with 2 and
// reads nothing. Exit statuses are 0 when nothing is left, 1 when there is no service or the store
// cannot be read, 2 for option errors, and kExitNotAllTaken otherwise.
int runSyncCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Uploads every deal that the backup service has not acknowledged yet, in batches, "
        "and waits for the answers. Each deal the service acknowledges gets the service's id "
        "and is marked synchronised; a batch the service refuses is split until the deal it "
        "refuses is found, and that deal is kept, marked refused and not sent again until it "
        "changes. Prints one line: \"sent N, acknowledged A, unsynchronised U\" (U: the "
        "deals still unsynchronised afterwards). Exits 0 when no deal is left unsynchronised, "
        "1 when the service could not be reached (no connection, or no complete answer "
        "within the time-out) or the store cannot be read, 3 when deals remain for another "
        "reason (each refused deal is named on standard error)."));
    parser.addHelpOption();
    parser.addOptions({ProgramOptions::dataDir(), ProgramOptions::service(), cli::timeoutOption(),
                       cli::verboseOption()});
    // A set value is the exit status to return at once, without running the command.
    if (const std::optional<int> exit =
            cli::parseOrExit(parser, arguments, QStringLiteral("sync"), 0))
        return *exit;
    QTextStream err(stderr);
    if (!cli::applyDataDir(parser)) return 2;
    if (!cli::applyService(parser)) return 2;
    // Must come before any transfer starts, because it also sets the time-out of every transfer
    // started afterwards.
    const std::optional<std::chrono::seconds> timeout = cli::applyTimeout(parser);
    if (!timeout) return 2;

    SingletonMOContext& store = SingletonMOContext::singletonManager();  // unusable: ends here
    cli::applyVerbose(parser);
    // Notices raised during the upload go to standard error with the command's prefix. The
    // presenter is cleared again before the refused-deal lines are written.
    GeneralTool::setNoticePresenter(
        [](const QString& title) { QTextStream(stderr) << "vidi-cli sync: " << title << '\n'; });

    const QList<TuanData*> deals = TuanData::getUnsynchronizedList();
    // The read error is checked after the list is taken, because that read is what opens the
    // store.
    if (!store.readError().isEmpty()) {
        err << "vidi-cli sync: cannot read the store " << SingletonMOContext::storePath() << ": "
            << store.readError() << '\n';
        return 1;
    }
    BatchUpload upload(deals);
    QEventLoop loop;
    QObject::connect(&upload, &BatchUpload::finished, &loop, &QEventLoop::quit);
    // start() may end the upload before returning, and then finished has already been emitted.
    // Running the loop in that case would wait for a signal that never comes, which is why the
    // outcome is checked first.
    upload.start();
    // Every transfer ends by its own deadline, so the upload ends too.
    if (upload.outcome() == BatchUpload::Outcome::kRunning) loop.exec();

    const qsizetype acknowledged = countSynchronized(deals);
    // Queried again rather than filtered from deals, so the count also covers the store's state
    // after the upload.
    const QList<TuanData*> remaining = TuanData::getUnsynchronizedList();
    QTextStream(stdout) << "sent " << upload.sent() << ", acknowledged " << acknowledged
                        << ", unsynchronised " << remaining.size() << '\n';
    GeneralTool::setNoticePresenter({});

    // Refused now or in an earlier run: named each time, until the user changes or deletes it.
    int refused = 0;
    // Only refused deals are named here. The rest of the remaining deals are only counted further
    // down.
    for (const TuanData* deal : remaining) {
        if (!deal->refused()) continue;
        ++refused;
        err << cli::refusedDealLine(QStringLiteral("sync"), *deal);
    }
    const QString service = AddressRequestGenerater::hostAddress();
    switch (upload.outcome()) {
        case BatchUpload::Outcome::kNoService:
            err << "vidi-cli sync: the service at " << service;
            if (upload.certificateRefused()) {
                err << cli::unreachableText(true) << '\n';
            } else {
                err << " could not be reached or gave no complete answer within "
                    << timeout->count() << " seconds\n";
            }
            // With no service, refused deals from an earlier run still make the status 3 rather
            // than 1.
            return refused > 0 ? kExitNotAllTaken : 1;
        case BatchUpload::Outcome::kServiceFailed:
            err << "vidi-cli sync: the service at " << service
                << " did not take an upload (see --verbose for its answer)\n";
            return kExitNotAllTaken;
        default:
            break;
    }
    if (!remaining.isEmpty()) {
        // The refused deals were already named, so only the others are counted here. For example,
        // 5 remaining with 2 refused prints "3 deals were not acknowledged".
        if (remaining.size() > refused) {
            err << "vidi-cli sync: " << remaining.size() - refused
                << " deals were not acknowledged by the service\n";
        }
        return kExitNotAllTaken;
    }
    return 0;
}
