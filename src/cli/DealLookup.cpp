/*
 * Shared steps for the commands that change one deal. openStoreForChange applies options in a
 * fixed order and stops at the first that fails. findOneDeal searches every listed deal and
 * accepts only a single match, returning that deal's key.
 */
#include "cli/DealLookup.h"

#include <QTextStream>

#include "cli/CommonOptions.h"
#include "cli/UploadWait.h"
#include "store/DealSearch.h"
#include "store/SingletonMOContext.h"
#include "store/TuanData.h"

namespace cli {

std::optional<std::chrono::seconds> openStoreForChange(const QCommandLineParser& parser) {
    // The || chain stops at the first option that fails, so later options are neither applied nor
    // reported.
    if (!applyDataDir(parser) || !applyNow(parser) || !applyService(parser)) return {};
    const std::optional<std::chrono::seconds> timeout = applyTimeout(parser);
    if (!timeout) return {};
    SingletonMOContext::singletonManager();  // an unusable store ends here, before any work
    applyVerbose(parser);
    return timeout;
}

std::optional<QString> findOneDeal(const QString& words, const QString& command) {
    DealSearchIndex index;
    index.setDeals(TuanData::getTuanDataList());
    const QList<TuanData*> found = index.filter(words);
    // Zero matches and two or more matches are refused alike, and the count is printed.
    if (found.size() != 1) {
        QTextStream(stderr) << "vidi-cli " << command << ": " << found.size()
                            << " deals match; give words that find exactly one ('vidi-cli list "
                               "--search')\n";
        return {};
    }
    // A deal without content gives an empty key.
    return found.front()->tuanContent().value_or(QString());
}

}  // namespace cli
