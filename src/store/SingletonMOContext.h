#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

#include "store/FetchRequest.h"

class TuanData;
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
// the store starts empty). A file that cannot be used (not SQLite, someone else's tables,
// a newer schema, unreadable) is left exactly as it is: the log gets
// "Unresolved error <error>, <details>" and the process ends with EXIT_FAILURE.
class SingletonMOContext {
public:
    // The shared context, opened on the first call (under a lock). Ends the process when
    // the store cannot be opened, as above. It is closed (unsaved changes dropped) when the
    // QCoreApplication is destroyed, and otherwise lives as long as the process.
    static SingletonMOContext& singletonManager();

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

    // Writes every changed deal in one transaction. On failure rolls back, keeps every
    // change in memory, sets *description (the error) and *details (code, file) and returns
    // false. Nothing changed: true.
    bool save(QString* description, QString* details);

    // The connection, for diagnostics and tests; deals are written through save() only.
    QSqlDatabase database() const { return db_; }

private:
    friend class TuanData;  // reports its changes through noteChanged

    explicit SingletonMOContext(QSqlDatabase db);
    // Opens the store file; nullptr with *error set when it cannot be used.
    static std::unique_ptr<SingletonMOContext> open(store::SchemaError* error);

    void noteChanged(TuanData* deal);
    TuanData* objectForRow(const QSqlQuery& query);
    void bindAttributes(QSqlQuery& query, const TuanData& deal) const;

    QSqlDatabase db_;
    QSqlQuery insert_;  // prepared once: saves are frequent (every change saves at once)
    QSqlQuery update_;
    std::unordered_map<qint64, std::unique_ptr<TuanData>> objects_;  // by row id
    std::vector<std::unique_ptr<TuanData>> inserted_;                // new deals, not yet saved
    std::vector<TuanData*> changed_;  // deals with unsaved changes, in order of change
};
