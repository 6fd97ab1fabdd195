// vidi-cli edit: corrects the end date and shop name of one deal, then uploads it.

#include <QCommandLineParser>
#include <QDate>
#include <QTextStream>

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "cli/DealLookup.h"
#include "cli/UploadWait.h"
#include "service/AddressRequestGenerater.h"
#include "service/ProgramOptions.h"
#include "store/DealActions.h"
#include "store/TuanData.h"

// Parses without parseOrExit and demands exactly one positional TEXT. No TEXT exits 2, and so do
// two words passed as separate arguments.
int runEditCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Corrects the end date and/or the shop name of the one listed deal whose shop name, "
        "message or memo holds every word of TEXT (as 'vidi-cli list --search' finds it), "
        "then uploads the changed deal to the backup service."));
    parser.addHelpOption();
    const QCommandLineOption expireOption(
        QStringLiteral("expire"),
        QStringLiteral("The last valid day, yyyy-MM-dd (the deal ends at 23:59:59 of it)."),
        QStringLiteral("DATE"));
    const QCommandLineOption shopOption(QStringLiteral("shop"), QStringLiteral("The shop name."),
                                        QStringLiteral("NAME"));
    parser.addOptions({ProgramOptions::dataDir(), cli::nowOption(), expireOption, shopOption,
                       ProgramOptions::service(), cli::timeoutOption(), cli::verboseOption()});
    parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("Words of the deal."));
    QTextStream err(stderr);
    if (!parser.parse(arguments)) {
        err << "vidi-cli edit: " << parser.errorText() << '\n';
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    if (parser.positionalArguments().size() != 1) {
        err << "vidi-cli edit: give one TEXT that finds the deal (see --help)\n";
        return 2;
    }
    std::optional<QDate> day;
    if (parser.isSet(expireOption)) {
        // A day that does not exist, such as the 31st of February, or any text not in yyyy-MM-dd
        // form, gives an invalid date and exits 2.
        day = QDate::fromString(parser.value(expireOption), Qt::ISODate);
        if (!day->isValid()) {
            err << "vidi-cli edit: --expire needs a date as yyyy-MM-dd\n";
            return 2;
        }
    }
    std::optional<QString> shop;
    if (parser.isSet(shopOption)) {
        // The name is trimmed, so a value of only spaces counts as empty and is refused.
        shop = parser.value(shopOption).trimmed();
        if (shop->isEmpty()) {
            err << "vidi-cli edit: --shop needs a name\n";
            return 2;
        }
    }
    // At least one of the two changes is required, and this is checked before the store is opened.
    if (!day && !shop) {
        err << "vidi-cli edit: nothing to change: give --expire, --shop or both\n";
        return 2;
    }
    // The store is opened only after every argument has been checked, so bad input exits before
    // the data folder is touched.
    const std::optional<std::chrono::seconds> timeout = cli::openStoreForChange(parser);
    if (!timeout) return 2;
    const std::optional<QString> found =
        cli::findOneDeal(parser.positionalArguments().front(), QStringLiteral("edit"));
    // No deal or several deals exit 1; the message is already on standard error.
    if (!found) return 1;
    const QString& key = *found;
    // The field that was not given is passed as null, so giving only --shop leaves the end date as
    // it is.
    const DealActions::Change change = DealActions::correct(key, day, shop);
    if (change.result != DealActions::Result::kDone) {
        err << "vidi-cli edit: the store could not save the change\n";
        return 1;
    }
    QTextStream(stdout) << "corrected\n";

    cli::UploadWait upload;
    upload.add(change.upload);
    // A missing acknowledgement is only reported. The change is already saved locally, so the
    // status stays 0.
    upload.wait(*timeout);
    const TuanData* deal = TuanData::getTuanData(key);
    // The deal is read again by key after the wait. Any synchronized() value other than true, and
    // a deal no longer found, both print the warning.
    if (!deal || deal->synchronized() != true) {
        err << "vidi-cli edit: the service at " << AddressRequestGenerater::hostAddress()
            << " did not acknowledge the change; the deal stays unsynchronised ('vidi-cli "
               "sync' sends it)\n";
    }
    return 0;
}
