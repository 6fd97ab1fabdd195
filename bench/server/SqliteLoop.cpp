// What SQLite itself does on this machine with vidi-server's row: a plain loop of one
// INSERT ... ON CONFLICT per transaction (autocommit), WAL, synchronous NORMAL or FULL, into
// the server's schema (made by BackupStore), with the same unique key. bench/server/run
// prints it beside the server's figure.
//
//   bench_server_sqlite_loop FILE SECONDS [normal|full]
// prints "RAW rows_per_second rows".

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>

#include "server/BackupStore.h"
#include "server/DatabaseLocation.h"

// Opens the file once through BackupStore so the server's schema exists, then fills it from a
// connection of its own, one statement per transaction, until the given seconds have passed.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The argument list includes the program's name, so FILE and SECONDS make three entries; a
    // shorter list exits with 2.
    if (args.size() < 3) {
        std::fputs("usage: bench_server_sqlite_loop FILE SECONDS [normal|full]\n", stderr);
        return 2;
    }
    const QString path = args[1];
    const qint64 seconds = args[2].toLongLong();
    // Only the exact word "full" selects FULL; a missing or any other third argument gives NORMAL.
    const bool full = args.value(3) == u"full";
    QString error;
    {
        BackupStore schema;
        if (!schema.open(DatabaseLocation::parse(path, &error).value(), {full}, &error)) {
            std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), qPrintable(error));
            return 1;
        }
    }
    int rows = 0;
    {
        // A named connection keeps clear of Qt's default one; it is removed only after this scope
        // has destroyed db and both queries.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("loop"));
        db.setDatabaseName(path);
        if (!db.open()) return 1;
        QSqlQuery query(db);
        query.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        query.exec(full ? QStringLiteral("PRAGMA synchronous = FULL")
                        : QStringLiteral("PRAGMA synchronous = NORMAL"));
        // DO NOTHING makes a rerun on the same file reuse the device row, and since it returns no
        // id, the SELECT fetches it.
        query.exec(
            QStringLiteral("INSERT INTO devices (sn, created) VALUES ('bench-raw', 0) "
                           "ON CONFLICT (sn) DO NOTHING"));
        query.exec(QStringLiteral("SELECT id FROM devices WHERE sn = 'bench-raw'"));
        query.next();
        const qlonglong device = query.value(0).toLongLong();
        query.finish();
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral(
            "INSERT INTO deals (device_id, sms_key, sms, valid, expire, memo, storename, usetime, "
            "state, created, updated) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
            "ON CONFLICT (device_id, sms_key) DO UPDATE SET sms = excluded.sms, "
            "valid = excluded.valid, expire = excluded.expire, memo = excluded.memo, "
            "storename = excluded.storename, usetime = excluded.usetime, "
            "updated = excluded.updated RETURNING id"));
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < seconds * 1000) {
            // The row count in the text makes each message, and so its SHA-256 key, new in this
            // run; rows left from an earlier run on the same file take the update branch.
            const QString sms = QStringLiteral(
                                    "您购买的俏江南双人午市套餐，美团券号：%1，密码：9876，"
                                    "有效期至2012年6月30日。【美团网】")
                                    .arg(rows);
            // The values follow the placeholders in order: device_id, sms_key, sms, valid, expire,
            // memo, storename, usetime (a null integer), state, created, updated.
            insert.addBindValue(device);
            insert.addBindValue(QString::fromLatin1(
                QCryptographicHash::hash(sms.toUtf8(), QCryptographicHash::Sha256).toHex()));
            insert.addBindValue(sms);
            insert.addBindValue(0);
            insert.addBindValue(1341071999);
            insert.addBindValue(QStringLiteral("备注："));
            insert.addBindValue(QStringLiteral("美团网"));
            insert.addBindValue(QVariant(QMetaType::fromType<qlonglong>()));
            insert.addBindValue(100);
            insert.addBindValue(1);
            insert.addBindValue(1);
            // RETURNING gives one row per statement, so a row that next() cannot reach counts as a
            // failure, like a failed exec.
            if (!insert.exec() || !insert.next()) {
                std::fprintf(stderr, "insert failed: %s\n", qPrintable(insert.lastError().text()));
                return 1;
            }
            insert.finish();
            ++rows;
        }
        // Rows per second is rows times 1000 over the elapsed milliseconds: 5000 rows in 2000 ms
        // prints "RAW 2500 5000".
        std::printf("RAW %.0f %d\n", rows * 1000.0 / double(timer.elapsed()), rows);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("loop"));
    return 0;
}
