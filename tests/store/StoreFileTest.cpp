#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdlib>
#include <functional>

#include "StoreFixture.h"
#include "store/StoreSchema.h"

namespace {

using StoreFile = StoreFixture;

QByteArray fileDigest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("unreadable");
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Runs statements on a file through a connection of the test's own.
void runSql(const QString& path, const QStringList& statements) {
    const QString name = QStringLiteral("test-writer");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const QString& statement : statements) {
            ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
        }
    }
    QSqlDatabase::removeDatabase(name);
}

// One value of one deal as the file holds it, read past the store context.
QVariant storedValue(const QString& column, const QString& key) {
    QSqlQuery query(SingletonMOContext::singletonManager().database());
    query.prepare(QStringLiteral("SELECT %1 FROM TuanData WHERE tuanContent = ?").arg(column));
    query.addBindValue(key);
    if (!query.exec() || !query.next()) return QStringLiteral("no row");
    return query.value(0);
}

// Makes a store holding the given deals in its own folder and returns its path.
QString makeStore(const QString& folder, const QStringList& texts) {
    SingletonMOContext::resetSingletonManager();
    platform::Paths::setDocumentsDir(folder);
    for (const QString& text : texts) {
        EXPECT_TRUE(TuanData::addTuanData(Json{{"sms", text.toStdString()}}));
    }
    SingletonMOContext::resetSingletonManager();  // closing folds the log into the file
    return QDir(folder).filePath(QStringLiteral("tuanDataModel.sqlite"));
}

TEST_F(StoreFile, WithoutSeedAnEmptyStoreIsMadeInTheDataFolder) {
    EXPECT_TRUE(TuanData::getTuanDataList().isEmpty());
    EXPECT_EQ(SingletonMOContext::storePath(),
              QDir(dataDir.path()).filePath(QStringLiteral("tuanDataModel.sqlite")));
    EXPECT_TRUE(QFileInfo(SingletonMOContext::storePath()).isFile());
    QSqlQuery query(SingletonMOContext::singletonManager().database());
    ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA user_version")) && query.next());
    EXPECT_EQ(query.value(0).toInt(), store::kSchemaVersion);
}

TEST_F(StoreFile, SeedIsCopiedWhenTheStoreIsMissingAndNeverOverIt) {
    QTemporaryDir otherFolder;  // has a store of its own before the seed comes
    makeStore(otherFolder.path(), {QStringLiteral("other deal")});
    QTemporaryDir seedFolder;
    const QString seed = makeStore(seedFolder.path(), {QStringLiteral("seed deal")});
    ASSERT_TRUE(QFile::copy(
        seed, QDir(resourcesDir.path()).filePath(QStringLiteral("tuanDataModel.sqlite"))));
    // Installed resources are often read-only; the copy must still take changes.
    QFile::setPermissions(
        QDir(resourcesDir.path()).filePath(QStringLiteral("tuanDataModel.sqlite")),
        QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    platform::Paths::setDocumentsDir(dataDir.path());

    ASSERT_NE(TuanData::getTuanData(QStringLiteral("seed deal")), nullptr);
    EXPECT_TRUE(QFile::permissions(SingletonMOContext::storePath()) & QFileDevice::WriteOwner);
    ASSERT_TRUE(TuanData::removeTuanData(QStringLiteral("seed deal")));
    addDeal(QStringLiteral("own deal"), 0);
    reopen();
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("seed deal"))->tuanState(),
              TuanData::kStateDeleted);
    EXPECT_NE(TuanData::getTuanData(QStringLiteral("own deal")), nullptr);

    // A store of its own is never replaced by the seed.
    SingletonMOContext::resetSingletonManager();
    platform::Paths::setDocumentsDir(otherFolder.path());
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("seed deal")), nullptr);
    EXPECT_NE(TuanData::getTuanData(QStringLiteral("other deal")), nullptr);
}

TEST_F(StoreFile, AnUnusableFileEndsTheProcessAndIsLeftIntact) {
    const QString path = SingletonMOContext::storePath();
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"text file",
         [&] {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray("not a database, just some text\n").repeated(200));
         }},
        {"someone else's tables",
         [&] {
             runSql(path, {QStringLiteral("CREATE TABLE notes (body TEXT)"),
                           QStringLiteral("INSERT INTO notes VALUES ('keep me')")});
         }},
        {"newer schema",
         [&] {
             runSql(path, {QStringLiteral("CREATE TABLE TuanData (id INTEGER PRIMARY KEY)"),
                           QStringLiteral("PRAGMA user_version = 99")});
         }},
        {"deal table without its columns",
         [&] {
             runSql(path, {QStringLiteral("CREATE TABLE TuanData (id INTEGER PRIMARY KEY, "
                                          "tuanContent TEXT)"),
                           QStringLiteral("PRAGMA user_version = 1")});
         }},
    };
    platform::setLogSink({});  // the line goes to standard error, where the check reads it
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        c.make();
        const QByteArray before = fileDigest(path);
        EXPECT_EXIT(SingletonMOContext::singletonManager(), ::testing::ExitedWithCode(EXIT_FAILURE),
                    "Unresolved error .+, .+");
        EXPECT_EQ(fileDigest(path), before);
    }
}

TEST_F(StoreFile, AFailedSaveKeepsTheChangeInMemoryAndWritesNothing) {
    addDeal(QStringLiteral("a"), endOfDay(3));
    addDeal(QStringLiteral("b"), endOfDay(4));
    runSql(SingletonMOContext::storePath(),
           {QStringLiteral("CREATE TRIGGER refuse_b BEFORE UPDATE ON TuanData "
                           "WHEN NEW.tuanContent = 'b' BEGIN SELECT RAISE(ABORT, 'disk is "
                           "full'); END")});

    TuanData::getTuanData(QStringLiteral("a"))->setTuanState(TuanData::kStateReminderCancelled);
    EXPECT_FALSE(TuanData::markAsUsed(QStringLiteral("b"), true));

    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].startsWith(QStringLiteral("Error! "))) << logLines[0].toStdString();
    EXPECT_TRUE(logLines[0].contains(QStringLiteral("disk is full")));
    EXPECT_EQ(notices, QStringList{QStringLiteral("disk is full")});
    // One transaction: the change of a did not reach the file either.
    EXPECT_EQ(storedValue(QStringLiteral("tuanState"), QStringLiteral("a")).toInt(),
              TuanData::kStateActive);
    EXPECT_EQ(storedValue(QStringLiteral("tuanState"), QStringLiteral("b")).toInt(),
              TuanData::kStateActive);
    // Memory keeps both changes, and the lists show them where they now belong.
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("b"))->tuanState(), TuanData::kStateUsed);
    EXPECT_EQ(contents(TuanData::getTuanDataList()),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(TuanData::getAvailableTuanDataList().isEmpty());

    runSql(SingletonMOContext::storePath(), {QStringLiteral("DROP TRIGGER refuse_b")});
    EXPECT_TRUE(TuanData::saveChangeToDB());
    reopen();
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("a"))->tuanState(),
              TuanData::kStateReminderCancelled);
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("b"))->tuanState(), TuanData::kStateUsed);
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("b"))->usedTime(), kNow);
}

TEST_F(StoreFile, AFailedAddIsReportedAndTheDealWaitsInMemory) {
    addDeal(QStringLiteral("stored"), endOfDay(9));
    runSql(SingletonMOContext::storePath(),
           {QStringLiteral("CREATE TRIGGER refuse_all BEFORE INSERT ON TuanData "
                           "BEGIN SELECT RAISE(ABORT, 'disk is full'); END")});

    EXPECT_FALSE(TuanData::addTuanData(dealDictionary(QStringLiteral("new"), endOfDay(1))));
    EXPECT_EQ(notices, QStringList{QStringLiteral("disk is full")});
    EXPECT_TRUE(logLines.value(0).startsWith(QStringLiteral("Error! disk is full, ")));
    EXPECT_EQ(storedValue(QStringLiteral("tuanState"), QStringLiteral("new")),
              QStringLiteral("no row"));
    EXPECT_EQ(contents(TuanData::getTuanDataList()),
              (QStringList{QStringLiteral("new"), QStringLiteral("stored")}));
    EXPECT_EQ(contents(TuanData::getUnsynchronizedList()),
              (QStringList{QStringLiteral("stored"), QStringLiteral("new")}));

    runSql(SingletonMOContext::storePath(), {QStringLiteral("DROP TRIGGER refuse_all")});
    EXPECT_TRUE(TuanData::saveChangeToDB());
    reopen();
    EXPECT_EQ(contents(TuanData::getTuanDataList()),
              (QStringList{QStringLiteral("new"), QStringLiteral("stored")}));
}

}  // namespace
