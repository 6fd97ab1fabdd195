#include "service/UploadAnswer.h"

#include "service/AnswerEnvelope.h"

#include <cstdint>

namespace {

using Json = nlohmann::ordered_json;

constexpr int kTooLarge = 413;  // HTTP: the body is larger than the service takes

// The error types by which the service refuses what an upload holds.
bool isRefusal(const Json& answer) {
    const auto errtype = answer.find("errtype");
    if (errtype == answer.end() || !errtype->is_number_integer()) return false;
    // As a 64-bit number: a huge errtype must not wrap around to a refusal.
    switch (errtype->get<std::int64_t>()) {
        case 3:  // request too large
        case 4:  // body not JSON
        case 5:  // body not an array
        case 6:  // a deal the service does not take
            return true;
        default:
            return false;
    }
}

// One entry per deal sent, each an object or null; null when "ids" does not fit the upload.
std::optional<std::vector<Json>> idsOf(const Json& answer, std::size_t sent) {
    const auto ids = answer.find("ids");
    if (ids == answer.end() || !ids->is_array() || ids->size() != sent) return std::nullopt;
    std::vector<Json> entries;
    entries.reserve(sent);
    for (const Json& entry : *ids) entries.push_back(entry.is_object() ? entry : Json());
    return entries;
}

}  // namespace

UploadAnswer UploadAnswer::decode(int httpStatus, const QByteArray& bytes, std::size_t sent) {
    const AnswerEnvelope envelope = AnswerEnvelope::decode(bytes);
    UploadAnswer answer;
    if (httpStatus == kTooLarge) {
        answer.verdict = Verdict::kRefused;
    } else if (envelope.result == AnswerEnvelope::Result::kOk) {
        answer.verdict = Verdict::kAcknowledged;
    } else if (envelope.result == AnswerEnvelope::Result::kError && isRefusal(envelope.object)) {
        answer.verdict = Verdict::kRefused;
    }
    if (envelope.result == AnswerEnvelope::Result::kOk) answer.ids = idsOf(envelope.object, sent);
    return answer;
}
