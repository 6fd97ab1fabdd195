/*
 * Validates a "listsms" answer entry by entry and builds a RecordPage from it. The envelope is
 * checked first, then each record through readRecord, which reads the optional fields with
 * readNumber and readText; one rejected field rejects the whole page. Ids, both a record's and the
 * next cursor, must be texts of 1 to 18 decimal digits.
 */
#include "service/RecordPage.h"

#include <QRegularExpression>

#include "service/AnswerEnvelope.h"

namespace {

using Json = nlohmann::ordered_json;

// Eighteen digits keep every id below 10^18, inside a signed 64-bit number, so BackupRestore's
// toLongLong comparison of cursors cannot overflow; a JSON number is refused even if it holds only
// digits.
bool isRecordId(const Json& value) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,18}$"));
    return value.is_string() &&
           pattern.match(QString::fromStdString(value.get<std::string>())).hasMatch();
}

// Reads an optional whole number under key; false when present with another kind.
bool readNumber(const Json& entry, const char* key, std::optional<qint64>* value) {
    const auto it = entry.find(key);
    // A missing key and an explicit null both leave *value untouched and count as absent.
    if (it == entry.end() || it->is_null()) return true;
    if (!it->is_number_integer()) return false;
    // An unsigned integer above INT64_MAX, such as 2^63, would not fit qint64 and is refused
    // rather than wrapped.
    if (it->is_number_unsigned() && it->get<quint64>() > quint64(INT64_MAX)) return false;
    *value = it->get<qint64>();
    return true;
}

bool readText(const Json& entry, const char* key, std::optional<QString>* value) {
    const auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    *value = QString::fromStdString(it->get<std::string>());
    return true;
}

std::optional<BackupRecord> readRecord(const Json& entry) {
    // value("id", Json()) yields null for a missing id, which isRecordId refuses as not a string.
    if (!entry.is_object() || !isRecordId(entry.value("id", Json()))) return std::nullopt;
    const auto sms = entry.find("sms");
    if (sms == entry.end() || !sms->is_string() || sms->get<std::string>().empty()) {
        return std::nullopt;
    }
    BackupRecord record;
    record.recordId = QString::fromStdString(entry["id"].get<std::string>());
    record.sms = QString::fromStdString(sms->get<std::string>());
    std::optional<qint64> state;
    if (!readNumber(entry, "valid", &record.valid) ||
        !readNumber(entry, "expire", &record.expire) ||
        !readNumber(entry, "usetime", &record.usetime) || !readNumber(entry, "state", &state) ||
        !readText(entry, "memo", &record.memo) ||
        !readText(entry, "storename", &record.storename)) {
        return std::nullopt;
    }
    if (state) {
        // state is read as 64 bits and range-checked, so 2^32 is refused instead of being
        // truncated by the int conversion.
        if (*state < INT_MIN || *state > INT_MAX) return std::nullopt;
        record.state = int(*state);
    }
    return record;
}

}  // namespace

std::optional<RecordPage> RecordPage::decode(const QByteArray& bytes) {
    const AnswerEnvelope answer = AnswerEnvelope::decode(bytes);
    if (answer.result != AnswerEnvelope::Result::kOk) return std::nullopt;
    const auto records = answer.object.find("records");
    if (records == answer.object.end() || !records->is_array()) return std::nullopt;
    RecordPage page;
    page.records.reserve(records->size());
    for (const Json& entry : *records) {
        std::optional<BackupRecord> record = readRecord(entry);
        if (!record) return std::nullopt;
        page.records.push_back(std::move(*record));
    }
    const auto next = answer.object.find("next");
    if (next != answer.object.end() && !next->is_null()) {
        if (!isRecordId(*next)) return std::nullopt;
        page.next = QString::fromStdString(next->get<std::string>());
    }
    return page;
}
