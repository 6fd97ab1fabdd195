#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryFile>

#include <memory>
#include <unordered_set>

class TuanData;
namespace platform {
struct Notification;
}

// Restores the deals backed up under a recovery code into this device's store, and makes the
// code this device's id, so that the device goes on syncing that backup.
//
// First every page of the backup is fetched ("listsms", kPageSize records a page) and kept
// in a private temporary file in the data folder, so memory holds one page at a time. Only
// once the last page has arrived does anything change: the device adopts the id, then each
// page is merged into the store by message text (mergeRestoredDeal) and saved, then the deals
// the backup does not hold are handled. So an unreachable service, a refused request, an
// unreadable answer or a code with no backup changes nothing and says why.
//
// Deals left unsynchronised (local changes, deals only on this device) go out with the next
// upload of unsynchronised deals, which the caller starts. Main thread only; one restore per
// object.
class BackupRestore : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 500;
    // A backup of more pages than this is taken for a service that never ends its list.
    static constexpr int kMaxPages = 100000;

    enum class Failure { None, Unreachable, Refused, BadAnswer, NoBackup, LocalFailure };

    struct Result {
        Failure failure = Failure::None;
        QString message;  // why, for the user (Chinese); empty on success
        int added = 0;    // deals only in the backup
        int updated = 0;  // deals that took the backup's values
        int kept = 0;     // every other deal of this device, as it was
    };

    explicit BackupRestore(QObject* parent = nullptr);
    ~BackupRestore() override;

    // Starts the restore of the backup kept under deviceId (a RecoveryCode::parse() result).
    // finished() follows, also on failure; progressed() after each page.
    void start(const QString& deviceId);

    bool isFinished() const { return finished_; }
    const Result& result() const { return result_; }

Q_SIGNALS:
    void progressed(int recordsFetched);
    void finished();

private:
    void requestPage();
    void onAnswer(const platform::Notification& notification);
    void fail(Failure failure, const QString& message);
    bool stagePage(const QByteArray& bytes);
    void apply();
    bool applyStagedPages(std::unordered_set<const TuanData*>& matched);
    bool applyLocalOnly(const std::unordered_set<const TuanData*>& matched);
    void finish();

    QString deviceId_;
    QString after_ = QStringLiteral("0");
    int pages_ = 0;
    int fetched_ = 0;
    std::unique_ptr<QTemporaryFile> staging_;
    Result result_;
    bool finished_ = false;
};
