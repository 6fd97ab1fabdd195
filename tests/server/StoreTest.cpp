// The server's database: schema version, reopening, refusing what is not ours, and the
// --db locations.

#include <QFile>
#include <QSqlDatabase>

#include <limits>

#include <sys/stat.h>

#include "ServerFixture.h"
#include "ServerProcess.h"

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

TEST_P(StoreTest, AnotherProgramsTablesAreRefusedAndLeftAlone) {
    ASSERT_TRUE(database->exec(QStringLiteral("CREATE TABLE tuan (id INTEGER, content TEXT)")));
    ASSERT_TRUE(database->exec(QStringLiteral("INSERT INTO tuan VALUES (1, 'x')")));
    const QStringList before = database->snapshot();
    BackupStore store;
    bool refused = false;
    QString error;
    EXPECT_FALSE(store.open(DatabaseLocation::parse(database->location(), &error).value(), {},
                            &error, &refused));
    EXPECT_TRUE(refused);
    EXPECT_TRUE(error.contains(QLatin1String("tuan"))) << error.toStdString();
    EXPECT_EQ(database->snapshot(), before);
    EXPECT_FALSE(database->exec(QStringLiteral("SELECT id FROM schema_version")));
}

TEST_P(StoreTest, TimesPast2038KeepEverySecond) {
    BackupStore store;
    ASSERT_EQ(open(store), std::nullopt);
    constexpr qint64 k2100 = 4102444799;  // 2099-12-31 23:59:59 UTC
    constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
    const UploadEntry deal{QStringLiteral("甲券 2100"), -1, k2100, {}, {}, kLargest};
    const std::vector<qint64> ids = store.storeDeals(device("a"), {deal}, k2100 + 1).value();
    ASSERT_EQ(store.changeState("a", ids[0], 1000, k2100 + 2), BackupStore::Change::Changed);
    const std::vector<QVariantMap> rows = database->deals();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value("valid").toLongLong(), -1);
    EXPECT_EQ(rows[0].value("expire").toLongLong(), k2100);
    EXPECT_EQ(rows[0].value("usetime").toLongLong(), kLargest);
    EXPECT_EQ(rows[0].value("created").toLongLong(), k2100 + 1);
    EXPECT_EQ(rows[0].value("updated").toLongLong(), k2100 + 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, testing::ValuesIn(kEngines), engineName);

// An SQLite file of the server with 8 KiB of garbage written over its middle.
QByteArray damagedCopyOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = file.readAll();
    const qsizetype middle = bytes.size() / 2;
    for (qsizetype i = 0; i < 8192 && middle + i < bytes.size(); ++i) {
        bytes[middle + i] = char(i * 37 + 11);
    }
    return bytes;
}

TEST(SqliteStoreTest, ADamagedFileIsRefusedWithItsOwnExitStatusAndLeftAlone) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("server.sqlite"));
    QString error;
    {
        BackupStore store;
        ASSERT_TRUE(store.open(DatabaseLocation::parse(path, &error).value(), {}, &error));
        std::vector<UploadEntry> deals;
        for (int i = 0; i < 300; ++i) {
            deals.push_back(
                {QStringLiteral("乙券 %1 ").arg(i) + QString(200, u'x'), {}, {}, {}, {}, {}});
        }
        ASSERT_TRUE(store.storeDeals({QStringLiteral("a"), {}, {}, {}}, deals, 100));
    }
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    const QByteArray damaged = damagedCopyOf(path);
    ASSERT_GT(damaged.size(), 3 * 8192);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }

    BackupStore store;
    bool refused = false;
    EXPECT_FALSE(store.open(DatabaseLocation::parse(path, &error).value(), {}, &error, &refused));
    EXPECT_TRUE(refused);
    EXPECT_TRUE(error.contains(QLatin1String("damaged"))) << error.toStdString();

    ServerProcess server;
    EXPECT_FALSE(server.start({"--port", "0", "--db", path}));
    ASSERT_TRUE(server.waitForExit());
    EXPECT_EQ(server.exitCode(), 3);
    EXPECT_FALSE(server.logLinesWith(QStringLiteral("refusing the database")).isEmpty())
        << server.logLines().join(u'\n').toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
}

TEST(SqliteStoreTest, ANewFileAndItsFoldersArePrivateWhateverTheUmask) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new/folder/server.sqlite"));
    const mode_t previous = ::umask(0);
    QString error;
    {
        BackupStore store;
        EXPECT_TRUE(store.open(DatabaseLocation::parse(path, &error).value(), {}, &error));
        EXPECT_TRUE(store.storeDeals({QStringLiteral("a"), {}, {}, {}},
                                     {{QStringLiteral("丙券"), {}, {}, {}, {}, {}}}, 1));
        struct Case {
            QString path;
            mode_t mode;
        };
        const Case cases[] = {{dir.filePath(QStringLiteral("new")), 0700},
                              {dir.filePath(QStringLiteral("new/folder")), 0700},
                              {path, 0600},
                              {path + QStringLiteral("-wal"), 0600},
                              {path + QStringLiteral("-shm"), 0600}};
        for (const Case& c : cases) {
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(c.path).constData(), &info), 0)
                << c.path.toStdString();
            EXPECT_EQ(info.st_mode & 0777, c.mode) << c.path.toStdString();
        }
    }
    ::umask(previous);
}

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
