/*
 * Builds the deal dictionary by inserting its keys in a fixed order and returning at the first
 * value that is missing. The text, the dates and the memo come from the caller and the parser. The
 * shop name and icon id are decoded from fixed char fields, and a field that is not valid UTF-8
 * ends the dictionary there.
 */
#include "store/DealDictionary.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <cstring>
#include <optional>
#include <string>

namespace {

// The field's bytes as a text, or nothing when they are not UTF-8.
template <std::size_t N>
std::optional<std::string> utf8Field(const char (&field)[N]) {
    // Stops at the first NUL, or at N when the field fills its whole array without one.
    const QByteArrayView bytes(field, qsizetype(strnlen(field, N)));
    // A stateless decoder reports a sequence cut off at the end as an error rather than keeping it
    // pending.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text.toStdString();
}

}  // namespace

nlohmann::ordered_json makeDealDictionary(const ParsedSMS& parsed, const QString& text,
                                          const QString& memo) {
    nlohmann::ordered_json dictionary = nlohmann::ordered_json::object();
    // A null text gives an empty object. An empty but non-null text still gets every key.
    if (text.isNull()) return dictionary;
    dictionary["sms"] = text.toStdString();
    dictionary["valid"] = std::int64_t(parsed.valid);
    dictionary["expire"] = std::int64_t(parsed.expire);
    // Only a null memo stops here. An empty memo is stored as "comments": "".
    if (memo.isNull()) return dictionary;
    dictionary["comments"] = memo.toStdString();
    const std::optional<std::string> storeName = utf8Field(parsed.storeName);
    if (!storeName) return dictionary;
    dictionary["storename"] = *storeName;
    const std::optional<std::string> iconId = utf8Field(parsed.iconId);
    if (!iconId) return dictionary;
    dictionary["pictureID"] = *iconId;
    return dictionary;
}
