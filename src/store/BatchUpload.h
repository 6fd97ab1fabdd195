#pragma once

#include <QList>
#include <QObject>
#include <QtGlobal>

#include <deque>
#include <vector>

class ConnectionHandler;
class TuanData;
namespace platform {
struct Notification;
}

// Backs a list of deals up to the service in batches small enough for any service limit,
// one batch at a time, through TuanDelegate::addRecordToServer (which applies each answer).
//
// A batch holds at most kMaxDeals deals and kMaxBytes of upload form (a deal larger than
// that goes alone). A batch the service refuses for what it holds (UploadAnswer::Verdict::
// kRefused) is split in two and both halves go again, so one bad deal cannot hold
// back the others; a deal refused alone is marked refused by the delegate and skipped from
// then on. Refused deals, deals already synchronised and null entries are never sent.
//
// It stops at the first transfer without an answer (kNoService) or with an answer that is
// neither an acknowledgement nor a refusal (kServiceFailed); the deals not sent yet stay
// unsynchronised. finished() is emitted once, after the last answer has been applied.
// The deals must outlive the upload (they do: the store context keeps them). Main thread.
class BatchUpload : public QObject {
    Q_OBJECT
public:
    // The service refuses bodies over 1 MiB; half of it leaves room for any other peer.
    static constexpr int kMaxDeals = 500;
    static constexpr qint64 kMaxBytes = 512 * 1024;

    enum class Outcome { kRunning, kDone, kNoService, kServiceFailed };

    explicit BatchUpload(const QList<TuanData*>& deals, int maxDeals = kMaxDeals,
                         qint64 maxBytes = kMaxBytes, QObject* parent = nullptr);
    ~BatchUpload() override;

    // Sends the first batch; finished() follows at once when there is nothing to send.
    void start();

    Outcome outcome() const { return outcome_; }
    // With kNoService: the transfer failed because the service's TLS certificate was refused.
    bool certificateRefused() const { return certificateRefused_; }
    int sent() const { return sent_; }  // deals taken for the upload
    int transfers() const { return transfers_; }
    // The deals the service refused alone during this upload, in the order of refusal.
    const QList<TuanData*>& refused() const { return refused_; }

Q_SIGNALS:
    void finished();

private:
    using Batch = std::vector<TuanData*>;

    void sendNext();
    void answered(const Batch& batch, const platform::Notification& notification);
    void finish(Outcome outcome);

    std::deque<Batch> queue_;
    Outcome outcome_ = Outcome::kRunning;
    bool certificateRefused_ = false;
    int sent_ = 0;
    int transfers_ = 0;
    QList<TuanData*> refused_;
};
