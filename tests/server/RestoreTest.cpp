// Restoring a backup onto another data folder through the app's own restore, against the
// real server.

#include <QSqlRecord>

#include "AppFixture.h"
#include "platform/Device.h"
#include "store/BackupRestore.h"
#include "store/SingletonMOContext.h"
#include "store/TuanDelegate.h"
#include "support/EventLoopWait.h"
#include "support/LogCapture.h"

namespace {

using Json = nlohmann::ordered_json;

class RestoreTest : public AppFixture {
protected:
    // A fresh data folder and store: another device, or the same person's new phone.
    void moveToNewDevice() {
        SingletonMOContext::resetSingletonManager();
        becomeAnotherDevice();
    }

    BackupRestore::Result restore(const QString& code) {
        BackupRestore restore;
        restore.start(code);
        EXPECT_TRUE(testsupport::waitUntil([&] { return restore.isFinished(); }));
        return restore.result();
    }

    // Every deal of the store, deleted ones included, as text for comparing.
    static std::vector<std::string> storeRows() {
        std::vector<std::string> rows;
        QSqlQuery query(SingletonMOContext::singletonManager().database());
        query.exec(QStringLiteral("SELECT * FROM TuanData ORDER BY tuanContent"));
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i) values << query.value(i).toString();
            rows.push_back(values.join(u'|').toStdString());
        }
        return rows;
    }

    static bool uploadUnsynchronized() {
        return waitForEnd(
            TuanDelegate::singletonManager().addRecordToServer(TuanData::getUnsynchronizedList()));
    }
};

TEST_P(RestoreTest, ANewDeviceGetsTheBackupMergedWithItsOwnDeals) {
    startServer();
    // The old phone: three deals backed up; one used, one with a memo, one deleted.
    for (int serial : {1, 2, 3, 4}) ASSERT_TRUE(importMessage(message(serial)));
    ASSERT_TRUE(TuanData::markAsUsed(message(2), true));
    ASSERT_TRUE(TuanData::addComments(QStringLiteral("备注：给妈妈"), message(3)));
    ASSERT_TRUE(TuanData::removeTuanData(message(4)));
    ASSERT_TRUE(uploadUnsynchronized());
    const QString deleted = recordOf(*TuanData::getTuanData(message(4))).value("id").toString();
    ASSERT_TRUE(waitForEnd(
        TuanDelegate::singletonManager().changeTuanDataState(TuanData::getTuanData(message(4)))));
    ASSERT_EQ(recordOf(*TuanData::getTuanData(message(4))).value("state").toInt(), 20000);
    const QString code = platform::Device::uniqueIdentifier();
    const qint64 usedAt = TuanData::getTuanData(message(2))->usedTime().value();

    // The new phone already holds message 3 (changed here, not backed up) and message 5.
    moveToNewDevice();
    ASSERT_NE(platform::Device::uniqueIdentifier(), code);
    ASSERT_TRUE(importMessage(message(3)));
    ASSERT_TRUE(importMessage(message(5)));

    testsupport::LogCapture log;
    const BackupRestore::Result result = restore(code);
    // The code is the backup's only key: neither the app nor the server logs it.
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find(code.toStdString()), std::string::npos) << line;
    }
    ASSERT_EQ(result.failure, BackupRestore::Failure::None) << result.message.toStdString();
    EXPECT_EQ(result.added, 2);  // messages 1 and 2; 4 was deleted in the backup
    EXPECT_EQ(result.updated, 0);
    EXPECT_EQ(result.kept, 2);  // 3 (a local change wins) and 5 (only here)
    EXPECT_EQ(platform::Device::uniqueIdentifier(), code);

    TuanData* used = TuanData::getTuanData(message(2));
    ASSERT_TRUE(used);
    EXPECT_EQ(used->tuanState(), TuanData::kStateUsed);
    EXPECT_EQ(used->usedTime(), usedAt);
    EXPECT_EQ(used->synchronized(), true);
    EXPECT_EQ(used->tuanPicture(), QStringLiteral("01"));  // the shop's icon, as imported
    EXPECT_EQ(used->recordid(), recordOf(*used).value("id").toString());
    TuanData* local = TuanData::getTuanData(message(3));
    EXPECT_EQ(local->comments(), QStringLiteral("备注："));  // the local value stays...
    EXPECT_EQ(local->synchronized(), false);                 // ...and goes up next
    EXPECT_EQ(local->recordid(), recordOf(*local).value("id").toString());
    EXPECT_EQ(TuanData::getTuanData(message(4)), nullptr);
    EXPECT_EQ(TuanData::getTuanData(message(5))->recordid(), std::nullopt);

    // The next upload puts this device's deals under the adopted id, one record per text.
    ASSERT_TRUE(uploadUnsynchronized());
    EXPECT_TRUE(TuanData::getUnsynchronizedList().isEmpty());
    // The new phone never uploaded under its own id: the backup's device is the only one.
    EXPECT_EQ(database->devices().size(), 1u);
    EXPECT_EQ(database->deals().size(), 5u);
    EXPECT_EQ(recordOf(*local).value("memo").toString(), QStringLiteral("备注："));
    EXPECT_NE(recordOf(*local).value("id").toString(), deleted);

    // Restoring again changes nothing.
    const std::vector<std::string> before = storeRows();
    const BackupRestore::Result again = restore(code);
    ASSERT_EQ(again.failure, BackupRestore::Failure::None);
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.updated, 0);
    EXPECT_EQ(again.kept, 4);
    EXPECT_EQ(storeRows(), before);
}

TEST_P(RestoreTest, AWrongCodeOrAnUnreachableServiceChangesNothing) {
    startServer();
    ASSERT_TRUE(importMessage(message(1)));
    ASSERT_TRUE(uploadUnsynchronized());
    moveToNewDevice();
    ASSERT_TRUE(importMessage(message(2)));
    const QString own = platform::Device::uniqueIdentifier();
    const std::vector<std::string> before = storeRows();

    const BackupRestore::Result wrong =
        restore(QStringLiteral("0f0f0f0f-0000-4000-8000-00000000abcd"));
    EXPECT_EQ(wrong.failure, BackupRestore::Failure::NoBackup);
    EXPECT_EQ(wrong.message, QStringLiteral("这个恢复码没有备份"));

    // A closed port: the server stopped.
    server.reset();
    const BackupRestore::Result unreachable = restore(own);
    EXPECT_EQ(unreachable.failure, BackupRestore::Failure::Unreachable);
    EXPECT_EQ(unreachable.message, QStringLiteral("连不上备份服务"));

    EXPECT_EQ(platform::Device::uniqueIdentifier(), own);
    EXPECT_EQ(storeRows(), before);
    // No temporary file is left behind in the data folder.
    EXPECT_EQ(QDir(dataFolder->path()).entryList({QStringLiteral("restore-*")}, QDir::Files),
              QStringList());
}

TEST_P(RestoreTest, TenThousandRecordsComeBackInPages) {
    startServer();
    constexpr int kRecords = 10000;
    for (int batch = 0; batch < kRecords / 1000; ++batch) {
        Json deals = Json::array();
        for (int i = 0; i < 1000; ++i) {
            deals.push_back(deal(message(batch * 1000 + i).toStdString()));
        }
        ASSERT_TRUE(upload(deals).acceptedByApp());
    }
    const QString code = platform::Device::uniqueIdentifier();
    moveToNewDevice();

    int progressCalls = 0;
    BackupRestore restore;
    QObject::connect(&restore, &BackupRestore::progressed, [&](int) { ++progressCalls; });
    restore.start(code);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return restore.isFinished(); }, std::chrono::seconds(120)));
    ASSERT_EQ(restore.result().failure, BackupRestore::Failure::None);
    EXPECT_EQ(restore.result().added, kRecords);
    EXPECT_EQ(progressCalls, kRecords / BackupRestore::kPageSize);
    EXPECT_EQ(TuanData::getTuanDataList().size(), kRecords);
    EXPECT_TRUE(TuanData::getUnsynchronizedList().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, RestoreTest, testing::ValuesIn(kEngines), engineName);

}  // namespace
