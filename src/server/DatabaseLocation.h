#pragma once

#include <QString>

#include <optional>

class QSqlDatabase;

// Where the server keeps its records: an SQLite file, or a PostgreSQL database named by a
// connection address
//   postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME[?host=SOCKET_DIR&sslmode=...]
// ("postgres://" is accepted too; the port defaults to 5432; the query may carry "host" (a
// Unix socket folder, which replaces HOST), "sslmode", "connect_timeout" and
// "application_name"). Anything that does not start with one of the two schemes is the path
// of an SQLite file.
class DatabaseLocation {
public:
    enum class Engine { SQLite, PostgreSQL };

    // The location that text names; null with a reason in *error when a PostgreSQL address
    // is malformed or the text is empty.
    static std::optional<DatabaseLocation> parse(const QString& text, QString* error);

    // The default SQLite file: vidi-server.sqlite in the per-user data folder
    // ($XDG_DATA_HOME/vidi-server, usually ~/.local/share/vidi-server).
    static QString defaultSqlitePath();

    Engine engine() const { return engine_; }
    // The SQLite file's path, or the PostgreSQL database's name.
    const QString& databaseName() const { return databaseName_; }

    // Sets driver parameters (host, port, user, password, database, options) on db, whose
    // driver must match engine().
    void configure(QSqlDatabase& db) const;

    // The Qt SQL driver name: "QSQLITE" or "QPSQL".
    QString driverName() const;

    // The location for log lines and messages, without the password.
    QString description() const;

private:
    Engine engine_ = Engine::SQLite;
    QString databaseName_;
    QString host_;
    int port_ = 5432;
    QString user_;
    QString password_;
    QString connectOptions_;  // "key=value;key=value" for QPSQL
};
