// vidi-cli set: what the deal menus of the app do, for one deal: mark it used or not used,
// turn its reminder off or on, give it a memo, delete it. The change goes out to the
// backup service as the app sends it.

#include <QCommandLineParser>
#include <QTextStream>

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/DealLookup.h"
#include "cli/UploadWait.h"
#include "service/AddressRequestGenerater.h"
#include "service/ProgramOptions.h"
#include "store/DealActions.h"
#include "store/TuanData.h"

namespace {

// One state change of the deal menus: its option, its help, what is printed once it is
// stored, and the workflow.
struct StateChange {
    // Long option name, used both to register the option and, through optionOf, to ask whether it
    // was given.
    const char* option;
    const char* help;
    const char* done;
    // The entries below use captureless lambdas, which convert to this plain function pointer.
    DealActions::Change (*apply)(const QString& key);
};

// At most one entry may be chosen; the check is the loop in runSetCommand, so a new entry only
// needs a line here.
const StateChange kStateChanges[] = {
    {"used", "Mark the deal used.", "marked used",
     [](const QString& key) { return DealActions::markUsed(key, true); }},
    {"unused", "Mark the deal not used (active again).", "marked not used",
     [](const QString& key) { return DealActions::markUsed(key, false); }},
    {"mute", "Turn the deal's reminder off.", "reminder off",
     [](const QString& key) { return DealActions::setReminderCancelled(key, true); }},
    {"unmute", "Turn the deal's reminder on again (active again).", "reminder on",
     [](const QString& key) { return DealActions::setReminderCancelled(key, false); }},
    {"delete", "Delete the deal (it is no longer listed).", "deleted",
     [](const QString& key) { return DealActions::remove(key); }},
};

// A new option object is built on each call; QCommandLineParser::isSet looks the option up by its
// name, so this copy finds the one registered earlier.
QCommandLineOption optionOf(const StateChange& change) {
    return {QString::fromLatin1(change.option), QString::fromLatin1(change.help)};
}

// Waits for the transfer that tells the service, and says on standard error when the
// service did not acknowledge the change. False then.
bool reportUpload(ConnectionHandler* handler, const QString& key, std::chrono::seconds timeout) {
    cli::UploadWait upload;
    upload.add(handler);
    upload.wait(timeout);
    // The deal is fetched again after the wait so that flags set by the transfer are seen; when no
    // deal is stored under the key, the refusal check is skipped and the service message below is
    // printed.
    const TuanData* deal = TuanData::getTuanData(key);
    // Only a synchronized value equal to true counts as an acknowledgement.
    if (deal && deal->synchronized() == true) return true;
    QTextStream err(stderr);
    if (deal && deal->refused()) {
        err << cli::refusedDealLine(QStringLiteral("set"), *deal);
        return false;
    }
    err << "vidi-cli set: the service at " << AddressRequestGenerater::hostAddress();
    // Failed transfers are reported first, then unanswered ones within the timeout; an answer
    // without acknowledgement falls to the last case.
    if (upload.failed() > 0) {
        err << cli::unreachableText(upload.certificateRefused() > 0);
    } else if (upload.unfinished() > 0) {
        err << " did not answer within " << timeout.count() << " seconds";
    } else {
        err << " did not acknowledge the change";
    }
    err << "; the change is stored and the deal stays unsynchronised ('vidi-cli sync' sends "
           "it)\n";
    return false;
}

}  // namespace

// Exit 2 for a usage error or a store that cannot be opened; 1 when not exactly one deal matches,
// a save fails, or the service does not acknowledge; otherwise 0.
int runSetCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Changes the one listed deal whose shop name, message or memo holds every word of "
        "TEXT (as 'vidi-cli list --search' finds it), as the deal menus of the app do, then "
        "tells the backup service. Give at most one of --used, --unused, --mute, --unmute, "
        "--delete, and/or --memo. Exits 1 when no deal or several match, the store could not "
        "save the change, or the service did not acknowledge it (the change stays stored; "
        "'vidi-cli sync' sends it)."));
    parser.addHelpOption();
    QList<QCommandLineOption> options;
    for (const StateChange& change : kStateChanges) options << optionOf(change);
    const QCommandLineOption memoOption(
        QStringLiteral("memo"),
        QStringLiteral("Store TEXT as the deal's memo, after the prefix \"备注：\". The service "
                       "learns of it with the next 'vidi-cli sync'."),
        QStringLiteral("TEXT"));
    options << memoOption << ProgramOptions::dataDir() << cli::nowOption()
            << ProgramOptions::service() << cli::timeoutOption() << cli::verboseOption();
    parser.addOptions(options);
    parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("Words of the deal."));
    QTextStream err(stderr);
    // parse rather than process, so that errors and --help are handled here with this command's
    // own messages and exit codes.
    if (!parser.parse(arguments)) {
        err << "vidi-cli set: " << parser.errorText() << '\n';
        return 2;
    }
    // The help option from addHelpOption is asked for by its long name.
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    if (parser.positionalArguments().size() != 1) {
        err << "vidi-cli set: give one TEXT that finds the deal (see --help)\n";
        return 2;
    }
    // Every state option is checked, so any second one is rejected with exit 2, whatever order
    // they were given in.
    const StateChange* state = nullptr;
    for (const StateChange& change : kStateChanges) {
        if (!parser.isSet(optionOf(change))) continue;
        if (state) {
            err << "vidi-cli set: give at most one of --used, --unused, --mute, --unmute, "
                   "--delete\n";
            return 2;
        }
        state = &change;
    }
    // --memo alone is a valid request; no option at all is a usage error.
    if (!state && !parser.isSet(memoOption)) {
        err << "vidi-cli set: nothing to change: give --used, --unused, --mute, --unmute, "
               "--delete or --memo\n";
        return 2;
    }
    // The timeout for the upload wait comes from opening the store; without a store the run stops
    // as a usage error.
    const std::optional<std::chrono::seconds> timeout = cli::openStoreForChange(parser);
    if (!timeout) return 2;
    const std::optional<QString> found =
        cli::findOneDeal(parser.positionalArguments().front(), QStringLiteral("set"));
    if (!found) return 1;
    const QString& key = *found;
    QTextStream out(stdout);
    // The memo is saved before the state change, so it stays stored even when that change then
    // fails with exit 1.
    if (parser.isSet(memoOption)) {
        if (DealActions::setMemo(key, parser.value(memoOption)).result !=
            DealActions::Result::kDone) {
            err << "vidi-cli set: the store could not save the memo\n";
            return 1;
        }
        out << "memo saved" << Qt::endl;
    }
    // A memo-only change exits 0 at once, without waiting for the service.
    if (!state) return 0;
    const DealActions::Change change = state->apply(key);
    if (change.result != DealActions::Result::kDone) {
        err << "vidi-cli set: the store could not save the change\n";
        return 1;
    }
    out << state->done << Qt::endl;
    // Only the state change's upload is waited on; its result alone decides between 0 and 1.
    return reportUpload(change.upload, key, *timeout) ? 0 : 1;
}
