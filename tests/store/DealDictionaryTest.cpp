/*
 * These tests check makeDealDictionary, which builds an ordered JSON object from a parsed message
 * record, the message text and a memo. Keys come out in a fixed order, and the object stops at the
 * first value that cannot be taken: later keys are dropped too. Fixed-size text fields without a
 * terminator are read only up to their array size.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "store/DealDictionary.h"

namespace {

ParsedSMS parsedRecord(const char* storeName, const char* iconId) {
    ParsedSMS parsed;
    // Zeroing the whole record first, and copying at most size-1 bytes, leaves each string field
    // terminated.
    std::memset(&parsed, 0, sizeof parsed);
    std::strncpy(parsed.storeName, storeName, sizeof parsed.storeName - 1);
    std::strncpy(parsed.iconId, iconId, sizeof parsed.iconId - 1);
    std::strcpy(parsed.title, "双人套餐");
    std::strcpy(parsed.serialId, "A1234");
    parsed.valid = 1772294399;
    parsed.expire = 1775059199;
    parsed.recognized = true;
    return parsed;
}

TEST(DealDictionary, HoldsTheKeysInOrderAndEndsAtTheFirstMissingValue) {
    const QString text =
        QStringLiteral("您在美团网购买了双人套餐，券号A1234，有效期至2026年3月31日。");
    const QString memo = QStringLiteral("备注：");
    const struct {
        const char* name;
        const char* storeName;
        const char* iconId;
        QString text;
        QString memo;
        const char* json;  // after the common "sms" value
    } cases[] = {
        {"everything", "美团网", "01", text, memo,
         R"("valid":1772294399,"expire":1775059199,"comments":"备注：","storename":"美团网","pictureID":"01"})"},
        {"empty shop and icon are values", "", "", text, memo,
         R"("valid":1772294399,"expire":1775059199,"comments":"备注：","storename":"","pictureID":""})"},
        {"icon id not UTF-8", "美团网", "\xff\x01", text, memo,
         R"("valid":1772294399,"expire":1775059199,"comments":"备注：","storename":"美团网"})"},
        {"shop name cut inside a character", "\xe7\xbe\x8e\xe5\x9b", "01", text, memo,
         R"("valid":1772294399,"expire":1775059199,"comments":"备注："})"},
        {"no memo", "美团网", "01", text, QString(), R"("valid":1772294399,"expire":1775059199})"},
    };
    for (const auto& c : cases) {
        const nlohmann::ordered_json dictionary =
            makeDealDictionary(parsedRecord(c.storeName, c.iconId), c.text, c.memo);
        EXPECT_EQ(dictionary.dump(), R"({"sms":")" + c.text.toStdString() + R"(",)" + c.json)
            << c.name;
    }
    // Without message text not even the "sms" key is written, so the object is empty.
    EXPECT_EQ(makeDealDictionary(parsedRecord("美团网", "01"), QString(), memo).dump(), "{}");
}

TEST(DealDictionary, ReadsAFieldWithoutTerminatorOnlyToItsEnd) {
    ParsedSMS parsed = parsedRecord("", "");
    // Both arrays are filled to the last byte with no terminator; the values must have exactly the
    // arrays' lengths.
    std::memset(parsed.storeName, 'S', sizeof parsed.storeName);
    std::memset(parsed.iconId, '7', sizeof parsed.iconId);
    const nlohmann::ordered_json dictionary =
        makeDealDictionary(parsed, QStringLiteral("t"), QStringLiteral("m"));
    EXPECT_EQ(dictionary["storename"], std::string(sizeof parsed.storeName, 'S'));
    EXPECT_EQ(dictionary["pictureID"], std::string(sizeof parsed.iconId, '7'));
}

}  // namespace
