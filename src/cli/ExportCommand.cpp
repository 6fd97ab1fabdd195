// vidi-cli export: the deal list as a calendar (ics), a table (csv) or records (json).

#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "parser/ParserSMS.h"
#include "platform/PrivateFile.h"
#include "service/ProgramOptions.h"
#include "store/DealExport.h"
#include "store/ReminderThresholds.h"
#include "store/TuanData.h"

namespace {

// Anything other than ics or csv falls through to JSON. The caller has already limited the format
// to these three. Only the calendar also takes the reminder thresholds.
QByteArray exported(const QString& format, const QList<TuanData*>& deals) {
    if (format == u"ics") return DealExport::toIcs(deals, ReminderThresholds::load());
    if (format == u"csv") return DealExport::toCsv(deals);
    return DealExport::toJson(deals);
}

}  // namespace

int runExportCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the deal list for other programs. ics: a calendar with one all-day event per "
        "active deal on its end date and an alarm on each reminder day; csv: a header row and "
        "every listed deal; json: the records of 'vidi-cli list --json'."));
    parser.addHelpOption();
    const QCommandLineOption formatOption(
        QStringLiteral("format"), QStringLiteral("ics, csv or json."), QStringLiteral("FORMAT"));
    const QCommandLineOption outputOption(
        QStringLiteral("output"),
        QStringLiteral("Write to FILE (made private, 0600) instead of standard output."),
        QStringLiteral("FILE"));
    parser.addOptions({ProgramOptions::dataDir(), ProgramOptions::resources(), cli::nowOption(),
                       formatOption, outputOption});
    if (const std::optional<int> exit =
            cli::parseOrExit(parser, arguments, QStringLiteral("export"), 0))
        return *exit;
    QTextStream err(stderr);
    // Without --format the value is empty and fails the check below, so a format is required.
    const QString format = parser.value(formatOption);
    if (format != u"ics" && format != u"csv" && format != u"json") {
        err << "vidi-cli export: --format must be ics, csv or json\n";
        return 2;
    }
    // The data folder, the resources and --now are applied in this order, and the first that fails
    // ends the command with status 2.
    if (!cli::applyDataDir(parser)) return 2;
    if (!cli::applyResources(parser, QStringLiteral("export"))) return 2;
    if (!cli::applyNow(parser)) return 2;
    ParserSMS::setDebugOutput(nullptr);  // titles are found by the parser; stdout is ours

    // The whole deal list is rendered to bytes once, before either output path is chosen.
    const QByteArray bytes = exported(format, TuanData::getTuanDataList());
    if (!parser.isSet(outputOption)) {
        // Writes the bytes unchanged instead of through a QTextStream. Output counts as written
        // only when fwrite takes every byte and fflush succeeds, so a closed or full pipe exits 1.
        const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) ==
                                 size_t(bytes.size()) &&
                             std::fflush(stdout) == 0;
        if (!written) err << "vidi-cli export: cannot write to standard output\n";
        return written ? 0 : 1;
    }
    QString error;
    // writePrivateFile fills error with the reason when it fails, and that reason is printed after
    // the file name.
    if (!platform::writePrivateFile(parser.value(outputOption), bytes, &error)) {
        err << "vidi-cli export: cannot write '" << parser.value(outputOption) << "': " << error
            << '\n';
        return 1;
    }
    return 0;
}
