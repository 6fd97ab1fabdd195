#pragma once

#include <QLatin1String>
#include <QSqlDatabase>
#include <QString>

class QSqlError;

// The layout of the store file: one table for the entity "TuanData", one row per deal,
// one column per attribute (NULL when the attribute is absent), and the schema version in
// PRAGMA user_version. Every statement is built from these names; values are always bound.
namespace store {

// The version this program writes. A file of an older version is brought up to it step
// by step; a file of a newer version is refused.
inline constexpr int kSchemaVersion = 3;

inline constexpr QLatin1String kTable{"TuanData"};
inline constexpr QLatin1String kColumnId{"id"};  // INTEGER PRIMARY KEY: the row's identity
inline constexpr QLatin1String kColumnUsedTime{"usedTime"};
inline constexpr QLatin1String kColumnRecordid{"recordid"};
inline constexpr QLatin1String kColumnComments{"comments"};
inline constexpr QLatin1String kColumnSynchronized{"synchronized"};
inline constexpr QLatin1String kColumnTuanWebsite{"tuanWebsite"};
inline constexpr QLatin1String kColumnEndDate{"endDate"};
inline constexpr QLatin1String kColumnStartDate{"startDate"};
inline constexpr QLatin1String kColumnTuanPicture{"tuanPicture"};
inline constexpr QLatin1String kColumnTuanState{"tuanState"};
inline constexpr QLatin1String kColumnTuanContent{"tuanContent"};  // unique (version 2)
inline constexpr QLatin1String kColumnRefused{"refused"};          // 1: refused by the service

// The eleven attribute columns, in the order of the table and of the statements built
// from this list (rows are read and values bound by column name): usedTime, recordid,
// comments, synchronized, tuanWebsite, endDate, startDate, tuanPicture, tuanState,
// tuanContent, refused.
inline constexpr QLatin1String kAttributeColumns[] = {
    kColumnUsedTime,    kColumnRecordid,    kColumnComments,  kColumnSynchronized,
    kColumnTuanWebsite, kColumnEndDate,     kColumnStartDate, kColumnTuanPicture,
    kColumnTuanState,   kColumnTuanContent, kColumnRefused};

// The reminders sent: one row per deal (its message text), end date and threshold (days
// before the end date), so that each is sent once and a corrected end date is reminded
// of again. Not part of a deal's attributes; the deal table knows nothing of it.
inline constexpr QLatin1String kReminderTable{"SentReminder"};
inline constexpr QLatin1String kReminderColumnContent{"tuanContent"};
inline constexpr QLatin1String kReminderColumnEndDate{"endDate"};
inline constexpr QLatin1String kReminderColumnDays{"days"};
inline constexpr QLatin1String kReminderColumnSentAt{"sentAt"};

// "usedTime, recordid, ..., tuanContent" for SELECT and INSERT statements.
QString attributeColumnList();

// True when the error is SQLite meeting a damaged page (SQLITE_CORRUPT or one of its
// extended codes).
bool isCorruption(const QSqlError& sqlError);

// Why a store file cannot be used: a short description and the details behind it.
struct SchemaError {
    QString description;
    QString details;
    bool damaged = false;  // the file is SQLite's but its pages are damaged
};

// Brings the open database to kSchemaVersion. It first only reads: a file that is not
// SQLite, that is damaged (PRAGMA quick_check finds a fault; *damaged is then set), that
// holds tables of someone else (version 0 with tables), that a newer version wrote, or
// whose table lacks a column is refused with *error set and nothing written.
// An empty file gets the table and its indexes; an older version runs the migration steps
// from its version on, all in one transaction. Returns true when the store is usable.
//
// Version 2 makes the message text unique. A store that holds a text more than once keeps
// one row for it: the latest stored that is not deleted (else the latest), with the memos
// of all of them (each different memo, oldest first, one per line), the first service id
// any of them had when it has none, and synchronized false when anything changed or any
// of them was unsynchronised, so that the merged deal goes out again.
bool prepareSchema(QSqlDatabase& db, SchemaError* error);

}  // namespace store
