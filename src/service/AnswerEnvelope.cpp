/*
 * Sorts an answer's bytes into ok, error or unreadable by the top-level "result" text, and keeps
 * the parsed object only for ok and err.
 */
#include "service/AnswerEnvelope.h"

#include <optional>

#include "util/GeneralTool.h"

AnswerEnvelope AnswerEnvelope::decode(const QByteArray& bytes) {
    std::optional<nlohmann::ordered_json> answer = GeneralTool::convertJsonDataToObject(bytes);
    if (!answer || !answer->is_object()) return {};
    const auto result = answer->find("result");
    if (result == answer->end()) return {};
    // Only a JSON string equal to "ok" matches here; a number, boolean or null under "result"
    // falls through to unreadable.
    if (*result == "ok") return {Result::kOk, std::move(*answer)};
    if (*result == "err") return {Result::kError, std::move(*answer)};
    return {};
}
