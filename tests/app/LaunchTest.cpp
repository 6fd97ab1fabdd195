// The launch: the deal list at the root titled "vidi", push registration of every type,
// and the reload and upload that follow right after start.
#include "DealScreenFixture.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/LaunchChecks.h"
#include "app/MivoraManagerAppDelegate.h"
#include "platform/PushRegistry.h"
#include "store/DealDictionary.h"
#include "ui/list/MailViewController.h"

namespace {

using testsupport::FixtureReply;

class LaunchTest : public DealScreenFixture {};

TEST_F(LaunchTest, TheDealListIsTheFirstScreen) {
    // Parsed and stored as the import screen stores it and not yet uploaded, so the launch has one
    // deal to send.
    ASSERT_TRUE(TuanData::addTuanData(makeDealDictionary(
        ParserSMS::parse(kMeituan.toUtf8().constData()), kMeituan, QStringLiteral("备注："))));
    fixture.replyToAll(FixtureReply::answer(R"({"result":"ok"})"));

    MivoraManagerAppDelegate delegate;
    EXPECT_TRUE(delegate.didFinishLaunchingWithOptions());

    ASSERT_NE(delegate.latest(), nullptr);
    ASSERT_NE(delegate.window(), nullptr);
    EXPECT_TRUE(delegate.window()->isVisible());
    EXPECT_EQ(delegate.window()->width(), 320);
    EXPECT_EQ(delegate.latest()->viewControllers().size(), 1);
    auto* list = qobject_cast<MailViewController*>(delegate.latest()->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), QStringLiteral("vidi"));
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->mailArray().size(), 1);
    // The launch registers seven push types; adding or dropping one there changes this count.
    EXPECT_EQ(platform::PushRegistry::registeredTypes(), 7);
    EXPECT_TRUE(logLines.contains(QStringLiteral("Registering for push notifications...")));

    // The unsent deal goes out right after start, without waiting for the push answer.
    ASSERT_TRUE(waitForRequests(1));
    bool uploaded = false;
    // Every recorded request is scanned, since the upload need not be the first one the fixture
    // saw.
    for (const auto& request : fixture.requests())
        uploaded |= request.target.startsWith("/fvandel.php?ac=addsms");
    EXPECT_TRUE(uploaded);
}

// Both cases expect openStoreOrAlert to return false and show one alert, titled for the case, with
// the store path as its message. Pressing Exit must run the close callback once, and every byte of
// the file must stay as it was.
TEST_F(LaunchTest, AStoreThatCannotBeUsedIsShownInAnAlertAndLeftAsItIs) {
    struct Case {
        const char* name;
        bool damaged;  // else: not SQLite at all
        QString title;
    };
    const Case cases[] = {
        {"damaged", true, QStringLiteral("数据文件已损坏")},
        {"not a store", false, QStringLiteral("无法打开数据文件")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = SingletonMOContext::storePath();
        // Closes the open store so its file can be removed; each case starts with no file.
        SingletonMOContext::resetSingletonManager();
        QFile::remove(path);
        if (c.damaged) {
            // 300 deals of about 900 characters each make the file far larger than the 8 KiB
            // written below, so the overwrite lands inside it.
            for (int i = 0; i < 300; ++i) {
                TuanData* deal = SingletonMOContext::singletonManager().insertNewObject();
                deal->setTuanContent(QStringLiteral("deal %1 ").arg(i).repeated(100));
            }
            ASSERT_TRUE(TuanData::saveChangeToDB());
            SingletonMOContext::resetSingletonManager();
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Rounds the middle down to a 4096-byte boundary: a 1,000,000-byte file gives 500000 /
        // 4096 = 122, so offset 499712. In the not-a-store case the file is new and empty, so the
        // write starts at 0 and the file holds only 0xA5 bytes.
        file.seek(file.size() / 2 / 4096 * 4096);
        file.write(QByteArray(8 * 1024, char(0xA5)));
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Kept to show afterwards that the failed open wrote nothing.
        const QByteArray before = file.readAll();
        file.close();

        int closed = 0;
        EXPECT_FALSE(launch::openStoreOrAlert([&closed] { ++closed; }));
        const QList<platform::Alert*> alerts = platform::Alert::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts[0]->title(), c.title);
        EXPECT_EQ(alerts[0]->message(), path);
        EXPECT_TRUE(alerts[0]->pressButtonWithTitle(QStringLiteral("退出")));
        EXPECT_TRUE(testsupport::waitUntil([&] { return closed == 1; }));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
        // Waits for the pressed alert to go, since the next case asserts exactly one visible
        // alert.
        testsupport::waitUntil([] { return platform::Alert::visibleAlerts().isEmpty(); });
    }
}

TEST_F(LaunchTest, OneVidiAtATimeUsesADataFolder) {
    QString holder;
    std::unique_ptr<QLockFile> first = launch::lockDataFolder(dataDir.path(), &holder);
    ASSERT_NE(first, nullptr);
    const QFileInfo lockFile(QDir(dataDir.path()).filePath(QStringLiteral("vidi.lock")));
    // In Qt's permission flags 0x0070 holds the group bits and 0x0007 the others bits.
    EXPECT_EQ(lockFile.permissions() & 0x0077, QFileDevice::Permissions());  // no group, others
    EXPECT_EQ(launch::lockDataFolder(dataDir.path(), &holder), nullptr);
    // The lock is held within this process, so the holder text names its pid.
    EXPECT_EQ(holder, QStringLiteral("process %1").arg(QCoreApplication::applicationPid()));
    first.reset();
    EXPECT_NE(launch::lockDataFolder(dataDir.path(), &holder), nullptr);
}

}  // namespace
