#include "TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <atomic>

namespace {

QString uniqueSuffix() {
    static std::atomic<int> counter{0};
    return QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

// Runs one statement on a connection to the server's maintenance database.
QString onServer(const QString& server, const QString& statement) {
    QString error;
    const std::optional<DatabaseLocation> location = DatabaseLocation::parse(server, &error);
    if (!location) return error;
    const QString name = QStringLiteral("admin_") + uniqueSuffix();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(location->driverName(), name);
        location->configure(db);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            if (!query.exec(statement)) error = query.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

}  // namespace

QString TestDatabase::postgresServer() {
    return qEnvironmentVariable("VIDI_TEST_POSTGRES");
}

TestDatabase::TestDatabase(DatabaseLocation::Engine engine, const QString& folder)
    : engine_(engine), connectionName_(QStringLiteral("look_") + uniqueSuffix()) {
    if (engine == DatabaseLocation::Engine::SQLite) {
        location_ = QDir(folder).filePath(QStringLiteral("server.sqlite"));
    } else {
        // The name is ours (letters, digits, underscores), so it can stand in the statement.
        postgresName_ = QStringLiteral("vidi_test_") + uniqueSuffix();
        error_ = onServer(postgresServer(), QStringLiteral("CREATE DATABASE ") + postgresName_);
        if (!error_.isEmpty()) {
            postgresName_.clear();
            return;
        }
        QUrl url(postgresServer());
        url.setPath(u'/' + postgresName_);
        location_ = url.toString();
    }
    QString error;
    const std::optional<DatabaseLocation> parsed = DatabaseLocation::parse(location_, &error);
    if (!parsed) {
        error_ = error;
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(parsed->driverName(), connectionName_);
    parsed->configure(db);
    if (!db.open()) error_ = db.lastError().text();
}

TestDatabase::~TestDatabase() {
    QSqlDatabase::database(connectionName_, false).close();
    QSqlDatabase::removeDatabase(connectionName_);
    if (!postgresName_.isEmpty()) {
        onServer(postgresServer(),
                 QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(postgresName_));
    }
}

QSqlDatabase TestDatabase::connection() {
    return QSqlDatabase::database(connectionName_);
}

bool TestDatabase::exec(const QString& statement) {
    QSqlQuery query(connection());
    return query.exec(statement);
}

std::vector<QVariantMap> TestDatabase::rows(const QString& table) {
    std::vector<QVariantMap> result;
    QSqlQuery query(connection());
    // Table names are ours; nothing from outside goes in.
    if (!query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table))) return result;
    while (query.next()) {
        QVariantMap row;
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i) row.insert(record.fieldName(i), record.value(i));
        result.push_back(row);
    }
    return result;
}

std::vector<QVariantMap> TestDatabase::deals() {
    return rows(QStringLiteral("deals"));
}

std::vector<QVariantMap> TestDatabase::devices() {
    return rows(QStringLiteral("devices"));
}

QStringList TestDatabase::snapshot() {
    QStringList lines;
    for (const QString& table : {QStringLiteral("devices"), QStringLiteral("deals")}) {
        for (const QVariantMap& row : rows(table)) {
            QStringList fields;
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                fields << it.key() + u'=' +
                              (it->isNull() ? QStringLiteral("NULL") : it->toString());
            }
            lines << table + u':' + fields.join(u',');
        }
    }
    return lines;
}
