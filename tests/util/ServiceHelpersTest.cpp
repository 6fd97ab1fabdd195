/*
 * Tests GeneralTool's JSON writer and reader on nlohmann ordered_json, percent-encoding both ways,
 * and the system version. Writer and reader return an empty optional when the input cannot be
 * written or read as exactly one well-formed value. The helpers below turn that empty result into
 * printable text and build arrays of a chosen depth, so the 512-level limit can be probed on both
 * sides.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "util/GeneralTool.h"

namespace {

using nlohmann::ordered_json;

// Maps a missing result to "<null>", so a failed conversion shows in the mismatch message instead
// of being dereferenced.
std::string text(const std::optional<QByteArray>& bytes) {
    return bytes ? bytes->toStdString() : std::string("<null>");
}

// The depth counts levels: 1 gives [] and 3 gives [[[]]].
ordered_json nestedArrays(int depth) {
    ordered_json value = ordered_json::array();
    for (int i = 1; i < depth; ++i) value = ordered_json::array({value});
    return value;
}

// --- Writing JSON -----------------------------------------------------------------------

TEST(JsonWriter, IsCompactKeepsKeyOrderAndWritesCharactersAsThemselves) {
    ordered_json deal;
    // DEL, the slash and non-ASCII text must come out unescaped. Only the quotes, the backslash
    // and the tab get escapes.
    deal["sms"] = "【美团】\"双人餐\" a\\b/c\té\x7F";
    deal["valid"] = 1700000000;
    deal["expire"] = 1700150399;
    deal["memo"] = "";
    deal["storename"] = "小肥羊";
    deal["usetime"] = 0;
    // Keys keep insertion order, not sorted order, because the value is ordered_json.
    EXPECT_EQ(text(GeneralTool::convertObjectToJsonData(ordered_json::array({deal}))),
              "[{\"sms\":\"【美团】\\\"双人餐\\\" a\\\\b/c\\té\x7F\",\"valid\":1700000000,"
              "\"expire\":1700150399,\"memo\":\"\",\"storename\":\"小肥羊\",\"usetime\":0}]");
}

TEST(JsonWriter, EscapesEveryControlCharacter) {
    std::string controls;
    for (char c = 1; c < 32; ++c) controls.push_back(c);
    const std::string written =
        text(GeneralTool::convertObjectToJsonData(ordered_json::array({controls})));
    EXPECT_EQ(written,
              "[\"\\u0001\\u0002\\u0003\\u0004\\u0005\\u0006\\u0007\\b\\t\\n\\u000b\\f\\r"
              "\\u000e\\u000f\\u0010\\u0011\\u0012\\u0013\\u0014\\u0015\\u0016\\u0017\\u0018"
              "\\u0019\\u001a\\u001b\\u001c\\u001d\\u001e\\u001f\"]");
}

TEST(JsonWriter, KeepsIntegersExact) {
    const ordered_json numbers = ordered_json::array(
        {9007199254740993LL, -1, std::numeric_limits<std::uint64_t>::max(), 0.5, true, nullptr});
    EXPECT_EQ(text(GeneralTool::convertObjectToJsonData(numbers)),
              "[9007199254740993,-1,18446744073709551615,0.5,true,null]");
}

TEST(JsonWriter, GivesNullForWhatJsonCannotSay) {
    struct Case {
        const char* name;
        ordered_json value;
    };
    // Only an array or object may be written at the top. NaN, infinity, invalid UTF-8 and binary
    // have no JSON text, and more than 512 levels are refused.
    const Case cases[] = {
        {"a text at the top", "text"},
        {"a number at the top", 5},
        {"null", nullptr},
        {"not a number", ordered_json::array({std::numeric_limits<double>::quiet_NaN()})},
        {"infinity", ordered_json{{"x", std::numeric_limits<double>::infinity()}}},
        {"invalid UTF-8", ordered_json::array({std::string("\xE4\xB8")})},
        {"binary", ordered_json::array({ordered_json::binary({1, 2})})},
        {"513 deep", nestedArrays(513)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(GeneralTool::convertObjectToJsonData(c.value)) << c.name;
    }
    EXPECT_TRUE(GeneralTool::convertObjectToJsonData(nestedArrays(512)));
    EXPECT_EQ(text(GeneralTool::convertObjectToJsonData(ordered_json::array())), "[]");
}

// --- Reading JSON -----------------------------------------------------------------------

TEST(JsonReader, KeepsKeyOrderAndExactIntegers) {
    const auto value =
        GeneralTool::convertJsonDataToObject(R"({"z":1,"a":9007199254740993,"m":"中文"})");
    ASSERT_TRUE(value);
    // With ensure_ascii false the Chinese text is written back as itself, so the round trip
    // compares character for character.
    EXPECT_EQ(value->dump(-1, ' ', false), R"({"z":1,"a":9007199254740993,"m":"中文"})");
}

TEST(JsonReader, GivesNullForAnythingButOneWellFormedValue) {
    // Refused: empty or blank input, an unclosed object, two values, trailing commas, single
    // quotes, invalid UTF-8, a NUL even after a complete value, an escaped lone surrogate and bare
    // NaN.
    const QByteArray cases[] = {"",
                                " ",
                                "{",
                                R"({"a":1} {"b":2})",
                                R"({"a":1,})",
                                "[1,]",
                                "{'a':1}",
                                "[\"\xE4\xB8\"]",
                                QByteArray("[1]\0", 4),
                                QByteArray("[1]\0[2", 6),
                                R"(["\ud800"])",
                                "NaN"};
    for (const QByteArray& c : cases) {
        EXPECT_FALSE(GeneralTool::convertJsonDataToObject(c)) << c.toStdString();
    }
}

TEST(JsonReader, AcceptsNestingUpTo512AndNoDeeper) {
    const auto nested = [](int depth, char open, char close) {
        // Depth opening brackets, then as many closing ones: 2 gives "[[]]".
        return QByteArray(depth, open) + QByteArray(depth, close);
    };
    EXPECT_TRUE(GeneralTool::convertJsonDataToObject(nested(512, '[', ']')));
    EXPECT_FALSE(GeneralTool::convertJsonDataToObject(nested(513, '[', ']')));
    EXPECT_FALSE(GeneralTool::convertJsonDataToObject(nested(600, '[', ']')));
    // Input far past the limit, 100000 levels, must be refused, not just the first level over.
    EXPECT_FALSE(GeneralTool::convertJsonDataToObject(nested(100000, '[', ']')));
    QByteArray objects;
    for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
    EXPECT_FALSE(GeneralTool::convertJsonDataToObject(objects + "1" + QByteArray(100000, '}')));
    // Brackets inside texts are not nesting.
    EXPECT_TRUE(GeneralTool::convertJsonDataToObject("[\"" + QByteArray(1000, '[') + "\\\"" +
                                                     QByteArray(1000, '{') + "\"]"));
}

// --- Percent-encoding -------------------------------------------------------------------

TEST(PercentEncoding, EncodesAQueryValue) {
    struct Case {
        const char* given;
        const char* encoded;
    };
    // Letters, digits and -_.!~*'();/?:@=+$, are kept. "&", space and every other character become
    // %XX of their UTF-8 bytes, in uppercase hex.
    const Case cases[] = {
        {"2b1e0f3c 9a8d7e6f 00112233", "2b1e0f3c%209a8d7e6f%2000112233"},
        {"a&b=c", "a%26b=c"},
        {"-_.!~*'();/?:@=+$,", "-_.!~*'();/?:@=+$,"},
        {"AZaz09", "AZaz09"},
        {" \"%<>#{}|\\^[]`", "%20%22%25%3C%3E%23%7B%7D%7C%5C%5E%5B%5D%60"},
        {"中文 团购", "%E4%B8%AD%E6%96%87%20%E5%9B%A2%E8%B4%AD"},
        {"\n\x7F", "%0A%7F"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GeneralTool::encodeAsURIComponent(QString::fromUtf8(c.given)),
                  QString::fromLatin1(c.encoded))
            << "given: " << c.given;
    }
}

TEST(PercentEncoding, DecodesEscapesAsUtf8) {
    struct Case {
        const char* given;
        std::optional<const char*> decoded;
    };
    // Escapes decode in either hex case, and their bytes must form valid UTF-8, or the result is
    // empty. A "+" stays a plus. Malformed escapes such as "%zz" or a trailing "%" stay as
    // written, and "%25E4" decodes only once.
    const Case cases[] = {
        {"%E4%B8%AD%e6%96%87", "中文"},
        {"a%20b+c", "a b+c"},
        {"a%26b=c", "a&b=c"},
        {"100%", "100%"},
        {"%zz%4", "%zz%4"},
        {"%25E4", "%E4"},
        {"%FF", std::nullopt},
        {"%E4%B8", std::nullopt},
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::optional<QString> got =
            GeneralTool::decodeFromURLComponent(QString::fromUtf8(c.given));
        ASSERT_EQ(got.has_value(), c.decoded.has_value()) << "given: " << c.given;
        if (got) {
            EXPECT_EQ(*got, QString::fromUtf8(*c.decoded)) << "given: " << c.given;
        }
    }
}

TEST(PercentEncoding, DecodingUndoesEncoding) {
    // The original holds "%", "&", "=", quotes, spaces and Chinese, so each encoding rule is
    // exercised in the round trip.
    const QString original = QStringLiteral("券号: 1234 & 密码=56%78 \"小肥羊\"");
    EXPECT_EQ(GeneralTool::decodeFromURLComponent(GeneralTool::encodeAsURIComponent(original)),
              original);
}

TEST(SystemVersion, IsTheDevicesVersion) {
    EXPECT_EQ(GeneralTool::getSystemVersion(), platform::Device::systemVersion());
}

}  // namespace
