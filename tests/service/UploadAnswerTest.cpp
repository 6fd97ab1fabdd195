// The service's answers read without a transfer: the frame every answer shares, and what an
// upload's answer says (verdict, and the values for each deal sent).

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "service/AnswerEnvelope.h"
#include "service/UploadAnswer.h"

namespace {

using Json = nlohmann::ordered_json;
using Verdict = UploadAnswer::Verdict;

// Same shape as in the transfer tests, but the brackets are the ids value; nested(600) has 600
// levels counting the outer object.
QByteArray nested(int depth) {
    return R"({"result":"ok","ids":)" + QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']') +
           "}";
}

// Only a top-level object whose result is exactly the lowercase string "ok" or "err" is an answer;
// everything else is unreadable, including a trailing NUL after valid JSON and invalid UTF-8
// inside a string.
TEST(AnswerEnvelopeTest, OnlyAnObjectWhoseResultIsOkOrErrIsAnAnswer) {
    using Result = AnswerEnvelope::Result;
    const struct {
        const char* name;
        QByteArray bytes;
        Result result;
    } cases[] = {
        {"ok", R"({"result":"ok","x":1})", Result::kOk},
        {"error", R"({"result":"err","errtype":2})", Result::kError},
        {"error without errtype", R"({"result":"err"})", Result::kError},
        {"empty", "", Result::kUnreadable},
        {"not JSON", "<html>", Result::kUnreadable},
        {"trailing bytes", R"({"result":"ok"} x)", Result::kUnreadable},
        {"an array", R"([{"result":"ok"}])", Result::kUnreadable},
        {"no result", R"({"ids":[]})", Result::kUnreadable},
        {"result a number", R"({"result":1})", Result::kUnreadable},
        {"result in capitals", R"({"result":"OK"})", Result::kUnreadable},
        {"not UTF-8", "{\"result\":\"ok\",\"m\":\"\xff\"}", Result::kUnreadable},
        {"NUL byte", QByteArray("{\"result\":\"ok\"}\0", 16), Result::kUnreadable},
        {"nested too deep", nested(600), Result::kUnreadable},
    };
    for (const auto& c : cases) {
        const AnswerEnvelope envelope = AnswerEnvelope::decode(c.bytes);
        EXPECT_EQ(envelope.result, c.result) << c.name;
        // An unreadable answer keeps no object at all, not a partial one.
        if (c.result == Result::kUnreadable) {
            EXPECT_TRUE(envelope.object.is_null()) << c.name;
        }
    }
    // A readable answer keeps the whole object, other keys included.
    EXPECT_EQ(AnswerEnvelope::decode(R"({"result":"ok","x":1})").object,
              Json::parse(R"({"result":"ok","x":1})"));
}

// Any "ok" object is acknowledged; status 413, or errtype exactly 3, 4, 5 or 6, is refused;
// everything else fails. errtype must be that integer: "3", 3.5 and 4294967299, which is 2^32 + 3,
// all fail. ids come only when they form an array with exactly sent entries, and an entry that is
// not an object becomes null.
TEST(UploadAnswerTest, VerdictAndIdsOfEachAnswer) {
    const struct {
        const char* name;
        int status;
        QByteArray bytes;
        std::size_t sent;
        Verdict verdict;
        const char* ids;  // the expected entries as a JSON array; null: no ids
    } cases[] = {
        {"acknowledged", 200, R"({"result":"ok","ids":[{"id":"7"},{"id":"8","memo":"m"}]})", 2,
         Verdict::kAcknowledged, R"([{"id":"7"},{"id":"8","memo":"m"}])"},
        {"an entry that is no object acknowledges nothing", 200,
         R"({"result":"ok","ids":[{"id":"7"},"8",null,[]]})", 4, Verdict::kAcknowledged,
         R"([{"id":"7"},null,null,null])"},
        {"empty upload", 200, R"({"result":"ok","ids":[]})", 0, Verdict::kAcknowledged, "[]"},
        {"too few ids", 200, R"({"result":"ok","ids":[{"id":"7"}]})", 2, Verdict::kAcknowledged,
         nullptr},
        {"too many ids", 200, R"({"result":"ok","ids":[{"id":"7"},{"id":"8"}]})", 1,
         Verdict::kAcknowledged, nullptr},
        {"no ids", 200, R"({"result":"ok"})", 1, Verdict::kAcknowledged, nullptr},
        {"ids not an array", 200, R"({"result":"ok","ids":{"0":{"id":"7"}}})", 1,
         Verdict::kAcknowledged, nullptr},
        {"too large (HTTP)", 413, "<html>too large</html>", 1, Verdict::kRefused, nullptr},
        {"too large", 200, R"({"result":"err","errtype":3})", 1, Verdict::kRefused, nullptr},
        {"not JSON", 200, R"({"result":"err","errtype":4})", 1, Verdict::kRefused, nullptr},
        {"not an array", 200, R"({"result":"err","errtype":5})", 1, Verdict::kRefused, nullptr},
        {"a bad deal", 200, R"({"result":"err","errtype":6})", 1, Verdict::kRefused, nullptr},
        {"another error", 200, R"({"result":"err","errtype":2})", 1, Verdict::kFailed, nullptr},
        {"error without errtype", 200, R"({"result":"err"})", 1, Verdict::kFailed, nullptr},
        {"errtype a text", 200, R"({"result":"err","errtype":"3"})", 1, Verdict::kFailed, nullptr},
        {"errtype a fraction", 200, R"({"result":"err","errtype":3.5})", 1, Verdict::kFailed,
         nullptr},
        {"errtype that wraps to 3 in 32 bits", 200, R"({"result":"err","errtype":4294967299})", 1,
         Verdict::kFailed, nullptr},
        {"server failure page", 502, "<html>bad gateway</html>", 1, Verdict::kFailed, nullptr},
        {"bad JSON", 200, R"({"result":"ok","ids":[)", 1, Verdict::kFailed, nullptr},
        {"result a number", 200, R"({"result":1,"ids":[{"id":"7"}]})", 1, Verdict::kFailed,
         nullptr},
        {"nothing", 200, "", 1, Verdict::kFailed, nullptr},
        {"nested too deep", 200, nested(600), 1, Verdict::kFailed, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UploadAnswer answer = UploadAnswer::decode(c.status, c.bytes, c.sent);
        EXPECT_EQ(answer.verdict, c.verdict);
        // ASSERT stops the case before *answer.ids is read when ids are absent.
        ASSERT_EQ(answer.ids.has_value(), c.ids != nullptr);
        if (c.ids) {
            // Converting the list to JSON lets a null entry compare equal to the null in the
            // expected text.
            EXPECT_EQ(Json(*answer.ids), Json::parse(c.ids));
        }
    }
}

// 100000 entries in one answer check that nothing limits the answer's length; a comma before every
// entry but the first keeps the array valid.
TEST(UploadAnswerTest, AHugeAnswerIsReadWhole) {
    constexpr int kDeals = 100000;
    QByteArray bytes = R"({"result":"ok","ids":[)";
    for (int i = 0; i < kDeals; ++i) {
        if (i > 0) bytes += ',';
        bytes += R"({"id":")" + QByteArray::number(i) + R"("})";
    }
    bytes += "]}";
    const UploadAnswer answer = UploadAnswer::decode(200, bytes, kDeals);
    EXPECT_EQ(answer.verdict, Verdict::kAcknowledged);
    ASSERT_TRUE(answer.ids);
    ASSERT_EQ(answer.ids->size(), std::size_t(kDeals));
    // The last entry is {"id":"99999"}, that is kDeals - 1.
    EXPECT_EQ(answer.ids->back(), Json({{"id", std::to_string(kDeals - 1)}}));
    // The same bytes with one more deal sent give no ids, since the count must match exactly.
    EXPECT_FALSE(UploadAnswer::decode(200, bytes, kDeals + 1).ids);
}

}  // namespace
