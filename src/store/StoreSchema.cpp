#include "store/StoreSchema.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <iterator>

namespace store {

namespace {

// Version 0 to 1: the deal table and the indexes behind the fetches: by message text, by
// state with end date (it also serves the lists' order), by synchronisation flag.
QStringList createVersion1() {
    return {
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
    };
}

// Adds the table of reminders sent (see kReminderTable). Self-contained: it touches no
// other table, so it may sit at any place in the list of steps.
QStringList createSentReminders() {
    return {
        QStringLiteral("CREATE TABLE %1 (%2 TEXT NOT NULL, %3 INTEGER NOT NULL, "
                       "%4 INTEGER NOT NULL, %5 INTEGER NOT NULL, PRIMARY KEY (%2, %3, %4))")
            .arg(kReminderTable, kReminderColumnContent, kReminderColumnEndDate,
                 kReminderColumnDays, kReminderColumnSentAt),
    };
}

// kMigrationSteps[v] brings a file of version v to v + 1. A later version appends its step
// (ALTER TABLE, new indexes, data rewrites) and raises kSchemaVersion.
using MigrationStep = QStringList (*)();
constexpr MigrationStep kMigrationSteps[] = {createVersion1, createSentReminders};
static_assert(std::size(kMigrationSteps) == kSchemaVersion);

bool fail(SchemaError* error, const QString& description, const QString& details) {
    *error = {description, details};
    return false;
}

bool failQuery(SchemaError* error, const QSqlQuery& query, const QSqlDatabase& db) {
    const QSqlError sqlError = query.lastError();
    return fail(error, sqlError.text(),
                QStringLiteral("store %1, SQLite code %2")
                    .arg(db.databaseName(), sqlError.nativeErrorCode()));
}

bool runMigrations(QSqlDatabase& db, int fromVersion, SchemaError* error) {
    if (!db.transaction()) {
        return fail(error, db.lastError().text(),
                    QStringLiteral("store %1: cannot begin the migration").arg(db.databaseName()));
    }
    QSqlQuery query(db);
    for (int version = fromVersion; version < kSchemaVersion; ++version) {
        for (const QString& statement : kMigrationSteps[version]()) {
            if (!query.exec(statement)) {
                failQuery(error, query, db);
                db.rollback();
                return false;
            }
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

bool checkDealColumns(QSqlDatabase& db, SchemaError* error) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(kTable))) {
        return failQuery(error, query, db);
    }
    QSet<QString> columns;
    while (query.next()) columns.insert(query.value(1).toString());
    QStringList missing;
    if (!columns.contains(kColumnId)) missing << kColumnId;
    for (const QLatin1String column : kAttributeColumns) {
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

QString attributeColumnList() {
    QStringList names;
    for (const QLatin1String column : kAttributeColumns) names << column;
    return names.join(QStringLiteral(", "));
}

bool prepareSchema(QSqlDatabase& db, SchemaError* error) {
    // Read only until the file is known to be ours: a refused file is never written.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        return failQuery(error, query, db);
    }
    const int version = query.value(0).toInt();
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
    // file is left exactly as it was; a new file is checked once it has its tables.
    if (version > 0 && !checkDealColumns(db, error)) return false;
    if (version < kSchemaVersion && !runMigrations(db, version, error)) return false;
    if (version == 0 && !checkDealColumns(db, error)) return false;
    return true;
}

}  // namespace store
