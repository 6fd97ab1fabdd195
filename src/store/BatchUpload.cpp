/*
 * Packs the deals to send into batches when constructed, then sends them one transfer at a time.
 * The constructor walks the list once, skips deals that are synchronised, refused or null, and
 * starts a new batch when the count or byte limit would be passed. start() calls sendNext(), which
 * registers observers on the handler's finish and failure notifications. answered() applies each
 * verdict: it records a deal refused alone, or splits a refused batch of several deals into halves
 * at the queue's front. It then schedules the next send; finish() ends the run once, unregisters
 * the observers and emits finished().
 */
#include "store/BatchUpload.h"

#include <QTimer>

#include "platform/NotificationCenter.h"
#include "service/ConnectionHandler.h"
#include "store/TuanData.h"
#include "store/TuanDelegate.h"

namespace {

// The bytes a deal adds to an upload body: its upload form and a separating comma.
qint64 uploadSize(const TuanData& deal) {
    // Dumped compactly (indent -1), with invalid UTF-8 replaced rather than thrown, so the size
    // matches a compact body; a deal whose form dumps to 200 bytes counts 201.
    return qint64(deal.getDataDictionary()
                      .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                      .size()) +
           1;
}

bool isToSend(const TuanData* deal) {
    // An absent synchronised flag counts as not synchronised, so such a deal is sent.
    return deal && deal->synchronized() != true && !deal->refused();
}

}  // namespace

BatchUpload::BatchUpload(const QList<TuanData*>& deals, int maxDeals, qint64 maxBytes,
                         QObject* parent)
    : QObject(parent) {
    Batch batch;
    qint64 bytes = 0;
    for (TuanData* deal : deals) {
        if (!isToSend(deal)) continue;
        // Counts every deal taken, including deals later skipped as acknowledged or left unsent
        // when the upload stops early.
        ++sent_;
        const qint64 size = uploadSize(*deal);
        // A deal is always added to an empty batch, so one larger than maxBytes goes alone; with
        // maxDeals 500 the 501st deal opens a new batch.
        if (!batch.empty() && (int(batch.size()) >= maxDeals || bytes + size > maxBytes)) {
            queue_.push_back(std::move(batch));
            batch.clear();
            bytes = 0;
        }
        batch.push_back(deal);
        bytes += size;
    }
    if (!batch.empty()) queue_.push_back(std::move(batch));
}

BatchUpload::~BatchUpload() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void BatchUpload::start() {
    sendNext();
}

void BatchUpload::sendNext() {
    Batch batch;
    // Skips whole queued batches whose deals have all been settled meanwhile, until one still has
    // something to send or the queue is empty.
    while (batch.empty() && !queue_.empty()) {
        // Acknowledged or refused meanwhile (another upload, a change): not sent again.
        for (TuanData* deal : queue_.front()) {
            if (isToSend(deal)) batch.push_back(deal);
        }
        queue_.pop_front();
    }
    if (batch.empty()) {
        finish(Outcome::kDone);
        return;
    }
    // Counted before the handler is checked, so a transfer that could not start is counted too.
    ++transfers_;
    ConnectionHandler* handler = TuanDelegate::singletonManager().addRecordToServer(
        QList<TuanData*>(batch.begin(), batch.end()));
    if (!handler) {
        finish(Outcome::kNoService);
        return;
    }
    auto& center = platform::NotificationCenter::defaultCenter();
    // Registered after the delegate's own observer: the answer is applied when this runs.
    center.addObserver(this, ConnectionHandler::kFinishLoading, handler,
                       [this, batch](const platform::Notification& n) { answered(batch, n); });
    // Records whether the failure was a refused certificate before finishing with kNoService.
    center.addObserver(this, ConnectionHandler::kFailLoading, handler,
                       [this](const platform::Notification& n) {
                           certificateRefused_ = ConnectionHandler::certificateRefused(n);
                           finish(Outcome::kNoService);
                       });
}

void BatchUpload::answered(const Batch& batch, const platform::Notification& notification) {
    switch (TuanDelegate::readUploadAnswer(notification, batch.size()).verdict) {
        case UploadAnswer::Verdict::kAcknowledged:
            break;
        case UploadAnswer::Verdict::kRefused:
            // A deal refused alone is listed only if the delegate has marked it refused by now.
            if (batch.size() == 1) {
                if (batch.front()->refused()) refused_.append(batch.front());
            } else {
                // Both halves go next, the first half first.
                const auto middle = batch.begin() + qsizetype(batch.size() / 2);
                // Pushing the second half first leaves the first half at the front. A batch of 5
                // becomes deals 0–1, then 2–4.
                queue_.push_front(Batch(middle, batch.end()));
                queue_.push_front(Batch(batch.begin(), middle));
            }
            break;
        case UploadAnswer::Verdict::kFailed:
            // No further send is scheduled, so the queued batches stay unsent.
            finish(Outcome::kServiceFailed);
            return;
    }
    // The next transfer starts from the event loop, not from within this notification.
    QTimer::singleShot(0, this, &BatchUpload::sendNext);
}

void BatchUpload::finish(Outcome outcome) {
    // Any later call, such as a failure after a refusal, leaves the first outcome in place and
    // emits nothing.
    if (outcome_ != Outcome::kRunning) return;
    outcome_ = outcome;
    // Without this, a late notification could call answered() after the upload ended.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    Q_EMIT finished();
}
