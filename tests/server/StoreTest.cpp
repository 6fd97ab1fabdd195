// The server's database: schema version, reopening, refusing what is not ours, and the
// --db locations.

#include <QFile>
#include <QSqlDatabase>

#include "ServerFixture.h"

namespace {

class StoreTest : public ServerFixture {
protected:
    // Opens a store on the test's database; the reason when it is refused.
    std::optional<QString> open(BackupStore& opened) {
        QString error;
        const std::optional<DatabaseLocation> location =
            DatabaseLocation::parse(database->location(), &error);
        if (!location) return error;
        if (!opened.open(*location, {}, &error)) return error;
        return std::nullopt;
    }

    static BackupStore::Device device(const QString& sn) { return {sn, {}, {}, {}}; }
    static UploadEntry entry(const QString& sms) { return {sms, {}, {}, {}, {}, {}}; }
};

TEST_P(StoreTest, ARecordKeepsItsIdAcrossARestart) {
    std::vector<qint64> ids;
    {
        BackupStore first;
        ASSERT_EQ(open(first), std::nullopt);
        ids = first.storeDeals(device("a"), {entry("癸券 1"), entry("癸券 2")}, 100).value();
    }
    BackupStore second;
    ASSERT_EQ(open(second), std::nullopt);
    EXPECT_EQ(second.storeDeals(device("a"), {entry("癸券 2")}, 200), std::vector<qint64>{ids[1]});
    EXPECT_EQ(second.changeState("a", ids[0], 20000, 300), BackupStore::Change::Changed);
    EXPECT_EQ(second.changeState("b", ids[0], 100, 300), BackupStore::Change::NotFound);
    EXPECT_EQ(database->deals().size(), 2u);
}

TEST_P(StoreTest, ADatabaseOfANewerServerIsRefusedAndLeftAlone) {
    {
        BackupStore first;
        ASSERT_EQ(open(first), std::nullopt);
    }
    ASSERT_TRUE(database->exec(QStringLiteral("UPDATE schema_version SET version = 2")));
    const QStringList before = database->snapshot();
    BackupStore second;
    const std::optional<QString> error = open(second);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(QLatin1String("newer vidi-server"))) << error->toStdString();
    EXPECT_EQ(database->snapshot(), before);
}

TEST_P(StoreTest, SomeoneElsesTablesAreRefusedAndLeftAlone) {
    ASSERT_TRUE(database->exec(QStringLiteral("CREATE TABLE deals (x INTEGER)")));
    BackupStore store;
    const std::optional<QString> error = open(store);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains(QLatin1String("not a vidi-server database")))
        << error->toStdString();
    EXPECT_FALSE(database->exec(QStringLiteral("SELECT id FROM deals")));
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, testing::ValuesIn(kEngines), engineName);

TEST(SqliteStoreTest, AFileThatIsNotSqliteIsRefusedAndLeftAlone) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray text(4096, 'n');
    file.write(text);
    file.close();

    QString error;
    BackupStore store;
    EXPECT_FALSE(store.open(DatabaseLocation::parse(path, &error).value(), {}, &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), text);
}

TEST(SqliteStoreTest, TheFileIsInWriteAheadLogModeAndItsFolderIsMade) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new/folder/server.sqlite"));
    QString error;
    {
        BackupStore store;
        ASSERT_TRUE(store.open(DatabaseLocation::parse(path, &error).value(), {}, &error))
            << error.toStdString();
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("wal"));
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT version FROM schema_version")) && query.next());
    EXPECT_EQ(query.value(0).toInt(), BackupStore::kSchemaVersion);
    query = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
}

TEST(DatabaseLocationTest, ReadsSqlitePathsAndPostgresAddresses) {
    struct Case {
        const char* text;
        bool valid;
        DatabaseLocation::Engine engine;
        const char* name;         // database name or file
        const char* description;  // or the error's start
    };
    using E = DatabaseLocation::Engine;
    const Case cases[] = {
        {"data/vidi.sqlite", true, E::SQLite, "data/vidi.sqlite", "SQLite data/vidi.sqlite"},
        {"postgresql://vidi@db.example.org:5433/backup", true, E::PostgreSQL, "backup",
         "PostgreSQL vidi@db.example.org:5433/backup"},
        {"postgres://vidi:s%40cret@127.0.0.1/backup", true, E::PostgreSQL, "backup",
         "PostgreSQL vidi@127.0.0.1:5432/backup"},
        {"postgresql://vidi@localhost/backup?host=/run/postgresql&sslmode=disable", true,
         E::PostgreSQL, "backup", "PostgreSQL vidi@/run/postgresql:5432/backup"},
        {"", false, E::SQLite, "", "the database location is empty"},
        {"postgresql://vidi@localhost:5432/", false, E::SQLite, "",
         "the PostgreSQL address names no database"},
        {"postgresql://vidi@localhost/backup?password=x", false, E::SQLite, "",
         "unsupported PostgreSQL address option: password"},
        {"postgresql://vidi@localhost/backup?sslmode=a%20b", false, E::SQLite, "",
         "unsupported PostgreSQL address option: sslmode"},
        {"postgresql://localhost:port/backup", false, E::SQLite, "",
         "not a valid PostgreSQL address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        const std::optional<DatabaseLocation> location =
            DatabaseLocation::parse(QString::fromUtf8(c.text), &error);
        ASSERT_EQ(location.has_value(), c.valid) << error.toStdString();
        if (!c.valid) {
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.description))) << error.toStdString();
            continue;
        }
        EXPECT_EQ(location->engine(), c.engine);
        EXPECT_EQ(location->databaseName(), QString::fromUtf8(c.name));
        // The password never shows.
        EXPECT_EQ(location->description(), QString::fromUtf8(c.description));
    }
}

}  // namespace
