// Requests the app never sends: each is refused with its documented errtype, and nothing in
// the database changes.

#include "ServerFixture.h"

namespace {

using Json = nlohmann::ordered_json;

// Each test starts the server and uploads two deals first, so the id used by the state-change
// cases names a real record and the database compared by snapshot is not empty.
class BadInputTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        startServer();
        const Reply reply = upload(Json::array({deal("己券 8080808"), deal("庚券 9090909")}));
        ASSERT_TRUE(reply.acceptedByApp());
        // Keeps the id of the first uploaded deal.
        id = QByteArray::fromStdString(reply.json()["ids"][0]["id"].get<std::string>());
    }

    QByteArray id;  // a record of this device
};

// One malformed request: method, target and body, with the errtype and HTTP status the server must
// answer.
struct Case {
    const char* name;
    QByteArray method;
    QByteArray pathAndQuery;
    QByteArray body;
    int errtype;
    int status;
};

TEST_P(BadInputTest, IsRefusedWithItsErrtypeAndChangesNothing) {
    const QByteArray sfx = suffix();
    // Extracts the sn pair from the device suffix, from just after "sn=" up to the next ampersand,
    // so cases can add the device alone without the suffix's other parameters.
    const QByteArray device = "sn=" + sfx.mid(sfx.indexOf("sn=") + 3).split('&').first();
    const QByteArray add = "/fvandel.php?ac=addsms" + sfx;
    // Prefix for a state change of the real record; each case appends the state value and what
    // follows.
    const QByteArray state = "/fvandel.php?ac=modstate&id=" + id + "&state=";
    // The errtypes follow what is wrong: 1 unknown action or path, 2 device sn, 11 method, 4 body
    // that is not parseable JSON or UTF-8, 5 JSON that is not an array, 6 an entry of the wrong
    // shape, 7 record id, 8 state, 10 other parameters. The case with a good entry before a bad
    // one shows a whole upload is refused, not just its bad entry.
    const Case cases[] = {
        {"unknown action", "GET", "/fvandel.php?ac=delsms&id=" + id + sfx, {}, 1, 404},
        {"no action", "GET", "/fvandel.php?" + sfx.mid(1), {}, 1, 404},
        {"action in capitals", "GET", "/fvandel.php?ac=ACTIVE&pnid=" + sfx, {}, 1, 404},
        {"action twice", "GET", "/fvandel.php?ac=active&ac=addsms&pnid=" + sfx, {}, 1, 404},
        {"another path", "GET", "/index.php?ac=active&pnid=" + sfx, {}, 1, 404},
        {"no sn", "GET", "/fvandel.php?ac=active&pnid=&ver=iphone-1.0.2", {}, 2, 400},
        {"empty sn", "GET", state + "100&sn=&ver=iphone-1.0.2", {}, 2, 400},
        {"sn with markup", "GET", state + "100&sn=%3Cscript%3E", {}, 2, 400},
        {"sn with a NUL", "GET", state + "100&sn=ab%00cd", {}, 2, 400},
        {"sn of 129 characters", "GET", state + "100&sn=" + QByteArray(129, 'a'), {}, 2, 400},
        {"sn twice", "GET", state + "100" + sfx + "&sn=another", {}, 2, 400},
        {"upload as GET", "GET", add, {}, 11, 405},
        {"state change as POST", "POST", state + "100" + sfx, "[]", 11, 405},
        {"activation as PUT", "PUT", "/fvandel.php?ac=active&pnid=" + sfx, {}, 11, 405},
        {"empty body", "POST", add, "", 4, 400},
        {"unfinished JSON", "POST", add, R"([{"sms":)", 4, 400},
        {"bytes that are not UTF-8", "POST", add, "[{\"sms\":\"\xE4\xB8\"}]", 4, 400},
        {"something after the array", "POST", add, "[] []", 4, 400},
        {"an object", "POST", add, R"({"sms":"辛券"})", 5, 400},
        {"a text", "POST", add, R"("辛券")", 5, 400},
        {"an entry without sms", "POST", add, R"([{"memo":"备注："}])", 6, 400},
        {"sms a number", "POST", add, R"([{"sms":12345678}])", 6, 400},
        {"sms empty", "POST", add, R"([{"sms":""}])", 6, 400},
        {"sms with a NUL", "POST", add, R"([{"sms":"辛\u0000券"}])", 6, 400},
        {"an entry that is a text", "POST", add, R"(["辛券"])", 6, 400},
        {"valid a text", "POST", add, R"([{"sms":"辛券","valid":"0"}])", 6, 400},
        {"expire a fraction", "POST", add, R"([{"sms":"辛券","expire":1.5}])", 6, 400},
        {"usetime past 64 bits", "POST", add, R"([{"sms":"辛券","usetime":18446744073709551615}])",
         6, 400},
        {"memo a number", "POST", add, R"([{"sms":"辛券","memo":7}])", 6, 400},
        {"storename true", "POST", add, R"([{"sms":"辛券","storename":true}])", 6, 400},
        {"a good entry before a bad one", "POST", add, R"([{"sms":"辛券"},{"sms":null}])", 6, 400},
        {"an id nobody has",
         "GET",
         "/fvandel.php?ac=usesms&id=987654&state=10000" + sfx,
         {},
         7,
         400},
        {"an id that is no number",
         "GET",
         "/fvandel.php?ac=usesms&id=abc&state=10000" + sfx,
         {},
         7,
         400},
        {"id zero", "GET", "/fvandel.php?ac=usesms&id=0&state=10000" + sfx, {}, 7, 400},
        {"a negative id",
         "GET",
         "/fvandel.php?ac=usesms&id=-" + id + "&state=10000" + sfx,
         {},
         7,
         400},
        {"an id of 30 digits",
         "GET",
         "/fvandel.php?ac=usesms&id=" + QByteArray(30, '9') + "&state=10000" + sfx,
         {},
         7,
         400},
        {"an id with SQL",
         "GET",
         "/fvandel.php?ac=usesms&id=" + id + "%20OR%201=1&state=10000" + sfx,
         {},
         7,
         400},
        {"no id", "GET", "/fvandel.php?ac=modstate&state=100" + sfx, {}, 7, 400},
        {"id twice",
         "GET",
         "/fvandel.php?ac=modstate&id=" + id + "&id=" + id + "&state=100" + sfx,
         {},
         7,
         400},
        {"no state", "GET", "/fvandel.php?ac=modstate&id=" + id + sfx, {}, 8, 400},
        {"state not a number", "GET", state + "used" + sfx, {}, 8, 400},
        {"state not one of the five", "GET", state + "12345" + sfx, {}, 8, 400},
        {"state past 32 bits", "GET", state + "99999999999" + sfx, {}, 8, 400},
        {"usesms with a reminder state",
         "GET",
         "/fvandel.php?ac=usesms&id=" + id + "&state=1000" + sfx,
         {},
         8,
         400},
        {"pnid of 600 characters",
         "GET",
         "/fvandel.php?ac=active&pnid=" + QByteArray(600, 'f') + sfx,
         {},
         10,
         400},
        {"ver of 100 characters",
         "GET",
         "/fvandel.php?ac=active&pnid=&" + device + "&ver=" + QByteArray(100, '1'),
         {},
         10,
         400},
        {"os with a line break",
         "GET",
         "/fvandel.php?ac=active&pnid=&" + device + "&os=12%0Aforged",
         {},
         10,
         400},
        {"src twice", "GET", "/fvandel.php?ac=active&pnid=" + sfx + "&src=other", {}, 10, 400},
    };
    // One snapshot serves every case, so a case that changed the database would also make each
    // later comparison fail.
    const QStringList before = database->snapshot();
    for (const Case& c : cases) {
        // All cases share one test, so the trace labels each failure with its case name.
        SCOPED_TRACE(c.name);
        const RawReply reply = raw(c.method, c.pathAndQuery, c.body);
        EXPECT_EQ(reply.status, c.status);
        // The body must be exactly this two-key object, with no other fields.
        EXPECT_EQ(reply.json, Json({{"result", "err"}, {"errtype", c.errtype}}));
        EXPECT_EQ(database->snapshot(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, BadInputTest, testing::ValuesIn(kEngines), engineName);

}  // namespace
