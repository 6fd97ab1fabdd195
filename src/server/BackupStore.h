#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

#include "server/DatabaseLocation.h"
#include "server/UploadEntry.h"

// The server's records in an SQL database through Qt SQL: SQLite (QSQLITE) or PostgreSQL
// (QPSQL), with the same schema and the same statements on both; only the type of the
// generated id columns differs. Tables: schema_version (one row), devices (one per "sn"),
// deals (one per device and message text). Every value reaches SQL as a bound value, and
// every statement is prepared once when the store opens.
//
// One store is one connection, used from the thread that opened it. On SQLite the file is in
// WAL mode; synchronous is NORMAL unless the caller asks for FULL (see Options). When a
// statement fails because the connection itself is gone (PostgreSQL restarted, the
// connection cut), the store connects again, so that the next request can succeed; the
// failed one is not repeated (its client sends it again later).
class BackupStore {
public:
    // The schema version this build writes; an older database is brought up to it step by
    // step, a newer one is refused.
    static constexpr int kSchemaVersion = 1;

    // The values of a deal's state, as the app sends them.
    static constexpr int kStateActive = 100;
    static constexpr int kStateUsed = 10000;
    static constexpr int kStateDeleted = 20000;

    struct Options {
        // SQLite only: sync the write-ahead log at every commit (survives a power cut)
        // instead of at checkpoints (survives a crash of the process).
        bool fullSync = false;
    };

    // The device a request comes from: its "sn" and the texts of its common query suffix.
    struct Device {
        QString sn;
        std::optional<QString> ver;
        std::optional<QString> os;
        std::optional<QString> src;
    };

    enum class Change { Changed, NotFound, Failed };

    // One stored deal as a restore reads it back; null columns are std::nullopt.
    struct Record {
        qint64 id = 0;
        QString sms;
        std::optional<qint64> valid;
        std::optional<qint64> expire;
        std::optional<QString> memo;
        std::optional<QString> storename;
        std::optional<qint64> usetime;
        int state = kStateActive;
    };

    BackupStore();
    ~BackupStore();
    BackupStore(const BackupStore&) = delete;
    BackupStore& operator=(const BackupStore&) = delete;

    // Connects, checks the database, creates or updates the schema and prepares the
    // statements. False with a reason in *error when the database cannot be reached, or when
    // it is refused: an SQLite file that is damaged (quick_check) or not SQLite at all, a
    // database holding tables that are not the server's, or one written by a newer server.
    // *refused (when given) tells the two apart. A refused database is left as it was. A new
    // SQLite file is made private (0600) in folders made private (0700), whatever the umask.
    // A store is opened once.
    bool open(const DatabaseLocation& location, const Options& options, QString* error,
              bool* refused = nullptr);

    // The transaction that a group of requests shares. begin() connects again first when
    // the connection was lost. The operations below run inside it
    // when one is open (else each statement commits alone). False when the database failed
    // (lastError() says why); a failed begin or commit leaves no transaction open.
    bool begin();
    bool commit();
    void rollback();

    // Records an activation: the device (made when new) with its push token (null when the
    // app has none) and versions, and the time. False when the database failed.
    bool recordActivation(const Device& device, const std::optional<QString>& pushToken,
                          qint64 now);

    // Stores the deals for the device (made when new) and gives their ids in order. A deal is the
    // device's record with the same message text when there is one: its fields are replaced by the
    // upload's (absent ones become null) and it keeps its id; otherwise a new record. The upload
    // carries no state; a deal with a "usetime" is put in the used state, a used deal uploaded
    // without one goes back to active, and any other state is kept (a new record starts active).
    // Null when the database failed; the caller then rolls its transaction back.
    std::optional<std::vector<qint64>> storeDeals(const Device& device,
                                                  const std::vector<UploadEntry>& deals,
                                                  qint64 now);

    // Sets the state of record id when it belongs to the device with this sn: NotFound (and no
    // change) when it does not exist or belongs to another device. The used state also sets
    // the use time when the record has none; the active state clears it; other states leave
    // it.
    Change changeState(const QString& sn, qint64 id, int state, qint64 now);

    // Up to limit records of the device with this sn whose id is above after, in id order,
    // deleted ones (state 20000) left out. An unknown sn has none. Reads only: no device is
    // made. Null when the database failed; the caller then rolls its transaction back. The
    // statement is prepared at each call, since a restore reads only a few pages.
    std::optional<std::vector<Record>> listDeals(const QString& sn, qint64 after, int limit);

    // The database's last error text (for the log).
    QString lastError() const { return lastError_; }

private:
    bool prepareStatements();
    void dropStatements();
    void reconnectIfLost();
    bool openChecked(const DatabaseLocation& location, const Options& options, QString* error,
                     bool* refused);
    bool checkIntegrity(const DatabaseLocation& location, QString* error);
    bool createOrUpdateSchema(const DatabaseLocation& location, QString* error, bool* refused);
    std::optional<qint64> deviceId(const Device& device, qint64 now);
    bool fail(const QSqlQuery& query);

    // Device ids by sn: a device is never removed, so once its row is committed its id holds.
    // Ids met inside a transaction join the cache only when it commits.
    QHash<QString, qint64> knownDevices_;
    QHash<QString, qint64> devicesInTransaction_;

    QString connectionName_;
    QSqlDatabase db_;
    QString lastError_;
    // Prepared once, reused for every request.
    QSqlQuery activate_;
    QSqlQuery findDevice_;
    QSqlQuery addDevice_;
    QSqlQuery upsertDeal_;
    QSqlQuery changeState_;
};
