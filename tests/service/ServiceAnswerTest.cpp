/*
 * Runs real uploads against the loopback fixture and checks which service answers a
 * ConnectionHandlerWithIdentifier hands on as a dictionary. judge() makes the fixture give every
 * request one reply, observes the handler before its upload starts, waits for the single finish
 * notification and converts it. An empty result means the answer was not accepted. The table test
 * covers status codes, the exact spelling of "ok", trailing bytes, invalid UTF-8 and the nesting
 * limit, and the other tests check what an answer writes to the log.
 */
#include "TransferTest.h"
#include "service/ConnectionHandlerWithIdentifier.h"
#include "support/LogCapture.h"
#include "util/GeneralTool.h"
#include "service/GeneralToolNotification.h"

namespace {

using testsupport::FixtureReply;

// The outer object plus depth-1 brackets give a total nesting of depth, so nested(3) is
// {"result":"ok","deep":[[]]}; depth must be at least 1 for both counts to be non-negative.
QByteArray nested(int depth) {
    return R"({"result":"ok","deep":)" + QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']') +
           "}";
}

// Answers travel through a real transfer, then are judged by the envelope rules.
class ServiceAnswerTest : public TransferTest {
protected:
    // Runs one upload whose answer is reply; gives the judged answer.
    std::optional<nlohmann::ordered_json> judge(const FixtureReply& reply) {
        fixture.replyToAll(reply);
        auto* handler = new ConnectionHandlerWithIdentifier;
        handler->setIdentifier(QVariant::fromValue(nlohmann::ordered_json::array()));
        // Observing before the upload starts means no notification can be missed.
        const auto outcome = observe(handler);
        handler->performUploadConnection(AddressRequestGenerater::getAddRecordRequest(), "[]");
        EXPECT_TRUE(waitForEnd(*outcome));
        // A refused answer still ends in one finish, not a fail; refusal shows only in the empty
        // dictionary returned below.
        EXPECT_EQ(outcome->finishes, 1);
        return GeneralTool::convertNotificationToDictionary(outcome->notification);
    }
};

TEST_F(ServiceAnswerTest, OnlyAnObjectWhoseResultIsOkIsHandedOn) {
    struct Case {
        const char* name;
        QByteArray body;
        int status;
        bool accepted;
    };
    // 512 levels pass and 513 are refused, which pins the depth limit between them; the case with
    // status 500 shows that the HTTP status plays no part.
    const Case cases[] = {
        {"only ok", R"({"result":"ok"})", 200, true},
        {"ok with ids", R"({"result":"ok","ids":[{"id":"17"},{"id":"18","sms":"短信"}]})", 200,
         true},
        {"ok under an error status", R"({"result":"ok"})", 500, true},
        {"ok nested 512 deep", nested(512), 200, true},
        {"ok in capitals", R"({"result":"OK"})", 200, false},
        {"result a number", R"({"result":1})", 200, false},
        {"result missing", R"({"ids":[]})", 200, false},
        {"another word", R"({"result":"fine"})", 200, false},
        {"an array", R"([{"result":"ok"}])", 200, false},
        {"not JSON", "<html>busy</html>", 503, false},
        {"ok then garbage", R"({"result":"ok"} x)", 200, false},
        {"invalid UTF-8", "{\"result\":\"ok\",\"sms\":\"\xE4\xB8\"}", 200, false},
        {"nested 513 deep", nested(513), 200, false},
        {"nested 600 deep", nested(600), 200, false},
        {"empty body", "", 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = judge(FixtureReply::answer(c.body, c.status));
        ASSERT_EQ(answer.has_value(), c.accepted);
        if (c.accepted) {
            // Comparing dumps of ordered JSON also checks key order and the non-ASCII text, not
            // only equal content.
            EXPECT_EQ(answer->dump(), nlohmann::ordered_json::parse(c.body.toStdString()).dump());
        }
    }
}

TEST_F(ServiceAnswerTest, OnlyOkObjectGivesThatOneEntry) {
    const auto answer = judge(FixtureReply::answer(R"({"result":"ok"})"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, nlohmann::ordered_json({{"result", "ok"}}));
}

TEST_F(ServiceAnswerTest, AnswerTextIsLoggedAndAnErrorAnswerWarnsWithTheWholeAnswer) {
    testsupport::LogCapture log;
    EXPECT_FALSE(judge(FixtureReply::answer(R"({"result":"err", "errtype":3})")));
    // The raw text is logged as received, space included, while the warning holds the compact
    // re-serialised form.
    EXPECT_TRUE(log.hasLine(R"({"result":"err", "errtype":3})"));
    EXPECT_TRUE(
        log.hasLine("WARNING: The responese is with error: \n"
                    R"({"result":"err","errtype":3})"));
}

TEST_F(ServiceAnswerTest, AnswerThatIsNotUtf8IsLoggedAsNull) {
    testsupport::LogCapture log;
    // Bytes that are not UTF-8 appear in the log as (null).
    EXPECT_FALSE(judge(FixtureReply::answer("\xFF\xFE{}")));
    EXPECT_TRUE(log.hasLine("(null)"));
}

TEST_F(ServiceAnswerTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    const testsupport::LogCapture quiet;  // the answer text is long
    EXPECT_FALSE(judge(FixtureReply::answer(nested(100000))));
    // This body never closes, so the refusal cannot depend on reaching the end of the text.
    EXPECT_FALSE(judge(FixtureReply::answer(QByteArray(100000, '{'))));
}

}  // namespace
