/*
 * Checks how the store file is created, seeded, opened, kept private, migrated and written. The
 * tests work through TuanData and SingletonMOContext. They also go around them with runSql, a
 * separate QSQLITE connection, to damage files, add failing triggers or hold a lock. They read the
 * result back with storedValue or with file digests. resetSingletonManager, which the fixture
 * calls reopen, closes the store so the next call opens the file afresh; this is how tests learn
 * what really reached disk. Failures are seen through the fixture's captured log lines and
 * notices.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

#include "StoreFixture.h"
#include "platform/Device.h"
#include "platform/PropertyList.h"
#include "store/StoreSchema.h"

#include <sys/stat.h>

namespace {

using StoreFile = StoreFixture;

// Hashes the whole file with SHA-256 so a test can prove a failed open left every byte as it was.
// A file that cannot be opened yields a fixed marker instead, which still compares equal before
// and after.
QByteArray fileDigest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("unreadable");
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Runs statements on a file through a connection of the test's own.
void runSql(const QString& path, const QStringList& statements) {
    // The fixed connection name is removed again at the end. The inner block destroys db and query
    // first, because Qt's removeDatabase expects no QSqlDatabase or query still using the
    // connection.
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
    // Reads through the store's own connection with plain SQL, so it sees the row in the file
    // rather than the in-memory object. The column is spliced in with arg because a placeholder
    // cannot name a column. A missing row returns the string "no row", which tests compare
    // against.
    QSqlQuery query(SingletonMOContext::singletonManager().database());
    query.prepare(QStringLiteral("SELECT %1 FROM TuanData WHERE tuanContent = ?").arg(column));
    query.addBindValue(key);
    if (!query.exec() || !query.next()) return QStringLiteral("no row");
    return query.value(0);
}

// Makes a store holding the given deals in its own folder and returns its path.
QString makeStore(const QString& folder, const QStringList& texts) {
    // The first reset makes the store open in the given folder. The second closes it, which by the
    // comment below folds the log into the main file, so the single .sqlite file is complete and
    // can be copied elsewhere.
    SingletonMOContext::resetSingletonManager();
    platform::Paths::setDocumentsDir(folder);
    for (const QString& text : texts) {
        EXPECT_TRUE(TuanData::addTuanData(Json{{"sms", text.toStdString()}}));
    }
    SingletonMOContext::resetSingletonManager();  // closing folds the log into the file
    return QDir(folder).filePath(QStringLiteral("tuanDataModel.sqlite"));
}

TEST_F(StoreFile, WithoutSeedAnEmptyStoreIsMadeInTheDataFolder) {
    // With no seed in the resources folder, first access creates an empty store in the data
    // folder. Its user_version equals store::kSchemaVersion.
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
    // The seed store is built in its own folder, then copied into resources under the store's file
    // name.
    const QString seed = makeStore(seedFolder.path(), {QStringLiteral("seed deal")});
    ASSERT_TRUE(QFile::copy(
        seed, QDir(resourcesDir.path()).filePath(QStringLiteral("tuanDataModel.sqlite"))));
    // Installed resources are often read-only; the copy must still take changes.
    QFile::setPermissions(
        QDir(resourcesDir.path()).filePath(QStringLiteral("tuanDataModel.sqlite")),
        QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // Points back at the fixture's empty data folder, so the next access finds no store there and
    // takes the seed.
    platform::Paths::setDocumentsDir(dataDir.path());

    // This first lookup opens the store, which copies the seed in. The deal from the seed is
    // found, and the copy is writable even though the seed is read-only.
    ASSERT_NE(TuanData::getTuanData(QStringLiteral("seed deal")), nullptr);
    EXPECT_TRUE(QFile::permissions(SingletonMOContext::storePath()) & QFileDevice::WriteOwner);
    // Removing the seed's deal keeps its row in the deleted state. Together with the new deal this
    // shows, after reopen, that changes to the copy persist.
    ASSERT_TRUE(TuanData::removeTuanData(QStringLiteral("seed deal")));
    addDeal(QStringLiteral("own deal"), 0);
    reopen();
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("seed deal"))->tuanState(),
              TuanData::kStateDeleted);
    EXPECT_NE(TuanData::getTuanData(QStringLiteral("own deal")), nullptr);

    // A store of its own is never replaced by the seed.
    SingletonMOContext::resetSingletonManager();
    // otherFolder already holds a store, made before the seed existed, so opening there must not
    // copy the seed over it.
    platform::Paths::setDocumentsDir(otherFolder.path());
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("seed deal")), nullptr);
    EXPECT_NE(TuanData::getTuanData(QStringLiteral("other deal")), nullptr);
}

// Each case leaves a file the store cannot use. Opening it must end the process with EXIT_FAILURE
// and an "Unresolved error" line on standard error, and must not change the file.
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
             // This claims version 1 but has only two of the columns that makeVersion1Store shows
             // a version 1 table holding.
             runSql(path, {QStringLiteral("CREATE TABLE TuanData (id INTEGER PRIMARY KEY, "
                                          "tuanContent TEXT)"),
                           QStringLiteral("PRAGMA user_version = 1")});
         }},
    };
    platform::setLogSink({});  // the line goes to standard error, where the check reads it
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first means each case builds its bad file from nothing rather than on
        // top of the previous case.
        QFile::remove(path);
        c.make();
        const QByteArray before = fileDigest(path);
        // EXPECT_EXIT runs the open in a gtest death-test child process. The test process itself
        // survives and can compare the digest afterwards.
        EXPECT_EXIT(SingletonMOContext::singletonManager(), ::testing::ExitedWithCode(EXIT_FAILURE),
                    "Unresolved error .+, .+");
        EXPECT_EQ(fileDigest(path), before);
    }
}

TEST_F(StoreFile, AFailedSaveRollsMemoryBackToWhatTheStoreHolds) {
    addDeal(QStringLiteral("a"), endOfDay(3));
    addDeal(QStringLiteral("b"), endOfDay(4));
    // The trigger aborts only updates that touch row b, so saving a on its own would still
    // succeed.
    runSql(SingletonMOContext::storePath(),
           {QStringLiteral("CREATE TRIGGER refuse_b BEFORE UPDATE ON TuanData "
                           "WHEN NEW.tuanContent = 'b' BEGIN SELECT RAISE(ABORT, 'disk is "
                           "full'); END")});

    TuanData* a = TuanData::getTuanData(QStringLiteral("a"));
    // a is changed in memory without being saved. The markAsUsed of b then saves both changes
    // together, and the trigger aborts that save.
    a->setTuanState(TuanData::kStateReminderCancelled);
    EXPECT_FALSE(TuanData::markAsUsed(QStringLiteral("b"), true));

    // Exactly one log line and one notice appear, both carrying the trigger's message.
    ASSERT_EQ(logLines.size(), 1);
    EXPECT_TRUE(logLines[0].startsWith(QStringLiteral("Error! "))) << logLines[0].toStdString();
    EXPECT_TRUE(logLines[0].contains(QStringLiteral("disk is full")));
    EXPECT_EQ(notices, QStringList{QStringLiteral("disk is full")});
    // One transaction: the change of a did not reach the file either.
    EXPECT_EQ(storedValue(QStringLiteral("tuanState"), QStringLiteral("a")).toInt(),
              TuanData::kStateActive);
    // Neither row changed in the file, which shows both changes went in one transaction.
    EXPECT_EQ(storedValue(QStringLiteral("tuanState"), QStringLiteral("b")).toInt(),
              TuanData::kStateActive);
    // Memory says what the file says: both changes are gone, the same objects kept.
    const TuanData* b = TuanData::getTuanData(QStringLiteral("b"));
    // The in-memory rollback restores both states and clears b's use time. It keeps the same
    // object for a, so pointers held by callers stay valid.
    EXPECT_EQ(a->tuanState(), TuanData::kStateActive);
    EXPECT_EQ(b->tuanState(), TuanData::kStateActive);
    EXPECT_EQ(b->usedTime(), std::nullopt);
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("a")), a);
    EXPECT_EQ(contents(TuanData::getAvailableTuanDataList()),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // Nothing is left over for the next save to write behind the user's back.
    runSql(SingletonMOContext::storePath(), {QStringLiteral("DROP TRIGGER refuse_b")});
    // After the trigger is gone, this save of b succeeds. After reopen a is still active, so the
    // rolled-back change to a was not left pending to be written now. b holds the
    // reminder-cancelled state with no use time.
    EXPECT_TRUE(TuanData::setReminder(QStringLiteral("b"), true));
    reopen();
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("a"))->tuanState(), TuanData::kStateActive);
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("b"))->tuanState(),
              TuanData::kStateReminderCancelled);
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("b"))->usedTime(), std::nullopt);
}

TEST_F(StoreFile, AFailedAddLeavesNoDealBehind) {
    addDeal(QStringLiteral("stored"), endOfDay(9));
    runSql(SingletonMOContext::storePath(),
           {QStringLiteral("CREATE TRIGGER refuse_all BEFORE INSERT ON TuanData "
                           "BEGIN SELECT RAISE(ABORT, 'disk is full'); END")});

    // The failed add leaves no row in the file, no object in memory and nothing in any list. Only
    // the earlier deal remains, and it is still unsynchronized from its own add.
    EXPECT_FALSE(TuanData::addTuanData(dealDictionary(QStringLiteral("new"), endOfDay(1))));
    EXPECT_EQ(notices, QStringList{QStringLiteral("disk is full")});
    EXPECT_TRUE(logLines.value(0).startsWith(QStringLiteral("Error! disk is full, ")));
    EXPECT_EQ(storedValue(QStringLiteral("tuanState"), QStringLiteral("new")),
              QStringLiteral("no row"));
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("new")), nullptr);
    EXPECT_EQ(contents(TuanData::getTuanDataList()), QStringList{QStringLiteral("stored")});
    EXPECT_EQ(contents(TuanData::getUnsynchronizedList()), QStringList{QStringLiteral("stored")});

    // Once the store takes writes again, the same message is new, not a duplicate.
    runSql(SingletonMOContext::storePath(), {QStringLiteral("DROP TRIGGER refuse_all")});
    notices.clear();
    // The same text is accepted once writes work again, with no notice. The aborted attempt is
    // therefore not mistaken for an existing deal.
    EXPECT_TRUE(TuanData::addTuanData(dealDictionary(QStringLiteral("new"), endOfDay(1))));
    EXPECT_TRUE(notices.isEmpty());
    reopen();
    EXPECT_EQ(contents(TuanData::getTuanDataList()),
              (QStringList{QStringLiteral("new"), QStringLiteral("stored")}));
}

TEST_F(StoreFile, ASaveWaitsForAnotherWriterToFinish) {
    addDeal(QStringLiteral("a"), endOfDay(3));
    const QString path = SingletonMOContext::storePath();
    // The promise holds the main thread until the other connection owns the write lock. BEGIN
    // IMMEDIATE takes it at once, and the UPDATE with WHERE 0 touches no row.
    std::promise<void> locked;
    // Another writer holds the store for a while, well within the busy time-out.
    std::thread writer([&] {
        const QString name = QStringLiteral("other-writer");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            db.open();
            QSqlQuery query(db);
            query.exec(QStringLiteral("BEGIN IMMEDIATE"));
            query.exec(QStringLiteral("UPDATE TuanData SET comments = 'other' WHERE 0"));
            locked.set_value();
            // The lock is held for 300 ms, within the store's busy time-out, so the save below has
            // to wait rather than fail.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            query.exec(QStringLiteral("COMMIT"));
        }
        QSqlDatabase::removeDatabase(name);
    });
    locked.get_future().wait();
    // markAsUsed must block until the other writer commits and then succeed without any notice.
    // After reopen the deal is used.
    EXPECT_TRUE(TuanData::markAsUsed(QStringLiteral("a"), true));
    writer.join();
    EXPECT_TRUE(notices.isEmpty()) << notices.join(u' ').toStdString();
    reopen();
    EXPECT_EQ(TuanData::getTuanData(QStringLiteral("a"))->tuanState(), TuanData::kStateUsed);
}

TEST_F(StoreFile, EveryFileOfTheDataFolderIsTheOwnersAloneUnderAnyUmask) {
    // The check runs under umask 0022 and again under 0000. Under 0000 nothing is masked off, so
    // the store's own modes are what keeps the files private.
    for (const mode_t mask : {mode_t(0022), mode_t(0000)}) {
        SCOPED_TRACE(mask);
        // Closes the store so the next addDeal opens a new one in the fresh folder.
        reopen();
        // The umask is set before any file is created and put back afterwards, so only the files
        // made inside this block are affected.
        const mode_t previous = ::umask(mask);
        const QString folder =
            QDir(dataDir.path()).filePath(QStringLiteral("fresh-%1").arg(int(mask)));
        platform::Paths::setDocumentsDir(folder);
        addDeal(QStringLiteral("a"), endOfDay(3));  // the store, its -wal and -shm
        platform::Device::uniqueIdentifier();       // device-id
        ASSERT_TRUE(platform::PropertyList::writeDictionary(
            QDir(folder).filePath(QStringLiteral("loginCounts.plist")),
            {{QStringLiteral("count"), QStringLiteral("1")}}));
        ::umask(previous);

        // Qt permission flags are hex nibbles: 0x7000 is owner rwx and 0x0700 is user rwx, and
        // 0x7777 keeps all four groups. The folder must have no group or other bits.
        EXPECT_EQ(QFileInfo(folder).permissions() & 0x7777,
                  QFileDevice::Permissions(0x7000 | 0x0700))
            << "folder";
        const QStringList files = QDir(folder).entryList(QDir::Files);
        // The -wal file must exist at check time, so its mode is checked along with the store and
        // device-id.
        EXPECT_TRUE(files.contains(QStringLiteral("tuanDataModel.sqlite-wal")))
            << files.join(u' ').toStdString();
        EXPECT_TRUE(files.contains(QStringLiteral("device-id")));
        for (const QString& name : files) {
            EXPECT_EQ(QFileInfo(QDir(folder).filePath(name)).permissions() & 0x7777,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                          QFileDevice::WriteUser)
                << name.toStdString();
        }
    }
}

TEST_F(StoreFile, AnOlderStoreIsMadePrivateWhenItIsOpened) {
    addDeal(QStringLiteral("a"), endOfDay(3));
    reopen();
    const QString path = SingletonMOContext::storePath();
    // 0x6644 gives owner and user read-write and group and other read, an older store readable by
    // anyone. Opening it must strip the group and other bits.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions(0x6644)));
    EXPECT_NE(TuanData::getTuanData(QStringLiteral("a")), nullptr);
    EXPECT_EQ(QFileInfo(path).permissions() & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser);
}

// A version 1 store, as the previous vidi wrote it, with the rows given.
void makeVersion1Store(const QString& path, const QStringList& rows) {
    // Builds the version 1 schema with user_version 1 and a non-unique index on tuanContent, so
    // duplicate texts are allowed. Each row string is a SQL value list in the order tuanContent,
    // comments, tuanState, recordid, synchronized, usedTime.
    QStringList statements = {
        QStringLiteral("CREATE TABLE TuanData (id INTEGER PRIMARY KEY, usedTime INTEGER, "
                       "recordid TEXT, comments TEXT, synchronized INTEGER, tuanWebsite TEXT, "
                       "endDate INTEGER, startDate INTEGER, tuanPicture TEXT, tuanState "
                       "INTEGER, tuanContent TEXT)"),
        QStringLiteral("CREATE INDEX TuanData_tuanContent ON TuanData (tuanContent)"),
        QStringLiteral("CREATE INDEX TuanData_tuanState_endDate ON TuanData (tuanState, endDate)"),
        QStringLiteral("CREATE INDEX TuanData_synchronized ON TuanData (synchronized)"),
        QStringLiteral("PRAGMA user_version = 1"),
    };
    for (const QString& row : rows) {
        statements << QStringLiteral("INSERT INTO TuanData (tuanContent, comments, tuanState, "
                                     "recordid, synchronized, usedTime) VALUES (%1)")
                          .arg(row);
    }
    runSql(path, statements);
}

TEST_F(StoreFile, AStoreWithDuplicateTextsKeepsOneDealWithEverythingTheyHeld) {
    reopen();
    const QString path = SingletonMOContext::storePath();
    // The store file is removed so the version 1 file is built fresh at the path the store will
    // open.
    QFile::remove(path);
    makeVersion1Store(
        path, {
                  // Two memos, the later row used: one deal, used, with both memos and the
                  // first row's service id, to be uploaded again.
                  QStringLiteral("'twice', '备注：first', 100, '81', 1, NULL"),
                  QStringLiteral("'twice', '备注：second', 10000, NULL, 1, 1773000000"),
                  // A live row and a later deleted one: the live one stays.
                  QStringLiteral("'revived', '备注：', 100, '90', 1, NULL"),
                  QStringLiteral("'revived', '备注：', 20000, '91', 0, NULL"),
                  // The same memo three times, all synchronised: one memo, still synchronised.
                  QStringLiteral("'same', '备注：m', 1000, '7', 1, NULL"),
                  QStringLiteral("'same', '备注：m', 1000, '7', 1, NULL"),
                  QStringLiteral("'same', '备注：m', 1000, '7', 1, NULL"),
                  QStringLiteral("'alone', '备注：x', 100, NULL, 0, NULL"),
              });

    struct Expected {
        const char* text;
        std::optional<QString> comments;
        int state;
        std::optional<QString> recordid;
        bool synchronized;
        std::optional<qint64> usedTime;
    };
    // For "twice", the memos are joined with a newline in row order, the used state and time come
    // from the later row, and the first row's id "81" is kept. The deal is unsynchronized.
    // "revived" keeps its live row's id "90", also unsynchronized. Three identical rows of "same"
    // stay one synchronized deal. "alone" is untouched.
    const Expected expected[] = {
        {"twice", QStringLiteral("备注：first\n备注：second"), 10000, QStringLiteral("81"), false,
         1773000000},
        {"revived", QStringLiteral("备注："), 100, QStringLiteral("90"), false, std::nullopt},
        {"same", QStringLiteral("备注：m"), 1000, QStringLiteral("7"), true, std::nullopt},
        {"alone", QStringLiteral("备注：x"), 100, std::nullopt, false, std::nullopt},
    };
    QSqlQuery count(SingletonMOContext::singletonManager().database());
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT count(*) FROM TuanData")) && count.next());
    // Four rows remain, one for each distinct text.
    EXPECT_EQ(count.value(0).toInt(), 4);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.text);
        const TuanData* deal = TuanData::getTuanData(QString::fromUtf8(e.text));
        ASSERT_NE(deal, nullptr);
        EXPECT_EQ(deal->comments(), e.comments);
        EXPECT_EQ(deal->tuanState(), e.state);
        EXPECT_EQ(deal->recordid(), e.recordid);
        EXPECT_EQ(deal->synchronized(), e.synchronized);
        EXPECT_EQ(deal->usedTime(), e.usedTime);
        EXPECT_FALSE(deal->refused());
    }
    // From now on the store itself refuses a second row of a text.
    QSqlQuery insert(SingletonMOContext::singletonManager().database());
    // After opening, a second row for an existing text is refused by the database itself, not only
    // by TuanData.
    EXPECT_FALSE(insert.exec(QStringLiteral("INSERT INTO TuanData (tuanContent) VALUES ('same')")));
}

TEST_F(StoreFile, ARefusedDealStaysRefusedUntilItChanges) {
    addDeal(QStringLiteral("a"), endOfDay(3));
    TuanData* deal = TuanData::getTuanData(QStringLiteral("a"));
    // The refused flag is saved and survives a reopen.
    deal->setRefused(true);
    ASSERT_TRUE(TuanData::saveChangeToDB());
    reopen();
    deal = TuanData::getTuanData(QStringLiteral("a"));
    EXPECT_TRUE(deal->refused());
    // The service's answers do not count as a change; the user's do.
    deal->setRecordid(QStringLiteral("5"));
    deal->setSynchronized(false);
    EXPECT_TRUE(deal->refused());
    ASSERT_TRUE(TuanData::addComments(QStringLiteral("备注：fixed"), QStringLiteral("a")));
    EXPECT_FALSE(deal->refused());
    reopen();
    EXPECT_FALSE(TuanData::getTuanData(QStringLiteral("a"))->refused());
}

TEST_F(StoreFile, AMessageIsStoredUpToItsFirstNul) {
    // The text holds an embedded NUL. Only the part before it is stored, and adding the full text
    // again counts as the same deal, so it is refused with the duplicate notice.
    const QString text = QStringLiteral("券号123") + QChar(u'\0') + QStringLiteral("tail");
    ASSERT_TRUE(TuanData::addTuanData(dealDictionary(text, endOfDay(3))));
    reopen();
    EXPECT_EQ(contents(TuanData::getTuanDataList()), QStringList{QStringLiteral("券号123")});
    // The same message again is the same deal.
    EXPECT_FALSE(TuanData::addTuanData(dealDictionary(text, endOfDay(3))));
    EXPECT_EQ(notices, QStringList{QStringLiteral("此团购已经存在")});
}

TEST_F(StoreFile, ARowThatCannotBeReadIsAnErrorNotTheEndOfTheRows) {
    for (const char* text : {"a", "b", "c", "d"}) addDeal(QString::fromLatin1(text), endOfDay(3));
    reopen();
    SingletonMOContext& store = SingletonMOContext::singletonManager();
    EXPECT_TRUE(store.readError().isEmpty());
    // The third row's step fails (abs() of the smallest integer overflows), as a damaged
    // page would: the first two rows must not pass for the whole answer.
    const FetchRequest request{
        QStringLiteral("abs(CASE WHEN id > 2 THEN -9223372036854775808 ELSE 1 END) > ?"),
        {0},
        QStringLiteral("id"),
        0,
        [](const TuanData&) { return true; },
        {}};
    // The result must be empty rather than the two rows read before the failure. readError keeps
    // SQLite's message, and the log line starts with the store's read-error prefix.
    EXPECT_TRUE(store.executeFetchRequest(request).isEmpty());
    EXPECT_TRUE(store.readError().contains(QStringLiteral("integer overflow")))
        << store.readError().toStdString();
    EXPECT_TRUE(logLines.value(0).startsWith(QStringLiteral("Error! The store cannot be read: ")))
        << logLines.join(u'\n').toStdString();
}

}  // namespace
