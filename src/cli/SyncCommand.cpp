// vidi-cli sync: uploads every deal the backup service has not acknowledged yet, in one
// upload, as the app does when it becomes active, and waits for the answer.

#include <QCommandLineParser>
#include <QTextStream>

#include <chrono>

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/UploadWait.h"
#include "service/AddressRequestGenerater.h"
#include "store/SingletonMOContext.h"
#include "store/TuanData.h"
#include "store/TuanDelegate.h"
#include "util/GeneralTool.h"

namespace {

qsizetype countSynchronized(const QList<TuanData*>& deals) {
    return std::count_if(deals.begin(), deals.end(),
                         [](const TuanData* deal) { return deal->synchronized() == true; });
}

}  // namespace

int runSyncCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Uploads every deal that the backup service has not acknowledged yet, in one upload, "
        "and waits for the answer. Each deal the service acknowledges gets the service's id "
        "and is marked synchronised; a deal changed while the upload was under way stays "
        "unsynchronised. Prints one line: \"sent N, acknowledged A, unsynchronised U\" (U: "
        "the deals still unsynchronised afterwards). Exits 1 when the service could not be "
        "reached (no connection, or no answer within the time-out), 0 otherwise, also when "
        "there was nothing to send or the service refused the upload."));
    parser.addHelpOption();
    parser.addOptions(
        {cli::dataDirOption(), cli::serviceOption(), cli::timeoutOption(), cli::verboseOption()});
    QTextStream err(stderr);
    if (!parser.parse(arguments)) {
        err << "vidi-cli sync: " << parser.errorText() << '\n';
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        err << "vidi-cli sync: unexpected argument '" << parser.positionalArguments().front()
            << "'\n";
        return 2;
    }
    cli::applyDataDir(parser);
    if (!cli::applyService(parser)) return 2;
    const std::optional<std::chrono::seconds> timeout = cli::applyTimeout(parser);
    if (!timeout) return 2;

    SingletonMOContext::singletonManager();  // an unusable store ends here
    cli::applyVerbose(parser);
    GeneralTool::setNoticePresenter(
        [](const QString& title) { QTextStream(stderr) << "vidi-cli sync: " << title << '\n'; });

    const QList<TuanData*> deals = TuanData::getUnsynchronizedList();
    cli::UploadWait upload;
    if (!deals.isEmpty()) {
        upload.add(TuanDelegate::singletonManager().addRecordToServer(deals));
        upload.wait(*timeout);
    }
    const qsizetype acknowledged = countSynchronized(deals);
    const qsizetype remaining = TuanData::getUnsynchronizedList().size();
    QTextStream(stdout) << "sent " << deals.size() << ", acknowledged " << acknowledged
                        << ", unsynchronised " << remaining << '\n';
    GeneralTool::setNoticePresenter({});

    const QString service = AddressRequestGenerater::hostAddress();
    if (upload.failed() > 0) {
        err << "vidi-cli sync: the service at " << service << " could not be reached\n";
        return 1;
    }
    if (upload.unfinished() > 0) {
        err << "vidi-cli sync: the service at " << service << " did not answer within "
            << timeout->count() << " seconds\n";
        return 1;
    }
    if (acknowledged < deals.size()) {
        err << "vidi-cli sync: the service acknowledged " << acknowledged << " of " << deals.size()
            << " deals; the others stay unsynchronised\n";
    }
    return 0;
}
