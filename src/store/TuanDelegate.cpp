#include "store/TuanDelegate.h"

#include <QVariant>

#include <nlohmann/json.hpp>

#include <optional>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/NotificationCenter.h"
#include "service/AddressRequestGenerater.h"
#include "service/ApplicationNotifications.h"
#include "service/ConnectionHandlerWithIdentifier.h"
#include "service/GeneralToolNotification.h"
#include "service/UploadAnswer.h"
#include "store/BackupStatus.h"
#include "store/TuanData.h"
#include "util/GeneralTool.h"

namespace {

using Json = nlohmann::ordered_json;

void logResponseNotCorrect() {
    platform::log("INFO:  The response is not correct!");
}

std::string dumpForLog(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The upload dictionaries a finish notification carries as its identifier; null when the
// identifier is not such an array.
std::optional<Json> sentDictionaries(const platform::Notification& notification) {
    const QVariant identifier = notification.userInfo.value(ConnectionHandler::kIdentifier);
    if (identifier.metaType() != QMetaType::fromType<Json>()) return std::nullopt;
    Json sent = identifier.value<Json>();
    if (!sent.is_array()) return std::nullopt;
    return sent;
}

// Applies one acknowledged position of an upload answer to the deal stored under key, in
// memory; the caller saves once for the whole answer. expectedRevision is the deal's
// revision when the upload started (null: not known).
void acknowledge(const Json& entry, const QString& key,
                 std::optional<std::uint64_t> expectedRevision) {
    TuanData* deal = TuanData::getTuanData(key);
    if (!deal) return;
    if (expectedRevision && deal->revision() != *expectedRevision) {
        // Changed while the upload was under way: the service holds the old state. Its id
        // is still this deal's, so that the next change goes out as a state change; the
        // change itself goes out with the next upload of unsynchronised deals.
        const auto id = entry.find("id");
        if (id != entry.end() && id->is_string()) TuanData::applyValues(Json{{"id", *id}}, deal);
        return;
    }
    // The values first, then the mark by the text that was sent: an answer that renames the
    // deal ("sms") leaves it unsynchronised, as the service filed it under the old text.
    TuanData::applyValues(entry, deal);
    if (deal->tuanContent() == key) deal->setSynchronized(true);
}

// Applies the acknowledged positions of an upload answer (ids, one per dictionary sent) in
// memory; the caller saves once. revisions: each sent deal's revision, when known.
void acknowledgeAll(const Json& sent, const std::vector<Json>& ids,
                    const std::vector<std::uint64_t>* revisions) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const Json& dictionary = sent[i];
        if (ids[i].is_null() || !dictionary.is_object()) continue;
        const auto sms = dictionary.find("sms");
        if (sms == dictionary.end() || !sms->is_string()) continue;
        acknowledge(ids[i], QString::fromStdString(sms->get_ref<const std::string&>()),
                    revisions ? std::optional((*revisions)[i]) : std::nullopt);
    }
}

}  // namespace

TuanDelegate& TuanDelegate::singletonManager() {
    static TuanDelegate delegate;
    return delegate;
}

ConnectionHandler* TuanDelegate::addRecordToServer(const QList<TuanData*>& deals) {
    Json dictionaries = Json::array();
    std::vector<std::uint64_t> revisions;
    for (const TuanData* deal : deals) {
        if (!deal) continue;
        dictionaries.push_back(deal->getDataDictionary());
        revisions.push_back(deal->revision());
    }
    platform::log("addRecordToServer\n" + dumpForLog(dictionaries));
    // An upload dictionary holds texts and whole numbers only, which JSON always expresses.
    const QByteArray body =
        GeneralTool::convertObjectToJsonData(dictionaries).value_or(QByteArray());

    auto* handler = new ConnectionHandlerWithIdentifier;
    handler->setIdentifier(QVariant::fromValue(dictionaries));
    noteRevisions(handler, std::move(revisions));
    platform::NotificationCenter::defaultCenter().addObserver(
        this, ConnectionHandler::kFinishLoading, handler,
        [this](const platform::Notification& n) { responseGetAddRecordResult(n); });
    handler->performUploadConnection(AddressRequestGenerater::getAddRecordRequest(), body);
    // A transfer that could not start has no bytes to collect; its handler goes by itself.
    return handler->receivedData() ? handler : nullptr;
}

ConnectionHandler* TuanDelegate::markAsUsed(TuanData* deal) {
    if (!deal) return nullptr;
    if (const std::optional<QString> recordid = deal->recordid()) {
        return sendState(
            deal, AddressRequestGenerater::getMarkUsedRequest(*recordid, TuanData::kStateUsed));
    }
    return addRecordToServer({deal});
}

ConnectionHandler* TuanDelegate::changeTuanDataState(TuanData* deal) {
    if (!deal) return nullptr;
    if (const std::optional<QString> recordid = deal->recordid()) {
        return sendState(deal, AddressRequestGenerater::getChanageStateRequest(
                                   *recordid, deal->tuanState().value_or(0)));
    }
    return addRecordToServer({deal});
}

ConnectionHandler* TuanDelegate::sendState(TuanData* deal, const QNetworkRequest& request) {
    auto* handler = new ConnectionHandlerWithIdentifier;
    handler->setIdentifier(deal->tuanContent().value_or(QString()));
    noteRevisions(handler, {deal->revision()});
    platform::NotificationCenter::defaultCenter().addObserver(
        this, ConnectionHandler::kFinishLoading, handler,
        [this](const platform::Notification& n) { responseGetChangeRecordResult(n); });
    handler->performConnection(request);
    return handler->receivedData() ? handler : nullptr;
}

UploadAnswer TuanDelegate::readUploadAnswer(const platform::Notification& notification,
                                            std::size_t sent) {
    return UploadAnswer::decode(
        notification.userInfo.value(ConnectionHandler::kStatusCode).toInt(),
        notification.userInfo.value(ConnectionHandler::kReceivedData).toByteArray(), sent);
}

void TuanDelegate::markRefused(const platform::Notification& notification) {
    const std::optional<Json> sent = sentDictionaries(notification);
    if (!sent || sent->size() != 1) return;  // a batch: its deals go again in smaller ones
    const auto sms = (*sent)[0].find("sms");
    if (sms == (*sent)[0].end() || !sms->is_string()) return;
    const QString key = QString::fromStdString(sms->get_ref<const std::string&>());
    TuanData* deal = TuanData::getTuanData(key);
    const std::vector<std::uint64_t>* revisions = revisionsOf(notification.object);
    if (!deal || (revisions && revisions->front() != deal->revision())) return;
    platform::log("INFO:  The service refused the deal; it is kept and not sent again until "
                  "it changes");
    deal->setRefused(true);
    TuanData::saveChangeToDB();
    platform::NotificationCenter::defaultCenter().postNotification(MVN_UPDATE_TABLE_VIEW_MAIN,
                                                                   this);
}

void TuanDelegate::responseGetAddRecordResult(const platform::Notification& notification) {
    const std::optional<Json> sent = sentDictionaries(notification);
    const UploadAnswer answer = readUploadAnswer(notification, sent ? sent->size() : 0);
    if (answer.verdict == UploadAnswer::Verdict::kRefused) markRefused(notification);
    // Logs the answer, and the error it reports; only an "ok" answer goes on.
    if (!GeneralTool::convertNotificationToDictionary(notification)) {
        logResponseNotCorrect();
        return;
    }
    if (!sent) return;
    if (!answer.ids) {
        GeneralTool::processAsServerError();
        return;
    }
    // Revisions are known for every upload this delegate started; an answer from elsewhere
    // is applied as it stands.
    const std::vector<std::uint64_t>* revisions = revisionsOf(notification.object);
    if (revisions && revisions->size() != sent->size()) revisions = nullptr;
    acknowledgeAll(*sent, *answer.ids, revisions);
    // One save for the whole answer: an answer for a thousand deals costs one disk sync,
    // not a thousand, and never blocks the screen for seconds.
    if (TuanData::saveChangeToDB()) BackupStatus::noteSuccessfulBackup(platform::Clock::now());
    platform::NotificationCenter::defaultCenter().postNotification(MVN_UPDATE_TABLE_VIEW_MAIN,
                                                                   this);
}

void TuanDelegate::responseGetChangeRecordResult(const platform::Notification& notification) {
    const std::optional<Json> answer = GeneralTool::convertNotificationToDictionary(notification);
    if (!answer) {
        logResponseNotCorrect();
        return;
    }
    const QVariant identifier = notification.userInfo.value(ConnectionHandler::kIdentifier);
    if (identifier.metaType() != QMetaType::fromType<QString>()) return;
    const QString key = identifier.toString();
    platform::log(dumpForLog(*answer) + " \n" + key.toStdString());
    const std::vector<std::uint64_t>* revisions = revisionsOf(notification.object);
    const bool saved = revisions && revisions->size() == 1
                           ? TuanData::markSynchronized(key, revisions->front())
                           : TuanData::markSynchronized(key);
    if (saved) BackupStatus::noteSuccessfulBackup(platform::Clock::now());
}

void TuanDelegate::noteRevisions(ConnectionHandler* handler, std::vector<std::uint64_t> revisions) {
    revisions_[handler] = std::move(revisions);
    QObject::connect(handler, &QObject::destroyed, [this, handler] { revisions_.erase(handler); });
}

const std::vector<std::uint64_t>* TuanDelegate::revisionsOf(const void* handler) const {
    const auto found = revisions_.find(handler);
    return found == revisions_.end() ? nullptr : &found->second;
}
