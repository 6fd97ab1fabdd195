// The class operations of TuanData: the fetches behind the lists and lookups, adding a
// deal, and the keyed changes. Every change is saved at once.

#include <QVariant>

#include <cmath>
#include <limits>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "store/DealActions.h"
#include "store/FetchRequest.h"
#include "store/SingletonMOContext.h"
#include "store/StoreSchema.h"
#include "store/TuanData.h"
#include "util/GeneralTool.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kKeyFetchLimit = 100;

SingletonMOContext& context() {
    return SingletonMOContext::singletonManager();
}

// --- The four fetches --------------------------------------------------------------------
// Absent values sort as SQLite sorts NULL: before every value.

FetchRequest byKeyRequest(const QString& key) {
    return {QStringLiteral("%1 = ?").arg(store::kColumnTuanContent),
            {key},
            store::kColumnId,
            kKeyFetchLimit,
            [key](const TuanData& deal) { return deal.tuanContent() == key; },
            {}};
}

// Within the state the order is the end date, soonest first.
FetchRequest activeRequest() {
    return {QStringLiteral("%1 = ?").arg(store::kColumnTuanState),
            {TuanData::kStateActive},
            QStringLiteral("%1 ASC, %2 ASC").arg(store::kColumnEndDate, store::kColumnId),
            0,
            [](const TuanData& deal) { return deal.tuanState() == TuanData::kStateActive; },
            [](const TuanData& a, const TuanData& b) { return a.endDate() < b.endDate(); }};
}

// Reminder cancelled, expired and used: by state, then the latest end date first.
// A deal without a state is in neither list, as NULL != 100 is not true in SQL.
FetchRequest restRequest() {
    return {QStringLiteral("%1 <> ? AND %1 <> ?").arg(store::kColumnTuanState),
            {TuanData::kStateActive, TuanData::kStateDeleted},
            QStringLiteral("%1 ASC, %2 DESC, %3 ASC")
                .arg(store::kColumnTuanState, store::kColumnEndDate, store::kColumnId),
            0,
            [](const TuanData& deal) {
                return deal.tuanState() && *deal.tuanState() != TuanData::kStateActive &&
                       *deal.tuanState() != TuanData::kStateDeleted;
            },
            [](const TuanData& a, const TuanData& b) {
                if (a.tuanState() != b.tuanState()) return a.tuanState() < b.tuanState();
                return a.endDate() > b.endDate();
            }};
}

FetchRequest unsynchronizedRequest() {
    return {
        QStringLiteral("%1 = ?").arg(store::kColumnSynchronized),          {0}, store::kColumnId, 0,
        [](const TuanData& deal) { return deal.synchronized() == false; }, {}};
}

void reportFailedSave(const QString& description, const QString& details) {
    platform::log(QStringLiteral("Error! %1, %2").arg(description, details).toStdString());
    GeneralTool::showAlertViewWithTitle(description);
}

// saveChangeToDB, also giving the failure's description to a caller that wants it.
bool save(QString* error) {
    QString description;
    QString details;
    if (context().save(&description, &details)) return true;
    reportFailedSave(description, details);
    if (error) *error = description;
    return false;
}

// --- Values of a deal dictionary -----------------------------------------------------

std::optional<QString> textValue(const Json& dictionary, const char* key) {
    const auto it = dictionary.find(key);
    if (it == dictionary.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get_ref<const std::string&>());
}

// A whole number of seconds: integers as they are, other numbers cut toward zero. Numbers
// that no qint64 holds (and booleans, which JSON keeps apart from numbers) are no value.
std::optional<qint64> secondsValue(const Json& dictionary, const char* key) {
    const auto it = dictionary.find(key);
    if (it == dictionary.end()) return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto value = it->get<std::uint64_t>();
        if (value > std::uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(value);
    }
    if (it->is_number_integer()) return it->get<qint64>();
    if (it->is_number_float()) {
        const double value = std::trunc(it->get<double>());
        // 2^63 is exactly representable; every double below it in magnitude fits.
        constexpr double kLimit = 9223372036854775808.0;
        if (!std::isfinite(value) || value >= kLimit || value < -kLimit) return std::nullopt;
        return qint64(value);
    }
    return std::nullopt;
}

// Sets from the dictionary the attributes it carries with a value of the right kind.
void applyDictionary(const Json& dictionary, TuanData* deal) {
    if (!dictionary.is_object()) return;
    // A text is one deal's key: a text another deal holds would make the save fail.
    if (auto value = textValue(dictionary, "sms");
        value && (value == deal->tuanContent() || !TuanData::getTuanData(*value))) {
        deal->setTuanContent(value);
    }
    if (auto value = textValue(dictionary, "id")) deal->setRecordid(value);
    if (auto value = secondsValue(dictionary, "valid")) deal->setStartDate(value);
    if (auto value = secondsValue(dictionary, "expire")) deal->setEndDate(value);
    if (auto value = textValue(dictionary, "comments")) deal->setComments(value);
    if (auto value = textValue(dictionary, "storename")) deal->setTuanWebsite(value);
    if (auto value = textValue(dictionary, "pictureID")) deal->setTuanPicture(value);
}

}  // namespace

TuanData* TuanData::getTuanData(const QString& key) {
    if (key.isNull()) return nullptr;
    const QList<TuanData*> found = context().executeFetchRequest(byKeyRequest(key));
    return found.isEmpty() ? nullptr : found.last();
}

QList<TuanData*> TuanData::getAvailableTuanDataList() {
    const FetchRequest request = activeRequest();
    const QList<TuanData*> active = context().executeFetchRequest(request);
    const qint64 now = platform::Clock::now();
    bool swept = false;
    for (TuanData* deal : active) {
        const qint64 end = deal->endDate().value_or(0);
        if (deal->tuanState() == kStateActive && end != 0 && end <= now) {
            deal->setTuanState(kStateExpired);
            swept = true;
        }
    }
    if (!swept) return active;
    saveChangeToDB();
    return context().executeFetchRequest(request);
}

QList<TuanData*> TuanData::getTuanDataList() {
    QList<TuanData*> list = getAvailableTuanDataList();
    list += context().executeFetchRequest(restRequest());
    return list;
}

QList<TuanData*> TuanData::getUnsynchronizedList() {
    return context().executeFetchRequest(unsynchronizedRequest());
}

bool TuanData::addTuanData(const nlohmann::ordered_json& dictionary) {
    const AddResult result = addDeal(dictionary);
    if (result == AddResult::kDuplicate) {
        GeneralTool::showAlertViewWithTitle(
            DealActions::importText(DealActions::Import::kDuplicate));
    }
    return result == AddResult::kAdded;
}

TuanData::AddResult TuanData::addDeal(const nlohmann::ordered_json& dictionary,
                                      QString* saveError) {
    std::optional<QString> key =
        dictionary.is_object() ? textValue(dictionary, "sms") : std::nullopt;
    if (!key) return AddResult::kNoText;
    // The parser reads a message up to its first NUL; the rest was never part of the deal
    // (and no service takes a NUL).
    if (const qsizetype nul = key->indexOf(QChar(u'\0')); nul >= 0) key->truncate(nul);

    // Look-up and insert in one write transaction: another process adding the same text
    // waits, then finds this one's deal.
    SingletonMOContext& store = context();
    QString description;
    QString details;
    if (!store.beginWrite(&description, &details)) {
        reportFailedSave(description, details);
        if (saveError) *saveError = description;
        return AddResult::kSaveFailed;
    }
    TuanData* deal = getTuanData(*key);
    if (deal && deal->tuanState() != kStateDeleted) {
        store.endWrite();
        return AddResult::kDuplicate;
    }
    if (!deal) deal = store.insertNewObject();
    deal->setTuanState(kStateActive);
    deal->setSynchronized(false);
    applyDictionary(dictionary, deal);
    deal->setTuanContent(*key);
    // The save's own verdict: a deal that only lives in memory is not imported yet.
    if (!save(saveError)) return AddResult::kSaveFailed;
    return AddResult::kAdded;
}

void TuanData::copyTuanData(const nlohmann::ordered_json& dictionary, TuanData* deal) {
    if (!deal) return;
    applyDictionary(dictionary, deal);
    saveChangeToDB();
}

void TuanData::applyValues(const nlohmann::ordered_json& dictionary, TuanData* deal) {
    if (deal) applyDictionary(dictionary, deal);
}

void TuanData::setValues(const nlohmann::ordered_json& dictionary, const QString& key) {
    if (TuanData* deal = getTuanData(key)) copyTuanData(dictionary, deal);
}

bool TuanData::markAsUsed(const QString& key, bool used) {
    TuanData* deal = getTuanData(key);
    if (!deal) return false;
    deal->setTuanState(used ? kStateUsed : kStateActive);
    deal->setUsedTime(used ? std::optional<qint64>(platform::Clock::now()) : std::nullopt);
    deal->setSynchronized(false);
    return saveChangeToDB();
}

bool TuanData::setReminder(const QString& key, bool cancelled) {
    TuanData* deal = getTuanData(key);
    if (!deal) return false;
    deal->setTuanState(cancelled ? kStateReminderCancelled : kStateActive);
    deal->setSynchronized(false);
    return saveChangeToDB();
}

bool TuanData::addComments(const QString& memo, const QString& key) {
    TuanData* deal = getTuanData(key);
    if (!deal) return false;
    deal->setComments(memo);
    deal->setSynchronized(false);
    return saveChangeToDB();
}

bool TuanData::removeTuanData(const QString& key) {
    TuanData* deal = getTuanData(key);
    if (!deal) return false;
    deal->setTuanState(kStateDeleted);
    deal->setSynchronized(false);
    return saveChangeToDB();
}

bool TuanData::markSynchronized(const QString& key) {
    TuanData* deal = getTuanData(key);
    if (!deal) return false;
    deal->setSynchronized(true);
    return saveChangeToDB();
}

bool TuanData::markSynchronized(const QString& key, std::uint64_t expectedRevision) {
    const TuanData* deal = getTuanData(key);
    if (!deal || deal->revision() != expectedRevision) return false;
    return markSynchronized(key);
}

bool TuanData::saveChangeToDB() {
    return save(nullptr);
}
