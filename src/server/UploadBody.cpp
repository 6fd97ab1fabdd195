/*
 * Turns an upload body into UploadEntry values with nlohmann::json, all or nothing: the first
 * element that readEntry refuses rejects the whole body. member treats a missing key and a JSON
 * null alike. The typed field readers tell an absent field (valid, no value) apart from a wrongly
 * typed one (invalid), so readEntry can check all six fields before it requires a non-empty sms.
 */
#include "server/UploadBody.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <string>

namespace {

using Json = nlohmann::json;

// A field's value, or the reason the entry is refused.
template <typename T>
struct Field {
    std::optional<T> value;
    // Defaults to valid with no value, which is exactly what an absent key returns.
    bool valid = true;
};

const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

Field<QString> textField(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value) return {};
    if (!value->is_string()) return {std::nullopt, false};
    const auto& text = value->get_ref<const std::string&>();
    if (text.find('\0') != std::string::npos) return {std::nullopt, false};
    return {QString::fromStdString(text), true};
}

Field<qint64> integerField(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value) return {};
    // The parser stores non-negative integers as unsigned, so they take the second branch. There
    // 18446744073709551615 exceeds qint64's maximum of 9223372036854775807 and is refused. A float
    // such as 1.0 matches neither branch and is refused as well.
    if (value->is_number_integer() && !value->is_number_unsigned()) {
        return {value->get<qint64>(), true};
    }
    if (value->is_number_unsigned() &&
        value->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max())) {
        return {qint64(value->get<std::uint64_t>()), true};
    }
    return {std::nullopt, false};
}

std::optional<UploadEntry> readEntry(const Json& element) {
    if (!element.is_object()) return std::nullopt;
    const Field<QString> sms = textField(element, "sms");
    const Field<qint64> valid = integerField(element, "valid");
    const Field<qint64> expire = integerField(element, "expire");
    const Field<QString> memo = textField(element, "memo");
    const Field<QString> storename = textField(element, "storename");
    const Field<qint64> usetime = integerField(element, "usetime");
    const bool allValid =
        sms.valid && valid.valid && expire.valid && memo.valid && storename.valid && usetime.valid;
    if (!allValid || !sms.value || sms.value->isEmpty()) return std::nullopt;
    return UploadEntry{*sms.value, valid.value,     expire.value,
                       memo.value, storename.value, usetime.value};
}

}  // namespace

UploadBody::Result UploadBody::parse(const QByteArray& body) {
    // No exceptions: a parse error gives a discarded value. The parser checks UTF-8 and
    // refuses anything after the value.
    const Json document = Json::parse(body.cbegin(), body.cend(), nullptr, false);
    if (document.is_discarded()) return {{}, ErrorType::MalformedJson};
    if (!document.is_array()) return {{}, ErrorType::NotAnArray};

    Result result;
    result.entries.reserve(document.size());
    for (const Json& element : document) {
        std::optional<UploadEntry> entry = readEntry(element);
        // Returning a fresh Result drops the entries gathered so far, so an error always comes
        // with an empty list.
        if (!entry) return {{}, ErrorType::InvalidEntry};
        result.entries.push_back(std::move(*entry));
    }
    return result;
}
