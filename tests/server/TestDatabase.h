#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

#include "server/DatabaseLocation.h"

// A fresh, empty database for one test, and a connection of its own to look into it:
// - SQLite: a file in the given folder;
// - PostgreSQL: a new database, made on the server that VIDI_TEST_POSTGRES names (a
//   postgresql:// address whose role may create databases) and dropped again at the end.
class TestDatabase {
public:
    // The PostgreSQL server for the tests, from VIDI_TEST_POSTGRES; empty when unset.
    static QString postgresServer();

    TestDatabase(DatabaseLocation::Engine engine, const QString& folder);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Empty when the database is ready; otherwise why it is not.
    const QString& error() const { return error_; }

    // The text for vidi-server's --db.
    const QString& location() const { return location_; }

    // Every row of the server's tables as text, ordered, for "nothing changed" checks.
    QStringList snapshot();
    // The deals table's rows by id (column name to value).
    std::vector<QVariantMap> deals();
    // The devices table's rows by id.
    std::vector<QVariantMap> devices();
    // Runs a statement without bound values (test set-up only); false on error.
    bool exec(const QString& statement);

private:
    std::vector<QVariantMap> rows(const QString& table);
    QSqlDatabase connection();

    DatabaseLocation::Engine engine_;
    QString location_;
    QString error_;
    QString postgresName_;    // the database made for this test
    QString connectionName_;  // the looking connection
};
