#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "store/FetchRequest.h"
#include "store/TuanData.h"

class QSqlError;
namespace store {
struct SchemaError;
}

// The one store context of the process: the SQLite file "tuanDataModel.sqlite" in the data
// folder (platform::Paths::documentsDir), opened over one Qt SQL connection, and one
// TuanData object per stored deal (an identity map). Deals change in memory; save() writes
// every changed deal in one transaction. Main thread only.
//
// Opening: when the file does not exist yet and the resources hold a "tuanDataModel.sqlite",
// that seed is copied first (never over an existing file; a failed copy leaves no file and
// the store starts empty). The store and its -wal and -shm files are readable by their
// owner only (0600), whatever the umask. The file is checked (PRAGMA quick_check) before it
// is trusted. A file that cannot be used (not SQLite, damaged, someone else's tables, a
// newer schema, unreadable) is left exactly as it is: the log gets
// "Unresolved error <error>, <details>" and the process ends with EXIT_FAILURE.
//
// Reading: a row that cannot be read is an error, never the end of the rows. The fetch
// then finds nothing and readError() says why; after a damaged page (met after opening) no
// save writes to the file any more.
class SingletonMOContext {
public:
    // The shared context, opened on the first call (under a lock). Ends the process when
    // the store cannot be opened, as above. It is closed (unsaved changes dropped) when the
    // QCoreApplication is destroyed, and otherwise lives as long as the process.
    static SingletonMOContext& singletonManager();

    // Opens the shared context now, when it is not open yet. False, with *error set and
    // the file left as it is, when the store cannot be used: for a program that tells its
    // user itself rather than ending at the first singletonManager().
    static bool openSharedContext(store::SchemaError* error);

    // Closes the shared context: unsaved changes are dropped and every TuanData pointer it
    // handed out dangles. The next singletonManager() opens the store again, in the data
    // folder current then. For tests and tools that reopen a store.
    static void resetSingletonManager();

    // Where the store file is (or would be): "tuanDataModel.sqlite" in the data folder.
    static QString storePath();

    SingletonMOContext(const SingletonMOContext&) = delete;
    SingletonMOContext& operator=(const SingletonMOContext&) = delete;
    ~SingletonMOContext();

    // The deals the request selects, in its order: stored rows as the SQL says, except
    // that deals with unsaved changes are judged and placed by their in-memory values.
    // Empty when nothing matches or the store cannot be read.
    QList<TuanData*> executeFetchRequest(const FetchRequest& request);

    // A new deal with no attribute set, unsaved: fetches see it, save() stores it.
    TuanData* insertNewObject();

    // True when some deal holds changes not yet saved.
    bool hasChanges() const { return !changed_.empty(); }

    // Writes every changed deal in one write transaction (begun at once, waiting up to
    // kBusyTimeoutMs for another writer), or in the one beginWrite() opened. On failure
    // rolls back, puts memory back to the stored state (changed deals take their stored
    // values, new deals are dropped), sets *description (the error) and *details (code,
    // file) and returns false. Nothing changed: true (an open write transaction ends).
    bool save(QString* description, QString* details);

    // Opens the write transaction now, so that what is read until the next save() stays
    // true until it commits (look-up-then-insert). False, with the error as save() gives
    // it, when the store stays busy or cannot be written. endWrite() closes it unused.
    bool beginWrite(QString* description, QString* details);
    void endWrite();

    // Why the last failed read of the store failed, empty while none has.
    QString readError() const { return readError_; }

    // How long a save waits for another process that is writing the store.
    static constexpr int kBusyTimeoutMs = 5000;

    // The connection, for diagnostics and tests; deals are written through save() only.
    QSqlDatabase database() const { return db_; }

private:
    friend class TuanData;  // reports its changes through noteChanged

    explicit SingletonMOContext(QSqlDatabase db);
    // Opens the store file; nullptr with *error set when it cannot be used.
    static std::unique_ptr<SingletonMOContext> open(store::SchemaError* error);

    void noteChanged(TuanData* deal);
    struct DealColumns;
    // The deal of the query's current row: the one in memory, else made from the row.
    TuanData* objectForRow(const QSqlQuery& query, const DealColumns& columns);
    void bindAttributes(QSqlQuery& query, const TuanData& deal) const;
    // Steps through the rest of a query's rows; false, with readError_ set, on a failed step.
    bool stepAll(QSqlQuery& query, const std::function<void(const QSqlQuery&)>& row);
    bool failedRead(const QSqlQuery& query);
    // Puts memory back to the stored state after a failed save.
    void discardChanges();
    bool fail(const QSqlError& error, QString* description, QString* details);

    QSqlDatabase db_;
    QSqlQuery insert_;  // prepared once: saves are frequent (every change saves at once)
    QSqlQuery update_;
    std::unordered_map<qint64, std::unique_ptr<TuanData>> objects_;  // by row id
    std::vector<std::unique_ptr<TuanData>> inserted_;                // new deals, not yet saved
    std::vector<TuanData*> changed_;  // deals with unsaved changes, in order of change
    std::unordered_map<const TuanData*, TuanData::Attributes> stored_;  // of changed_ deals
    std::vector<std::unique_ptr<TuanData>> discarded_;  // new deals whose save failed
    bool writing_ = false;  // a write transaction is open
    QString readError_;
    bool damaged_ = false;  // a read met a damaged page: saves are refused
};
