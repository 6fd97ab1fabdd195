// vidi-cli list: the deal list in the app's order, as text lines or as JSON.

#include <QCommandLineParser>
#include <QDateTime>
#include <QTextStream>

#include <iostream>

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "service/ProgramOptions.h"
#include "store/DealExport.h"
#include "store/DealSearch.h"
#include "store/SingletonMOContext.h"
#include "store/TuanData.h"

namespace {

// The end date as a local calendar day; empty when there is none.
QString endDay(const TuanData& deal) {
    // A missing end date and a stored 0 both become 0 here, so either one prints as an empty
    // column.
    const qint64 end = deal.endDate().value_or(0);
    if (end == 0) return QString();
    // The seconds are read in the machine's local time zone, so the same deal can print a
    // different day on a machine in another zone.
    return QDateTime::fromSecsSinceEpoch(end).toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

// Returns 0 after printing, 2 when the data folder or the now option cannot be applied, and 1 when
// the store reports a read error; parseOrExit can end the command earlier with its own code.
int runListCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prints the deal list in the app's order, one line per deal: reminder, shop name, end "
        "date (local, yyyy-MM-dd) and state, separated by TABs. Like the app's list, it first "
        "marks active deals whose end date has passed as expired."));
    parser.addHelpOption();
    const QCommandLineOption jsonOption(
        QStringLiteral("json"),
        QStringLiteral("Print the deals as a JSON array of records (every attribute, null "
                       "when absent)."));
    const QCommandLineOption searchOption(
        QStringLiteral("search"),
        QStringLiteral("List only the deals whose shop name, message or memo holds every word "
                       "of TEXT (letter case and full or half width ignored)."),
        QStringLiteral("TEXT"));
    parser.addOptions({ProgramOptions::dataDir(), cli::nowOption(), jsonOption, searchOption});
    if (const std::optional<int> exit =
            cli::parseOrExit(parser, arguments, QStringLiteral("list"), 0))
        return *exit;
    QTextStream err(stderr);
    // Both options are applied before the list is read below, so the read sees the chosen folder
    // and time.
    if (!cli::applyDataDir(parser)) return 2;
    if (!cli::applyNow(parser)) return 2;

    const QList<TuanData*> stored = TuanData::getTuanDataList();
    // The error is asked for after the list is fetched; any non-empty text means the list is
    // incomplete.
    const QString readError = SingletonMOContext::singletonManager().readError();
    if (!readError.isEmpty()) {
        // A part of the list is no list: nothing is printed.
        err << "vidi-cli list: cannot read the store " << SingletonMOContext::storePath() << ": "
            << readError << '\n';
        return 1;
    }
    DealSearchIndex index;
    index.setDeals(stored);
    // Without --search the value is an empty string, and that empty TEXT is what the index is
    // given.
    const QList<TuanData*> deals = index.filter(parser.value(searchOption));
    if (parser.isSet(jsonOption)) {
        std::cout << DealExport::toJson(deals).toStdString();
        return 0;
    }
    QTextStream out(stdout);
    // Four TAB-separated columns: reminder text, shop name (empty when absent), end day, and the
    // state number (empty when the deal has none).
    for (const TuanData* deal : deals) {
        out << deal->getTipText() << '\t' << deal->tuanWebsite().value_or(QString()) << '\t'
            << endDay(*deal) << '\t'
            << (deal->tuanState() ? QString::number(*deal->tuanState()) : QString()) << '\n';
    }
    return 0;
}
