#include "store/StoreSchema.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace store {

namespace {

constexpr int kStateDeleted = 20000;  // TuanData::kStateDeleted; the store knows no classes
const QString kMemoPrefixAlone = QStringLiteral("备注：");  // an empty memo field

bool runAll(QSqlQuery& query, const QStringList& statements) {
    for (const QString& statement : statements) {
        if (!query.exec(statement)) return false;
    }
    return true;
}

// Version 0 to 1: the deal table and the indexes behind the fetches: by message text, by
// state with end date (it also serves the lists' order), by synchronisation flag.
bool createVersion1(QSqlQuery& query) {
    return runAll(
        query,
        {
            QStringLiteral("CREATE TABLE %1 (%2 INTEGER PRIMARY KEY, %3 INTEGER, %4 TEXT, %5 TEXT, "
                           "%6 INTEGER, %7 TEXT, %8 INTEGER, %9 INTEGER, %10 TEXT, %11 INTEGER, "
                           "%12 TEXT)")
                .arg(kTable, kColumnId, kColumnUsedTime, kColumnRecordid, kColumnComments,
                     kColumnSynchronized, kColumnTuanWebsite, kColumnEndDate, kColumnStartDate,
                     kColumnTuanPicture, kColumnTuanState, kColumnTuanContent),
            QStringLiteral("CREATE INDEX %1_%2 ON %1 (%2)").arg(kTable, kColumnTuanContent),
            QStringLiteral("CREATE INDEX %1_%2_%3 ON %1 (%2, %3)")
                .arg(kTable, kColumnTuanState, kColumnEndDate),
            QStringLiteral("CREATE INDEX %1_%2 ON %1 (%2)").arg(kTable, kColumnSynchronized),
        });
}

// One stored row of a text held more than once.
struct DuplicateRow {
    qint64 id;
    std::optional<QString> comments;
    std::optional<QString> recordid;
    std::optional<qint64> state;
    std::optional<qint64> synchronized;
};

std::optional<QString> optionalText(const QSqlQuery& query, int index) {
    if (query.isNull(index)) return std::nullopt;
    return query.value(index).toString();
}

std::optional<qint64> optionalInteger(const QSqlQuery& query, int index) {
    if (query.isNull(index)) return std::nullopt;
    return query.value(index).toLongLong();
}

// The memos of one text's rows, oldest first: each different one once, the bare prefix (an
// empty memo field) only when it is all there is.
std::optional<QString> mergedMemo(const std::vector<DuplicateRow>& rows,
                                  const std::optional<QString>& survivors) {
    QStringList memos;
    for (const DuplicateRow& row : rows) {
        if (!row.comments || row.comments->isEmpty() || *row.comments == kMemoPrefixAlone) continue;
        if (!memos.contains(*row.comments)) memos << *row.comments;
    }
    if (memos.isEmpty()) return survivors;
    return memos.join(u'\n');
}

// Keeps one row per text as StoreSchema.h says; the others are deleted.
bool mergeGroup(QSqlQuery& query, const std::vector<DuplicateRow>& rows) {
    const DuplicateRow* survivor = &rows.back();
    for (const DuplicateRow& row : rows) {
        if (row.state != kStateDeleted) survivor = &row;  // the latest live row wins
    }
    const std::optional<QString> memo = mergedMemo(rows, survivor->comments);
    std::optional<QString> recordid = survivor->recordid;
    bool unsynchronised = false;
    for (const DuplicateRow& row : rows) {
        if (!recordid && row.recordid) recordid = row.recordid;
        if (row.synchronized != 1) unsynchronised = true;
    }
    const bool changed = memo != survivor->comments || recordid != survivor->recordid;
    const bool synchronized = !changed && !unsynchronised;

    query.prepare(
        QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ? WHERE %5 = ?")
            .arg(kTable, kColumnComments, kColumnRecordid, kColumnSynchronized, kColumnId));
    query.addBindValue(memo ? QVariant(*memo) : QVariant());
    query.addBindValue(recordid ? QVariant(*recordid) : QVariant());
    query.addBindValue(synchronized ? 1 : 0);
    query.addBindValue(survivor->id);
    if (!query.exec()) return false;
    query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(kTable, kColumnId));
    for (const DuplicateRow& row : rows) {
        if (row.id == survivor->id) continue;
        query.addBindValue(row.id);
        if (!query.exec()) return false;
    }
    return true;
}

// Version 1 to 2: one row per message text (see prepareSchema), then the text index becomes
// unique, and deals get the refused flag.
bool createVersion2(QSqlQuery& query) {
    if (!query.exec(QStringLiteral("SELECT t.%2, t.%3, t.%4, t.%5, t.%6, t.%7 FROM %1 t JOIN "
                                   "(SELECT %7 FROM %1 WHERE %7 IS NOT NULL GROUP BY %7 "
                                   "HAVING count(*) > 1) d USING (%7) ORDER BY t.%7, t.%2")
                        .arg(kTable, kColumnId, kColumnComments, kColumnRecordid, kColumnTuanState,
                             kColumnSynchronized, kColumnTuanContent))) {
        return false;
    }
    std::vector<std::vector<DuplicateRow>> groups;
    QString groupText;
    while (query.next()) {
        const QString text = query.value(5).toString();
        if (groups.empty() || text != groupText) {
            groups.emplace_back();
            groupText = text;
        }
        groups.back().push_back({query.value(0).toLongLong(), optionalText(query, 1),
                                 optionalText(query, 2), optionalInteger(query, 3),
                                 optionalInteger(query, 4)});
    }
    if (query.lastError().isValid()) return false;
    query.finish();
    for (const std::vector<DuplicateRow>& rows : groups) {
        if (!mergeGroup(query, rows)) return false;
    }
    return runAll(
        query,
        {
            QStringLiteral("DROP INDEX IF EXISTS %1_%2").arg(kTable, kColumnTuanContent),
            QStringLiteral("CREATE UNIQUE INDEX %1_%2 ON %1 (%2)").arg(kTable, kColumnTuanContent),
            QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER").arg(kTable, kColumnRefused),
        });
}

// Version 2 to 3: the table of reminders sent (see kReminderTable). Self-contained: it
// touches no other table.
bool createVersion3(QSqlQuery& query) {
    return runAll(
        query,
        {
            QStringLiteral("CREATE TABLE %1 (%2 TEXT NOT NULL, %3 INTEGER NOT NULL, "
                           "%4 INTEGER NOT NULL, %5 INTEGER NOT NULL, PRIMARY KEY (%2, %3, %4))")
                .arg(kReminderTable, kReminderColumnContent, kReminderColumnEndDate,
                     kReminderColumnDays, kReminderColumnSentAt),
        });
}

// kMigrationSteps[v] brings a file of version v to v + 1, within the migration's transaction;
// false (the query holding the error) when a statement fails. A later version appends its
// step and raises kSchemaVersion.
using MigrationStep = bool (*)(QSqlQuery& query);
constexpr MigrationStep kMigrationSteps[] = {createVersion1, createVersion2, createVersion3};
static_assert(std::size(kMigrationSteps) == kSchemaVersion);

bool fail(SchemaError* error, const QString& description, const QString& details) {
    *error = {description, details};
    return false;
}

bool failQuery(SchemaError* error, const QSqlQuery& query, const QSqlDatabase& db) {
    const QSqlError sqlError = query.lastError();
    fail(error, sqlError.text(),
         QStringLiteral("store %1, SQLite code %2")
             .arg(db.databaseName(), sqlError.nativeErrorCode()));
    error->damaged = isCorruption(sqlError);
    return false;
}

bool runMigrations(QSqlDatabase& db, int fromVersion, SchemaError* error) {
    // The write lock first, then the version again: another process opening the same new
    // store at the same moment may have brought it up to date in between.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        return fail(error, query.lastError().text(),
                    QStringLiteral("store %1: cannot begin the migration").arg(db.databaseName()));
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        failQuery(error, query, db);
        db.rollback();
        return false;
    }
    fromVersion = std::max(fromVersion, query.value(0).toInt());
    query.finish();
    for (int version = fromVersion; version < kSchemaVersion; ++version) {
        if (!kMigrationSteps[version](query)) {
            failQuery(error, query, db);
            db.rollback();
            return false;
        }
    }
    // PRAGMA takes no bound values; the number is ours.
    if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion)) ||
        !db.commit()) {
        failQuery(error, query, db);
        db.rollback();
        return false;
    }
    return true;
}

// The deal table of a file of schema version `version` has every column that version brings
// (the refused flag came with version 2).
bool checkDealColumns(QSqlDatabase& db, int version, SchemaError* error) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(kTable))) {
        return failQuery(error, query, db);
    }
    QSet<QString> columns;
    while (query.next()) columns.insert(query.value(1).toString());
    QStringList missing;
    if (!columns.contains(kColumnId)) missing << kColumnId;
    for (const QLatin1String column : kAttributeColumns) {
        if (version < 2 && column == kColumnRefused) continue;
        if (!columns.contains(column)) missing << column;
    }
    if (!missing.isEmpty()) {
        return fail(error, QStringLiteral("The deal table lacks columns"),
                    QStringLiteral("store %1 has no column %2")
                        .arg(db.databaseName(), missing.join(QStringLiteral(", "))));
    }
    return true;
}

}  // namespace

bool isCorruption(const QSqlError& sqlError) {
    bool ok = false;
    const int code = sqlError.nativeErrorCode().toInt(&ok);
    return ok && code % 256 == 11;  // SQLITE_CORRUPT and its extended codes
}

QString attributeColumnList() {
    QStringList names;
    for (const QLatin1String column : kAttributeColumns) names << column;
    return names.join(QStringLiteral(", "));
}

namespace {

bool checkIntegrity(QSqlDatabase& db, SchemaError* error) {
    // quick_check reads every page once (no index cross-checks): far faster than
    // integrity_check, and it finds pages overwritten with garbage.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QStringList faults;
    if (!query.exec(QStringLiteral("PRAGMA quick_check(5)"))) return failQuery(error, query, db);
    while (query.next()) faults << query.value(0).toString();
    if (query.lastError().isValid()) return failQuery(error, query, db);
    if (faults == QStringList{QStringLiteral("ok")}) return true;
    fail(error, QStringLiteral("The store is damaged"),
         QStringLiteral("store %1: %2").arg(db.databaseName(), faults.join(QStringLiteral("; "))));
    error->damaged = true;
    return false;
}

// One read transaction: the version and the tables are read from the same state of the
// file, even while another process creates the store. Ends (writing nothing) with end() or
// at the end of its scope.
class ReadSnapshot {
public:
    explicit ReadSnapshot(QSqlDatabase& db) : db_(db) {
        open_ = QSqlQuery(db_).exec(QStringLiteral("BEGIN"));
    }
    ~ReadSnapshot() { end(); }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;
    void end() {
        if (open_) db_.rollback();
        open_ = false;
    }

private:
    QSqlDatabase& db_;
    bool open_ = false;
};

}  // namespace

bool prepareSchema(QSqlDatabase& db, SchemaError* error) {
    // Read only until the file is known to be ours: a refused file is never written.
    ReadSnapshot snapshot(db);
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        return failQuery(error, query, db);
    }
    const int version = query.value(0).toInt();
    query.finish();
    if (!checkIntegrity(db, error)) return false;
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', "
                                   "'view') AND name NOT LIKE 'sqlite!_%' ESCAPE '!'"))) {
        return failQuery(error, query, db);
    }
    QStringList tables;
    while (query.next()) tables << query.value(0).toString();
    query.finish();

    if (version > kSchemaVersion) {
        return fail(error, QStringLiteral("The store was written by a newer version of vidi"),
                    QStringLiteral("store %1 has schema version %2, this program knows %3")
                        .arg(db.databaseName())
                        .arg(version)
                        .arg(kSchemaVersion));
    }
    if (version == 0 && !tables.isEmpty()) {
        return fail(error, QStringLiteral("The file is not a vidi deal store"),
                    QStringLiteral("store %1 holds the tables %2 and no schema version")
                        .arg(db.databaseName(), tables.join(QStringLiteral(", "))));
    }
    if (version > 0 && !tables.contains(kTable)) {
        return fail(error, QStringLiteral("The store has no deal table"),
                    QStringLiteral("store %1, schema version %2, tables: %3")
                        .arg(db.databaseName())
                        .arg(version)
                        .arg(tables.join(QStringLiteral(", "))));
    }
    // A file of ours is checked before a migration step writes to it, so that a refused
    // file is left exactly as it was: the columns its own version has.
    if (version > 0 && !checkDealColumns(db, version, error)) return false;
    snapshot.end();
    if (version < kSchemaVersion && !runMigrations(db, version, error)) return false;
    return version == kSchemaVersion || checkDealColumns(db, kSchemaVersion, error);
}

}  // namespace store
