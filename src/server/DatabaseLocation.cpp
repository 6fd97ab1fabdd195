#include "server/DatabaseLocation.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Query keys passed on to libpq, and the characters their values may hold: QPSQL joins the
// options into libpq's connection text, where a blank or a quote would start another key.
const QStringList kPassedOptions = {QStringLiteral("sslmode"), QStringLiteral("connect_timeout"),
                                    QStringLiteral("application_name")};
const QRegularExpression kSafeOptionValue(QStringLiteral("^[A-Za-z0-9_.-]+$"));

bool isPostgresAddress(const QString& text) {
    return text.startsWith(QLatin1String("postgresql://")) ||
           text.startsWith(QLatin1String("postgres://"));
}

std::optional<DatabaseLocation> refuse(QString* error, const QString& reason) {
    *error = reason;
    return std::nullopt;
}

}  // namespace

std::optional<DatabaseLocation> DatabaseLocation::parse(const QString& text, QString* error) {
    DatabaseLocation location;
    if (text.isEmpty()) return refuse(error, QStringLiteral("the database location is empty"));
    if (!isPostgresAddress(text)) {
        location.databaseName_ = text;
        return location;
    }

    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        return refuse(error,
                      QStringLiteral("not a valid PostgreSQL address: ") + url.errorString());
    }
    location.engine_ = Engine::PostgreSQL;
    location.databaseName_ = url.path(QUrl::FullyDecoded).mid(1);
    if (location.databaseName_.isEmpty() || location.databaseName_.contains(u'/')) {
        return refuse(error, QStringLiteral("the PostgreSQL address names no database "
                                            "(postgresql://USER@HOST:PORT/DBNAME)"));
    }
    location.host_ = url.host(QUrl::FullyDecoded);
    location.port_ = url.port(5432);
    location.user_ = url.userName(QUrl::FullyDecoded);
    location.password_ = url.password(QUrl::FullyDecoded);

    QStringList options;
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == u"host") {
            location.host_ = value;
        } else if (kPassedOptions.contains(key) && kSafeOptionValue.match(value).hasMatch()) {
            options << key + u'=' + value;
        } else {
            return refuse(error, QStringLiteral("unsupported PostgreSQL address option: ") + key);
        }
    }
    location.connectOptions_ = options.join(u';');
    if (location.host_.isEmpty()) {
        return refuse(error, QStringLiteral("the PostgreSQL address names no host"));
    }
    return location;
}

QString DatabaseLocation::defaultSqlitePath() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("vidi-server/vidi-server.sqlite"));
}

void DatabaseLocation::configure(QSqlDatabase& db) const {
    db.setDatabaseName(databaseName_);
    if (engine_ == Engine::SQLite) return;
    db.setHostName(host_);
    db.setPort(port_);
    db.setUserName(user_);
    db.setPassword(password_);
    db.setConnectOptions(connectOptions_);
}

QString DatabaseLocation::driverName() const {
    return engine_ == Engine::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
}

QString DatabaseLocation::description() const {
    if (engine_ == Engine::SQLite) return QStringLiteral("SQLite ") + databaseName_;
    QString who = user_.isEmpty() ? QString() : user_ + u'@';
    return QStringLiteral("PostgreSQL %1%2:%3/%4").arg(who, host_).arg(port_).arg(databaseName_);
}
