// A restore against answers the service should not give: each ends the restore with its
// reason and changes nothing.

#include "SyncFixture.h"
#include "store/BackupRestore.h"

namespace {

using testsupport::FixtureReply;
using Failure = BackupRestore::Failure;

class RestoreAnswerTest : public SyncFixture {};

TEST_F(RestoreAnswerTest, AnAnswerThatIsNotAPageEndsTheRestoreWithItsReason) {
    // One local deal; after every refused restore it must still be the only record.
    addDeal(QStringLiteral("本机的团购 券号 1"), kNow);
    const struct {
        const char* name;
        QByteArray body;
        Failure failure;
        QString message;
    } cases[] = {
        {"an error", R"({"result":"err","errtype":2})", Failure::Refused,
         QStringLiteral("备份服务拒绝了恢复")},
        {"not JSON", "<html>", Failure::BadAnswer, QStringLiteral("备份服务的回答无法读取")},
        {"result a number", R"({"result":1})", Failure::BadAnswer,
         QStringLiteral("备份服务的回答无法读取")},
        {"a page without records", R"({"result":"ok"})", Failure::BadAnswer,
         QStringLiteral("备份服务的回答无法读取")},
        {"no backup", R"({"result":"ok","records":[]})", Failure::NoBackup,
         QStringLiteral("这个恢复码没有备份")},
    };
    // Each case answers every request with the same canned body and uses a fresh BackupRestore, so
    // no state carries over between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixture.replyToAll(FixtureReply::answer(c.body));
        BackupRestore restore;
        restore.start(QStringLiteral("0f0f0f0f00004000800000000000abcd"));
        // Each answer must bring the restore to an end, with its failure kind and the message
        // shown for it.
        ASSERT_TRUE(testsupport::waitUntil([&] { return restore.isFinished(); }));
        EXPECT_EQ(restore.result().failure, c.failure);
        EXPECT_EQ(restore.result().message.toStdString(), c.message.toStdString());
        EXPECT_EQ(TuanData::getTuanDataList().size(), 1);
    }
}

}  // namespace
