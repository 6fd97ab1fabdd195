#include "store/SingletonMOContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <utility>

#include "platform/base/Log.h"
#include "platform/Paths.h"
#include "store/StoreSchema.h"
#include "store/TuanData.h"

namespace {

const QString kConnectionName = QStringLiteral("SingletonMOContext");
const QString kStoreFileName = QStringLiteral("tuanDataModel.sqlite");

std::mutex& classLock() {
    static std::mutex lock;
    return lock;
}

// Deliberately never destroyed by static destruction: Qt SQL's own globals may be gone by
// then. The context is closed from QCoreApplication's destructor instead (see open()).
SingletonMOContext*& sharedContext() {
    static SingletonMOContext* context = nullptr;
    return context;
}

void closeSharedContext() {
    SingletonMOContext::resetSingletonManager();
}

[[noreturn]] void unresolvedError(const QString& description, const QString& details) {
    platform::log(
        QStringLiteral("Unresolved error %1, %2").arg(description, details).toStdString());
    std::exit(EXIT_FAILURE);
}

// QFile::copy writes a temporary file beside the target and renames it into place, and
// never replaces an existing file: the store is either the whole seed or still missing.
// Without a seed an empty file is made, owner-only from the start: SQLite gives the -wal
// and -shm files it makes the permissions of the store file.
void makeStoreWhenMissing(const QString& storePath) {
    if (QFileInfo::exists(storePath)) return;
    const QString seed = platform::Paths::pathForResource(kStoreFileName);
    if (!seed.isEmpty() && QFile::copy(seed, storePath)) {
        platform::Paths::makePrivate(storePath);  // the copy took the resource's permissions
        return;
    }
    platform::Paths::createPrivateFile(storePath);
}

// An older vidi left the store as the umask had it; the store is ours once accepted.
void makeStoreFilesPrivate(const QString& storePath) {
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(storePath + suffix)) platform::Paths::makePrivate(storePath + suffix);
    }
}

std::optional<qint64> integerAt(const QSqlQuery& query, int index) {
    if (query.isNull(index)) return std::nullopt;
    return query.value(index).toLongLong();
}

std::optional<QString> textAt(const QSqlQuery& query, int index) {
    if (query.isNull(index)) return std::nullopt;
    QString text = query.value(index).toString();
    if (text.isNull()) text = QStringLiteral("");  // a stored empty text is set, not absent
    return text;
}

// The named placeholder of a column in the store's statements: ":column".
QString placeholder(QLatin1String column) {
    return u':' + column;
}

template <typename T>
QVariant boundValue(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

}  // namespace

// Where each column of a deal row sits in a query's result, found by its name once per
// query: the reader does not depend on the order of the SELECT list. A column the result
// lacks is -1, which reads as NULL.
struct SingletonMOContext::DealColumns {
    explicit DealColumns(const QSqlRecord& record)
        : id(record.indexOf(store::kColumnId)),
          usedTime(record.indexOf(store::kColumnUsedTime)),
          recordid(record.indexOf(store::kColumnRecordid)),
          comments(record.indexOf(store::kColumnComments)),
          synchronizedFlag(record.indexOf(store::kColumnSynchronized)),
          tuanWebsite(record.indexOf(store::kColumnTuanWebsite)),
          endDate(record.indexOf(store::kColumnEndDate)),
          startDate(record.indexOf(store::kColumnStartDate)),
          tuanPicture(record.indexOf(store::kColumnTuanPicture)),
          tuanState(record.indexOf(store::kColumnTuanState)),
          tuanContent(record.indexOf(store::kColumnTuanContent)),
          refused(record.indexOf(store::kColumnRefused)) {}

    const int id;
    const int usedTime;
    const int recordid;
    const int comments;
    const int synchronizedFlag;
    const int tuanWebsite;
    const int endDate;
    const int startDate;
    const int tuanPicture;
    const int tuanState;
    const int tuanContent;
    const int refused;
};

bool SingletonMOContext::openSharedContext(store::SchemaError* error) {
    const std::lock_guard<std::mutex> lock(classLock());
    SingletonMOContext*& shared = sharedContext();
    if (!shared) shared = open(error).release();
    return shared != nullptr;
}

SingletonMOContext& SingletonMOContext::singletonManager() {
    store::SchemaError error;
    {
        const std::lock_guard<std::mutex> lock(classLock());
        SingletonMOContext*& shared = sharedContext();
        if (!shared) shared = open(&error).release();
        if (shared) return *shared;
    }
    unresolvedError(error.description, error.details);
}

void SingletonMOContext::resetSingletonManager() {
    const std::lock_guard<std::mutex> lock(classLock());
    delete sharedContext();
    sharedContext() = nullptr;
}

QString SingletonMOContext::storePath() {
    return QDir(platform::Paths::documentsDir()).filePath(kStoreFileName);
}

std::unique_ptr<SingletonMOContext> SingletonMOContext::open(store::SchemaError* error) {
    const QString path = storePath();
    makeStoreWhenMissing(path);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        if (!db.open()) {
            *error = {db.lastError().text(), QStringLiteral("store %1").arg(path)};
        } else if (store::prepareSchema(db, error)) {
            makeStoreFilesPrivate(path);
            QSqlQuery pragma(db);
            // One log write per save and readers never wait for a writer; FULL syncs that
            // log at every commit, so a save that succeeded survives a power cut too.
            // Either may fail (a read-only folder): the store then works as before.
            pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            pragma.exec(QStringLiteral("PRAGMA synchronous=FULL"));
            pragma.finish();
            static const bool closesWithApplication = [] {
                qAddPostRoutine(closeSharedContext);
                return true;
            }();
            Q_UNUSED(closesWithApplication);
            return std::unique_ptr<SingletonMOContext>(new SingletonMOContext(db));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(kConnectionName);
    return nullptr;
}

SingletonMOContext::SingletonMOContext(QSqlDatabase db) : db_(db), insert_(db_), update_(db_) {
    QStringList placeholders;
    QStringList assignments;
    for (const QLatin1String column : store::kAttributeColumns) {
        placeholders << placeholder(column);
        assignments << column + QStringLiteral(" = ") + placeholder(column);
    }
    insert_.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(store::kTable, store::attributeColumnList(),
                             placeholders.join(QStringLiteral(", "))));
    update_.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4")
                        .arg(store::kTable, assignments.join(QStringLiteral(", ")),
                             store::kColumnId, placeholder(store::kColumnId)));
}

SingletonMOContext::~SingletonMOContext() {
    insert_ = QSqlQuery();
    update_ = QSqlQuery();
    objects_.clear();
    inserted_.clear();
    discarded_.clear();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(kConnectionName);
}

QList<TuanData*> SingletonMOContext::executeFetchRequest(const FetchRequest& request) {
    const QString from = QStringLiteral(" FROM %1 WHERE %2").arg(store::kTable, request.predicate);
    const auto run = [&](QSqlQuery& query, const QString& sql) {
        query.setForwardOnly(true);
        if (!query.prepare(sql)) return false;
        for (int i = 0; i < request.arguments.size(); ++i) {
            query.bindValue(i, request.arguments[i]);
        }
        return query.exec();
    };

    // The ids alone first: most lists find every deal already in memory, and reading
    // whole rows is what costs.
    QSqlQuery idQuery(db_);
    QString idSql = QStringLiteral("SELECT ") + store::kColumnId + from;
    if (!request.sortOrder.isEmpty()) idSql += QStringLiteral(" ORDER BY ") + request.sortOrder;
    if (!run(idQuery, idSql)) {
        failedRead(idQuery);
        return {};
    }
    std::vector<qint64> rowIds;
    bool allKnown = true;
    const bool idsRead = stepAll(idQuery, [&](const QSqlQuery& row) {
        rowIds.push_back(row.value(0).toLongLong());
        allKnown = allKnown && objects_.count(rowIds.back()) != 0;
    });
    if (!idsRead) return {};
    if (!allKnown) {
        QSqlQuery rowQuery(db_);
        if (!run(rowQuery, QStringLiteral("SELECT %1, %2")
                                   .arg(store::kColumnId, store::attributeColumnList()) +
                               from)) {
            failedRead(rowQuery);
            return {};
        }
        const DealColumns columns(rowQuery.record());
        if (!stepAll(rowQuery, [&](const QSqlQuery& row) { objectForRow(row, columns); })) {
            return {};
        }
    }

    QList<TuanData*> result;
    result.reserve(qsizetype(rowIds.size()));
    for (const qint64 rowId : rowIds) {
        const auto known = objects_.find(rowId);
        if (known == objects_.end()) continue;
        TuanData* deal = known->second.get();
        if (!deal->changed_) result.append(deal);  // changed ones are judged in memory below
    }
    if (!changed_.empty()) {
        for (TuanData* deal : changed_) {
            if (request.matches(*deal)) result.append(deal);
        }
        const auto storageOrder = [](const TuanData* deal) {
            return deal->rowId_.value_or(std::numeric_limits<qint64>::max());
        };
        std::stable_sort(result.begin(), result.end(), [&](TuanData* a, TuanData* b) {
            if (request.sortsBefore) {
                if (request.sortsBefore(*a, *b)) return true;
                if (request.sortsBefore(*b, *a)) return false;
            }
            return storageOrder(a) < storageOrder(b);
        });
    }
    if (request.fetchLimit > 0 && result.size() > request.fetchLimit) {
        result.resize(request.fetchLimit);
    }
    return result;
}

TuanData* SingletonMOContext::insertNewObject() {
    inserted_.push_back(std::unique_ptr<TuanData>(new TuanData(this)));
    TuanData* deal = inserted_.back().get();
    noteChanged(deal);
    return deal;
}

bool SingletonMOContext::fail(const QSqlError& error, QString* description, QString* details) {
    // SQLite's own words for the user; Qt's account of the step for the log.
    *description = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    *details = QStringLiteral("%1 (SQLite code %2, store %3)")
                   .arg(error.driverText(), error.nativeErrorCode(), db_.databaseName());
    return false;
}

bool SingletonMOContext::beginWrite(QString* description, QString* details) {
    if (damaged_) {
        *description = QStringLiteral("The store is damaged; nothing is written to it");
        *details = QStringLiteral("store %1: %2").arg(db_.databaseName(), readError_);
        return false;
    }
    if (writing_) return true;
    // IMMEDIATE takes the write lock now, waiting for another writer up to the busy
    // time-out; a deferred one would fail at once when it found its snapshot outdated.
    QSqlQuery begin(db_);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        return fail(begin.lastError(), description, details);
    }
    writing_ = true;
    return true;
}

void SingletonMOContext::endWrite() {
    if (!writing_) return;
    writing_ = false;
    db_.rollback();
}

bool SingletonMOContext::save(QString* description, QString* details) {
    if (changed_.empty()) {
        if (writing_ && !db_.commit()) endWrite();
        writing_ = false;
        return true;
    }
    const auto failSave = [&](const QSqlError& error) {
        fail(error, description, details);
        endWrite();
        discardChanges();
        return false;
    };
    if (!beginWrite(description, details)) {
        endWrite();
        discardChanges();
        return false;
    }

    std::vector<std::pair<TuanData*, qint64>> newRows;
    for (TuanData* deal : changed_) {
        QSqlQuery& statement = deal->rowId_ ? update_ : insert_;
        bindAttributes(statement, *deal);
        if (deal->rowId_) statement.bindValue(placeholder(store::kColumnId), *deal->rowId_);
        if (!statement.exec()) return failSave(statement.lastError());
        if (!deal->rowId_) newRows.emplace_back(deal, statement.lastInsertId().toLongLong());
    }
    if (!db_.commit()) return failSave(db_.lastError());
    writing_ = false;

    // Written: only now does memory take the new row ids and forget the changes.
    for (const auto& [deal, rowId] : newRows) deal->rowId_ = rowId;
    for (std::unique_ptr<TuanData>& deal : inserted_) {
        const qint64 rowId = *deal->rowId_;
        objects_.emplace(rowId, std::move(deal));
    }
    inserted_.clear();
    for (TuanData* deal : changed_) deal->changed_ = false;
    changed_.clear();
    stored_.clear();
    return true;
}

void SingletonMOContext::discardChanges() {
    for (TuanData* deal : changed_) {
        deal->changed_ = false;
        if (const auto stored = stored_.find(deal); stored != stored_.end()) {
            deal->restore(stored->second);
        }
    }
    // New deals leave every fetch, but stay alive: callers may still hold their pointers.
    for (std::unique_ptr<TuanData>& deal : inserted_) {
        deal->discarded_ = true;
        discarded_.push_back(std::move(deal));
    }
    inserted_.clear();
    changed_.clear();
    stored_.clear();
}

void SingletonMOContext::noteChanged(TuanData* deal) {
    if (deal->changed_ || deal->discarded_) return;
    deal->changed_ = true;
    changed_.push_back(deal);
    if (deal->rowId_) stored_.emplace(deal, deal->attributes());
}

bool SingletonMOContext::stepAll(QSqlQuery& query,
                                 const std::function<void(const QSqlQuery&)>& row) {
    while (query.next()) row(query);
    // next() answers false both at the end and on a failed step: only the error tells.
    if (query.lastError().isValid()) return failedRead(query);
    query.finish();
    return true;
}

bool SingletonMOContext::failedRead(const QSqlQuery& query) {
    const QSqlError error = query.lastError();
    readError_ = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // A damaged page is never written over.
    if (store::isCorruption(error)) damaged_ = true;
    platform::log(QStringLiteral("Error! The store cannot be read: %1 (SQLite code %2, store %3)%4")
                      .arg(readError_, error.nativeErrorCode(), db_.databaseName(),
                           damaged_ ? QStringLiteral("; nothing is written to it") : QString())
                      .toStdString());
    return false;
}

TuanData* SingletonMOContext::objectForRow(const QSqlQuery& query, const DealColumns& columns) {
    const qint64 rowId = query.value(columns.id).toLongLong();
    if (const auto known = objects_.find(rowId); known != objects_.end()) {
        return known->second.get();
    }
    auto deal = std::unique_ptr<TuanData>(new TuanData(this));
    deal->rowId_ = rowId;
    deal->usedTime_ = integerAt(query, columns.usedTime);
    deal->recordid_ = textAt(query, columns.recordid);
    deal->comments_ = textAt(query, columns.comments);
    if (const auto flag = integerAt(query, columns.synchronizedFlag)) {
        deal->synchronized_ = *flag != 0;
    }
    deal->tuanWebsite_ = textAt(query, columns.tuanWebsite);
    deal->endDate_ = integerAt(query, columns.endDate);
    deal->startDate_ = integerAt(query, columns.startDate);
    deal->tuanPicture_ = textAt(query, columns.tuanPicture);
    if (const auto state = integerAt(query, columns.tuanState)) deal->tuanState_ = int(*state);
    deal->tuanContent_ = textAt(query, columns.tuanContent);
    deal->refused_ = integerAt(query, columns.refused).value_or(0) != 0;
    TuanData* result = deal.get();
    objects_.emplace(rowId, std::move(deal));
    return result;
}

void SingletonMOContext::bindAttributes(QSqlQuery& query, const TuanData& deal) const {
    const std::optional<qint64> synchronizedFlag =
        deal.synchronized_ ? std::optional<qint64>(*deal.synchronized_ ? 1 : 0) : std::nullopt;
    const std::optional<qint64> state =
        deal.tuanState_ ? std::optional<qint64>(*deal.tuanState_) : std::nullopt;
    const std::pair<QLatin1String, QVariant> values[] = {
        {store::kColumnUsedTime, boundValue(deal.usedTime_)},
        {store::kColumnRecordid, boundValue(deal.recordid_)},
        {store::kColumnComments, boundValue(deal.comments_)},
        {store::kColumnSynchronized, boundValue(synchronizedFlag)},
        {store::kColumnTuanWebsite, boundValue(deal.tuanWebsite_)},
        {store::kColumnEndDate, boundValue(deal.endDate_)},
        {store::kColumnStartDate, boundValue(deal.startDate_)},
        {store::kColumnTuanPicture, boundValue(deal.tuanPicture_)},
        {store::kColumnTuanState, boundValue(state)},
        {store::kColumnTuanContent, boundValue(deal.tuanContent_)},
        {store::kColumnRefused, QVariant(deal.refused_ ? 1 : 0)},
    };
    static_assert(std::size(values) == std::size(store::kAttributeColumns));
    for (const auto& [column, value] : values) query.bindValue(placeholder(column), value);
}
