// Reading a page of backed-up records from the answer's bytes.

#include <gtest/gtest.h>

#include "service/RecordPage.h"

namespace {

// Decodes one page holding a full record and a sparse one, then an empty last page; decode returns
// nullopt when it refuses the bytes.
TEST(RecordPageTest, ReadsRecordsWithTheirFieldsAndTheNextMarker) {
    // The second record has a null valid and an unknown extra key; neither makes decode refuse the
    // page.
    const std::optional<RecordPage> page = RecordPage::decode(R"({"result":"ok","records":[
        {"id":"7","sms":"甲券 1234567","valid":0,"expire":1341071999,"memo":"备注：给妈妈",
         "storename":"美团网","usetime":1337479200,"state":10000},
        {"id":"9","sms":"乙券","valid":null,"extra":[1]}],"next":"9"})");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->records.size(), 2u);
    const BackupRecord& full = page->records[0];
    EXPECT_EQ(full.recordId, QStringLiteral("7"));
    EXPECT_EQ(full.sms, QStringLiteral("甲券 1234567"));
    EXPECT_EQ(full.valid, 0);
    EXPECT_EQ(full.expire, 1341071999);
    EXPECT_EQ(full.memo, QStringLiteral("备注：给妈妈"));
    EXPECT_EQ(full.storename, QStringLiteral("美团网"));
    EXPECT_EQ(full.usetime, 1337479200);
    EXPECT_EQ(full.state, 10000);
    // Absent and null are both absent; a record without a state is active.
    const BackupRecord& bare = page->records[1];
    EXPECT_EQ(bare.valid, std::nullopt);
    EXPECT_EQ(bare.expire, std::nullopt);
    EXPECT_EQ(bare.memo, std::nullopt);
    EXPECT_EQ(bare.state, 100);
    // next carries the marker text for the following page.
    EXPECT_EQ(page->next, QStringLiteral("9"));

    const std::optional<RecordPage> last = RecordPage::decode(R"({"result":"ok","records":[]})");
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->records.empty());
    // An empty records array still makes a page, and without next there is no following page.
    EXPECT_EQ(last->next, std::nullopt);
}

// The usetime value is 2^64-1, above the signed 64-bit maximum. The state value is 2^32+100, which
// would read as 100 if cut to 32 bits. Both must be refused rather than wrapped.
TEST(RecordPageTest, RefusesAnythingButAWellFormedOkPage) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"not JSON", "<html>"},
        {"an error", R"({"result":"err","errtype":2})"},
        {"no records", R"({"result":"ok"})"},
        {"records not an array", R"({"result":"ok","records":{}})"},
        {"entry not an object", R"({"result":"ok","records":["甲券"]})"},
        {"id a number", R"({"result":"ok","records":[{"id":7,"sms":"甲券"}]})"},
        {"id not decimal", R"({"result":"ok","records":[{"id":"7a","sms":"甲券"}]})"},
        {"no sms", R"({"result":"ok","records":[{"id":"7"}]})"},
        {"empty sms", R"({"result":"ok","records":[{"id":"7","sms":""}]})"},
        {"expire a text", R"({"result":"ok","records":[{"id":"7","sms":"甲","expire":"1"}]})"},
        {"valid a fraction", R"({"result":"ok","records":[{"id":"7","sms":"甲","valid":1.5}]})"},
        {"usetime past 64 bits",
         R"({"result":"ok","records":[{"id":"7","sms":"甲","usetime":18446744073709551615}]})"},
        {"memo a number", R"({"result":"ok","records":[{"id":"7","sms":"甲","memo":1}]})"},
        {"state a text", R"({"result":"ok","records":[{"id":"7","sms":"甲","state":"100"}]})"},
        {"state past int",
         R"({"result":"ok","records":[{"id":"7","sms":"甲","state":4294967396}]})"},
        {"next a number", R"({"result":"ok","records":[],"next":9})"},
        {"next empty", R"({"result":"ok","records":[],"next":""})"},
    };
    // Each row breaks one rule, such as an id that is not decimal text, an empty sms or an empty
    // next. A single bad record makes decode refuse the whole page.
    for (const auto& c : cases) {
        EXPECT_EQ(RecordPage::decode(c.bytes).has_value(), false) << c.name;
    }
}

}  // namespace
