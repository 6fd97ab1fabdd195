// vidi-cli list: the deal list in the app's order, as text lines or as JSON.

#include <QCommandLineParser>
#include <QDateTime>
#include <QTextStream>

#include <nlohmann/json.hpp>

#include <iostream>

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "store/SingletonMOContext.h"
#include "store/TuanData.h"

namespace {

using Json = nlohmann::ordered_json;

template <typename T>
Json jsonValue(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json jsonValue(const std::optional<QString>& value) {
    return value ? Json(value->toStdString()) : Json(nullptr);
}

// Every attribute, null when absent.
Json record(const TuanData& deal) {
    return Json{{"usedTime", jsonValue(deal.usedTime())},
                {"recordid", jsonValue(deal.recordid())},
                {"comments", jsonValue(deal.comments())},
                {"synchronized", jsonValue(deal.synchronized())},
                {"tuanWebsite", jsonValue(deal.tuanWebsite())},
                {"endDate", jsonValue(deal.endDate())},
                {"startDate", jsonValue(deal.startDate())},
                {"tuanPicture", jsonValue(deal.tuanPicture())},
                {"tuanState", jsonValue(deal.tuanState())},
                {"tuanContent", jsonValue(deal.tuanContent())}};
}

// The end date as a local calendar day; empty when there is none.
QString endDay(const TuanData& deal) {
    const qint64 end = deal.endDate().value_or(0);
    if (end == 0) return QString();
    return QDateTime::fromSecsSinceEpoch(end).toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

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
    parser.addOptions({cli::dataDirOption(), cli::nowOption(), jsonOption});
    QTextStream err(stderr);
    if (!parser.parse(arguments)) {
        err << "vidi-cli list: " << parser.errorText() << '\n';
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        err << "vidi-cli list: unexpected argument '" << parser.positionalArguments().front()
            << "'\n";
        return 2;
    }
    if (!cli::applyDataDir(parser)) return 2;
    if (!cli::applyNow(parser)) return 2;

    const QList<TuanData*> deals = TuanData::getTuanDataList();
    const QString readError = SingletonMOContext::singletonManager().readError();
    if (!readError.isEmpty()) {
        // A part of the list is no list: nothing is printed.
        err << "vidi-cli list: cannot read the store " << SingletonMOContext::storePath() << ": "
            << readError << '\n';
        return 1;
    }
    if (parser.isSet(jsonOption)) {
        Json array = Json::array();
        for (const TuanData* deal : deals) array.push_back(record(*deal));
        std::cout << array.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
        return 0;
    }
    QTextStream out(stdout);
    for (const TuanData* deal : deals) {
        out << deal->getTipText() << '\t' << deal->tuanWebsite().value_or(QString()) << '\t'
            << endDay(*deal) << '\t'
            << (deal->tuanState() ? QString::number(*deal->tuanState()) : QString()) << '\n';
    }
    return 0;
}
