// The four actions as the app sends them, through its own request builders and transfers.

#include <QRegularExpression>
#include <QSysInfo>

#include "ServerFixture.h"
#include "platform/Device.h"
#include "service/AddressRequestGenerater.h"
#include "support/EventLoopWait.h"
#include "support/LogCapture.h"
#include "util/GeneralTool.h"

namespace {

using Json = nlohmann::ordered_json;

class ProtocolTest : public ServerFixture {
protected:
    // The ids of an "ok" upload answer, in order.
    static std::vector<std::string> idsOf(const Reply& reply) {
        std::vector<std::string> ids;
        for (const Json& entry : reply.json().value("ids", Json::array())) {
            ids.push_back(entry.at("id").get<std::string>());
        }
        return ids;
    }

    std::vector<std::string> uploadAndAccept(const Json& deals) {
        const Reply reply = upload(deals);
        EXPECT_TRUE(reply.acceptedByApp()) << reply.bytes.toStdString();
        return idsOf(reply);
    }

    Reply markUsed(const std::string& id, int state = 10000) {
        return perform(
            AddressRequestGenerater::getMarkUsedRequest(QString::fromStdString(id), state));
    }

    Reply changeState(const std::string& id, int state) {
        return perform(
            AddressRequestGenerater::getChanageStateRequest(QString::fromStdString(id), state));
    }

    // The stored deal with this id.
    QVariantMap storedDeal(const std::string& id) {
        for (const QVariantMap& row : database->deals()) {
            if (row.value("id").toString().toStdString() == id) return row;
        }
        ADD_FAILURE() << "no deal " << id;
        return {};
    }
};

TEST_P(ProtocolTest, ActivationAnswersTheSettingsAndRecordsTheDevice) {
    ServiceSettings settings;
    settings.latestVersion = QStringLiteral("iphone-1.1.0");
    settings.updateUrl = QStringLiteral("http://example.org/vidi?x=1&y=2");
    settings.mustUpdate = true;
    settings.updateInfo = QStringLiteral("修复了一些问题");
    startServer(settings);

    // The push token as the app formats it: hexadecimal groups, blanks encoded.
    const Reply reply = perform(AddressRequestGenerater::getActiveApplicationRequest(
        GeneralTool::encodeAsURIComponent(QStringLiteral("1a2b3c4d 5e6f7a8b"))));
    ASSERT_TRUE(reply.acceptedByApp()) << reply.bytes.toStdString();
    EXPECT_EQ(reply.json(), Json::parse(R"({"result":"ok","latestver":"iphone-1.1.0",
        "updateurl":"http://example.org/vidi?x=1&y=2","mustupdate":"1",
        "updateinfo":"修复了一些问题"})"));

    const std::vector<QVariantMap> devices = database->devices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].value("sn").toString(), platform::Device::uniqueIdentifier());
    EXPECT_EQ(devices[0].value("pnid").toString(), QStringLiteral("1a2b3c4d 5e6f7a8b"));
    EXPECT_EQ(devices[0].value("ver").toString(), QStringLiteral("iphone-1.0.2"));
    EXPECT_EQ(devices[0].value("os").toString(), QSysInfo::productVersion());
    EXPECT_EQ(devices[0].value("src").toString(), QStringLiteral("mivora_dl"));

    // Without a push token (registration failed) the device is still the same one.
    ASSERT_TRUE(perform(AddressRequestGenerater::getActiveApplicationRequest({})).acceptedByApp());
    ASSERT_EQ(database->devices().size(), 1u);
    EXPECT_TRUE(database->devices()[0].value("pnid").isNull());
}

TEST_P(ProtocolTest, DefaultActivationOffersNoUpdate) {
    startServer();
    const Reply reply = perform(AddressRequestGenerater::getActiveApplicationRequest({}));
    ASSERT_TRUE(reply.acceptedByApp());
    EXPECT_EQ(reply.json()["latestver"], AddressRequestGenerater::getAppVersion().toStdString());
    EXPECT_EQ(reply.json()["mustupdate"], "0");
}

TEST_P(ProtocolTest, UploadGivesOneTextIdPerDealInOrderAndStoresTheFields) {
    startServer();
    Json used = deal("【美团网】券号1111111111，有效期至2012年6月30日");
    used["usetime"] = 1337479200;
    const Json deals = Json::array({deal("【美团网】券号2222222222"), {{"sms", "只有短信"}}, used});
    const Reply reply = upload(deals);
    ASSERT_TRUE(reply.acceptedByApp()) << reply.bytes.toStdString();
    const Json ids = reply.json()["ids"];
    ASSERT_TRUE(ids.is_array());
    ASSERT_EQ(ids.size(), 3u);
    for (const Json& entry : ids) {
        // Only "id", a text: the app copies every known key of the entry into its deal.
        ASSERT_EQ(entry.size(), 1u);
        ASSERT_TRUE(entry["id"].is_string());
    }

    const QVariantMap first = storedDeal(ids[0]["id"]);
    EXPECT_EQ(first.value("sms").toString(), QStringLiteral("【美团网】券号2222222222"));
    EXPECT_EQ(first.value("valid").toLongLong(), 0);
    EXPECT_FALSE(first.value("valid").isNull());
    EXPECT_EQ(first.value("expire").toLongLong(), 1341071999);
    EXPECT_EQ(first.value("memo").toString(), QStringLiteral("备注："));
    EXPECT_EQ(first.value("storename").toString(), QStringLiteral("美团网"));
    EXPECT_TRUE(first.value("usetime").isNull());
    EXPECT_EQ(first.value("state").toInt(), 100);

    const QVariantMap bare = storedDeal(ids[1]["id"]);
    for (const char* column : {"valid", "expire", "memo", "storename", "usetime"}) {
        EXPECT_TRUE(bare.value(column).isNull()) << column;
    }
    const QVariantMap third = storedDeal(ids[2]["id"]);
    EXPECT_EQ(third.value("usetime").toLongLong(), 1337479200);
    EXPECT_EQ(third.value("state").toInt(), 10000);

    // The device came with its first upload; no activation is needed first.
    ASSERT_EQ(database->devices().size(), 1u);
    EXPECT_EQ(database->devices()[0].value("sn").toString(), platform::Device::uniqueIdentifier());
}

TEST_P(ProtocolTest, AnEmptyUploadIsAnsweredWithNoIds) {
    startServer();
    const Reply reply = upload(Json::array());
    ASSERT_TRUE(reply.acceptedByApp());
    EXPECT_EQ(reply.json(), Json::parse(R"({"result":"ok","ids":[]})"));
    EXPECT_TRUE(database->deals().empty());
}

TEST_P(ProtocolTest, UploadingADealAgainUpdatesItAndKeepsItsId) {
    startServer();
    const std::vector<std::string> first = uploadAndAccept(Json::array({deal("甲券 1234567")}));
    ASSERT_EQ(first.size(), 1u);

    // Changed while unsynchronised: a memo, marked used; uploaded with a new deal.
    Json changed = deal("甲券 1234567");
    changed["memo"] = "备注：送给妈妈";
    changed["usetime"] = 1337479200;
    const std::vector<std::string> second =
        uploadAndAccept(Json::array({deal("乙券 7654321"), changed}));
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1], first[0]);
    EXPECT_NE(second[0], first[0]);
    ASSERT_EQ(database->deals().size(), 2u);
    QVariantMap stored = storedDeal(first[0]);
    EXPECT_EQ(stored.value("memo").toString(), QStringLiteral("备注：送给妈妈"));
    EXPECT_EQ(stored.value("state").toInt(), 10000);

    // Marked not used again: no "usetime", the deal is active again; the id still holds.
    EXPECT_EQ(uploadAndAccept(Json::array({deal("甲券 1234567")})), first);
    stored = storedDeal(first[0]);
    EXPECT_EQ(stored.value("state").toInt(), 100);
    EXPECT_TRUE(stored.value("usetime").isNull());

    // The same deal twice in one upload is one record with one id.
    const std::vector<std::string> twice =
        uploadAndAccept(Json::array({deal("丙券 5555555"), deal("丙券 5555555")}));
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_EQ(twice[0], twice[1]);
    EXPECT_EQ(database->deals().size(), 3u);
}

TEST_P(ProtocolTest, MarkUsedAndStateChangesReachTheRecord) {
    startServer();
    const std::string id = uploadAndAccept(Json::array({deal("丁券 2468024")})).at(0);

    ASSERT_TRUE(markUsed(id).acceptedByApp());
    QVariantMap stored = storedDeal(id);
    EXPECT_EQ(stored.value("state").toInt(), 10000);
    EXPECT_FALSE(stored.value("usetime").isNull());
    const qlonglong usedAt = stored.value("usetime").toLongLong();

    struct Step {
        int state;
        bool usetimeKept;  // else cleared
    };
    // Cancelling the reminder or deleting keeps the use time; "not used" (100) clears it.
    for (const Step step : {Step{1000, true}, Step{20000, true}, Step{100, false},
                            Step{1500, false}, Step{10000, true}}) {
        SCOPED_TRACE(step.state);
        ASSERT_TRUE(changeState(id, step.state).acceptedByApp());
        stored = storedDeal(id);
        EXPECT_EQ(stored.value("state").toInt(), step.state);
        if (step.usetimeKept) {
            EXPECT_FALSE(stored.value("usetime").isNull());
        } else {
            EXPECT_TRUE(stored.value("usetime").isNull());
        }
    }
    EXPECT_GE(storedDeal(id).value("usetime").toLongLong(), usedAt);

    // usesms also takes "not used".
    ASSERT_TRUE(markUsed(id, 100).acceptedByApp());
    EXPECT_EQ(storedDeal(id).value("state").toInt(), 100);
    // The same state again is still "ok".
    EXPECT_TRUE(changeState(id, 100).acceptedByApp());
}

TEST_P(ProtocolTest, AnotherDevicesRecordIsNeitherFoundNorChanged) {
    startServer();
    const std::string id = uploadAndAccept(Json::array({deal("戊券 1357913")})).at(0);
    const QStringList before = database->snapshot();

    becomeAnotherDevice();
    for (const Reply& reply : {markUsed(id), changeState(id, 20000), changeState(id, 100)}) {
        EXPECT_FALSE(reply.acceptedByApp());
        EXPECT_EQ(reply.json(), Json::parse(R"({"result":"err","errtype":7})"));
    }
    EXPECT_EQ(database->snapshot(), before);

    // The same message on the other device is that device's own record.
    const std::vector<std::string> own = uploadAndAccept(Json::array({deal("戊券 1357913")}));
    ASSERT_EQ(own.size(), 1u);
    EXPECT_NE(own[0], id);
    EXPECT_EQ(database->deals().size(), 2u);
    EXPECT_EQ(database->devices().size(), 2u);
}

TEST_P(ProtocolTest, EachRequestIsLoggedOnOneLineWithoutTheMessage) {
    startServer();
    testsupport::LogCapture log;
    const std::string id = uploadAndAccept(Json::array({deal("秘密券 9999999")})).at(0);
    ASSERT_TRUE(markUsed(id).acceptedByApp());
    becomeAnotherDevice();
    ASSERT_FALSE(changeState(id, 1000).acceptedByApp());

    // The app logs in the same process; the server's lines start with the time in UTC.
    const QRegularExpression serverLine(QStringLiteral(
        R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (GET|POST) \S+ sn=\S+ \d{3} (ok|err \d+) \d+\.\d\d ms$)"));
    std::vector<std::string> lines;
    for (const std::string& line : log.lines()) {
        if (serverLine.match(QString::fromStdString(line)).hasMatch()) lines.push_back(line);
        EXPECT_EQ(line.find("秘密券"), std::string::npos) << line;
        EXPECT_EQ(line.find(platform::Device::uniqueIdentifier().toStdString()), std::string::npos)
            << line;
    }
    const std::string sn = platform::Device::uniqueIdentifier().toStdString();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find(" POST addsms sn="), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(" 200 ok "), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" GET usesms sn="), std::string::npos) << lines[1];
    // The device by its tag: its sn is the key to its backup.
    const std::string tag = VidiServer::deviceTag(QString::fromStdString(sn)).toStdString();
    EXPECT_NE(lines[2].find(" GET modstate sn=" + tag + " 400 err 7 "), std::string::npos)
        << lines[2];
}

TEST_P(ProtocolTest, AStorageFailureIsAnErrorAndLeavesNothingHalfDone) {
    startServer();
    ASSERT_TRUE(database->exec(QStringLiteral("DROP TABLE deals")));
    testsupport::LogCapture log;
    const Reply reply = upload(Json::array({deal("癸券 3141592")}));
    // The database's reason is logged, but not the statement with the values in it.
    EXPECT_TRUE(log.hasLineStartingWith("20"));
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("癸券"), std::string::npos) << line;
    }
    EXPECT_FALSE(reply.acceptedByApp());
    EXPECT_EQ(reply.json(), Json::parse(R"({"result":"err","errtype":9})"));
    // The device this upload would have made went with the rest of its transaction.
    EXPECT_TRUE(database->devices().empty());
}

TEST_P(ProtocolTest, AfterTheDatabaseConnectionIsCutTheServerConnectsAgain) {
    if (engine() == DatabaseLocation::Engine::SQLite) {
        GTEST_SKIP() << "an SQLite file has no connection to lose";
    }
    startServer();
    ASSERT_TRUE(database->exec(
        QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                       "WHERE datname = current_database() AND pid <> pg_backend_pid()")));
    testsupport::spinEventLoop(std::chrono::milliseconds(300));

    // Each writer notices its cut connection when it begins its next group, before any of
    // the group is done, and connects again: the requests are served.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(upload(Json::array({deal("子券 " + std::to_string(i))})).acceptedByApp());
    }
    EXPECT_EQ(database->deals().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Engines, ProtocolTest, testing::ValuesIn(kEngines), engineName);

}  // namespace
