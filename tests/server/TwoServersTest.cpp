// Two vidi-server processes on one PostgreSQL database: concurrent uploads of overlapping
// deals to both lose nothing and double nothing, and a restore from either returns all.

#include <map>
#include <set>

#include "AppFixture.h"
#include "ServerProcess.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "service/AddressRequestGenerater.h"
#include "store/BackupRestore.h"
#include "store/SingletonMOContext.h"
#include "support/EventLoopWait.h"
#include "util/GeneralTool.h"

namespace {

using Json = nlohmann::ordered_json;

class TwoServersTest : public AppFixture {
protected:
    // Starts one upload of deals [first, first + count) to the server at base; its answer
    // lands in *answer.
    void startUpload(const QString& base, int first, int count, QByteArray* answer) {
        Json deals = Json::array();
        for (int i = first; i < first + count; ++i) deals.push_back(deal(message(i).toStdString()));
        pointAppAt(base);
        const QNetworkRequest request = AddressRequestGenerater::getAddRecordRequest();
        auto* handler = new ConnectionHandler(&manager);
        platform::NotificationCenter::defaultCenter().addObserver(
            this, ConnectionHandler::kFinishLoading, handler,
            [this, answer](const platform::Notification& n) {
                *answer = n.userInfo.value(ConnectionHandler::kReceivedData).toByteArray();
                ++ended;
            });
        platform::NotificationCenter::defaultCenter().addObserver(
            this, ConnectionHandler::kFailLoading, handler,
            [this](const platform::Notification&) { ++ended; });
        handler->performUploadConnection(request, *GeneralTool::convertObjectToJsonData(deals));
    }

    int ended = 0;
};

TEST_P(TwoServersTest, ShareTheBackupsOfOneDatabase) {
    if (engine() != DatabaseLocation::Engine::PostgreSQL) {
        GTEST_SKIP() << "several servers share a PostgreSQL database";
    }
    ServerProcess first;
    ServerProcess second;
    for (ServerProcess* server : {&first, &second}) {
        ASSERT_TRUE(server->start({"--port", "0", "--db", database->location()}))
            << server->logLines().join(u'\n').toStdString();
    }
    const QString firstBase = QStringLiteral("http://127.0.0.1:%1").arg(first.port());
    const QString secondBase = QStringLiteral("http://127.0.0.1:%1").arg(second.port());

    // Deals 0-199 to the first and 100-299 to the second, in batches of 50, all at once:
    // the texts 100-199 reach both servers at about the same moment.
    std::vector<QByteArray> answers(8);
    for (int batch = 0; batch < 4; ++batch) {
        startUpload(firstBase, batch * 50, 50, &answers[2 * batch]);
        startUpload(secondBase, 100 + batch * 50, 50, &answers[2 * batch + 1]);
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return ended == 8; }, std::chrono::seconds(60)));
    platform::NotificationCenter::defaultCenter().removeObserver(this);

    std::map<int, std::set<std::string>> idsOfDeal;  // the ids each deal was given
    for (int batch = 0; batch < 4; ++batch) {
        for (int side = 0; side < 2; ++side) {
            const Json answer =
                Json::parse(answers[2 * batch + side].toStdString(), nullptr, false);
            ASSERT_EQ(answer.value("result", ""), "ok") << answers[2 * batch + side].toStdString();
            const int firstDeal = side * 100 + batch * 50;
            for (int i = 0; i < 50; ++i) {
                idsOfDeal[firstDeal + i].insert(answer["ids"][i]["id"].get<std::string>());
            }
        }
    }
    ASSERT_EQ(idsOfDeal.size(), 300u);
    for (const auto& [index, ids] : idsOfDeal) EXPECT_EQ(ids.size(), 1u) << "deal " << index;
    EXPECT_EQ(database->deals().size(), 300u);
    EXPECT_EQ(database->devices().size(), 1u);

    // A new device restores the whole backup from either server.
    const QString code = platform::Device::uniqueIdentifier();
    for (const QString& base : {firstBase, secondBase}) {
        SCOPED_TRACE(base.toStdString());
        SingletonMOContext::resetSingletonManager();
        becomeAnotherDevice();
        pointAppAt(base);
        BackupRestore restore;
        restore.start(code);
        ASSERT_TRUE(testsupport::waitUntil([&] { return restore.isFinished(); }));
        EXPECT_EQ(restore.result().failure, BackupRestore::Failure::None);
        EXPECT_EQ(restore.result().added, 300);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TwoServersTest, testing::ValuesIn(kEngines), engineName);

}  // namespace
