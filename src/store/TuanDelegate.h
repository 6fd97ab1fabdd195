#pragma once

#include <QList>
#include <QNetworkRequest>

#include "service/UploadAnswer.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class ConnectionHandler;
class TuanData;
namespace platform {
struct Notification;
}

// Backs deals up to vidi's service and applies the service's answers to the store.
//
// A deal the service never acknowledged (no recordid) goes out as an upload ("addsms": its
// upload dictionary in a JSON array); once it has a recordid, its later state goes out as a
// "usesms" or "modstate" request. The caller changes the store first (TuanData's keyed
// changes), so the deal already carries its new state and synchronized false.
//
// Only an "ok" answer changes anything. An acknowledged deal gets the service's values and
// is marked synchronised, but only when it has not changed since its transfer started: each
// transfer notes the revision (TuanData::revision()) of every deal it carries, and a deal
// changed meanwhile stays unsynchronised, so that its new state goes out with the next upload
// of unsynchronised deals. Such a deal still takes the service's "id" as its recordid, so its
// next change goes out as a state change. No answer, a failed transfer or an answer that is
// not "ok" leaves every deal as it is.
//
// Transfers run through ConnectionHandlerWithIdentifier on the shared access manager
// (ConnectionHandler::networkAccessManager()); several may run at once, each answer applies to
// its own deals. Main thread only.
class TuanDelegate {
public:
    // The one delegate, made on first use.
    static TuanDelegate& singletonManager();

    TuanDelegate(const TuanDelegate&) = delete;
    TuanDelegate& operator=(const TuanDelegate&) = delete;

    // Uploads the deals, in their order, in one POST to the add-record address; null entries
    // are skipped and an empty list is still sent (as "[]"). Logs "addRecordToServer\n<the
    // upload dictionaries>". Returns the handler running the transfer, so that a caller may
    // observe its end (ConnectionHandler::kFinishLoading / kFailLoading; this delegate's own
    // observer runs first). The handler owns itself and goes away after its end; hold it in a
    // QPointer. nullptr when the transfer could not start (an invalid service address).
    ConnectionHandler* addRecordToServer(const QList<TuanData*>& deals);

    // Tells the service that the deal was used: a "usesms" request with state 10000 when the
    // deal has a recordid, else an upload of the deal alone. Returns the handler as above;
    // nullptr also for a null deal.
    ConnectionHandler* markAsUsed(TuanData* deal);

    // Tells the service the deal's current state (tuanState, 0 when absent): a "modstate"
    // request when the deal has a recordid, else an upload of the deal alone. Returns the
    // handler as above.
    ConnectionHandler* changeTuanDataState(TuanData* deal);

    // The answer an upload's finish notification carries (its HTTP status and bytes);
    // `sent` is the number of deals the upload carried.
    static UploadAnswer readUploadAnswer(const platform::Notification& notification,
                                         std::size_t sent);

    // Applies an upload's finish notification, the answer read by UploadAnswer. A refusal
    // (kRefused) of an upload of one deal marks that deal refused (TuanData::setRefused) and
    // saves, unless it changed since the upload started, and posts
    // MVN_UPDATE_TABLE_VIEW_MAIN. Not "ok": logs "INFO:  The response is not correct!" and
    // stops. The identifier (payload kIdentifier) must be the array of upload dictionaries
    // that was sent, else nothing happens. An "ids" array of another length than the upload
    // calls GeneralTool::processAsServerError() and changes no deal. Otherwise each position
    // whose sent dictionary has an "sms" text and whose "ids" entry is an object acknowledges
    // the deal stored under that text: unchanged since the upload, it is marked synchronised
    // and takes the entry's values (TuanData::copyTuanData: "id" becomes recordid, the other
    // keys of a deal dictionary overwrite), both in one save; changed since, it takes the
    // "id" only and stays unsynchronised. Then MVN_UPDATE_TABLE_VIEW_MAIN is posted once,
    // with this delegate as object.
    void responseGetAddRecordResult(const platform::Notification& notification);

    // Applies a state change's finish notification. Not "ok": the same log line, no effect.
    // Otherwise logs "<answer> \n<deal key>" and marks the deal whose key is the identifier
    // synchronised, unless it changed since the request was sent.
    void responseGetChangeRecordResult(const platform::Notification& notification);

private:
    TuanDelegate() = default;

    ConnectionHandler* sendState(TuanData* deal, const QNetworkRequest& request);
    void markRefused(const platform::Notification& notification);
    // Remembers the revisions a transfer carries, until its handler goes away.
    void noteRevisions(ConnectionHandler* handler, std::vector<std::uint64_t> revisions);
    const std::vector<std::uint64_t>* revisionsOf(const void* handler) const;

    // By handler: the revision of each deal the transfer carries, in its order.
    std::unordered_map<const void*, std::vector<std::uint64_t>> revisions_;
};
