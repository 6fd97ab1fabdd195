#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

// The frame of every answer of the backup service: a JSON object whose "result" is the text
// "ok", or "err" for an error (then usually with a numeric "errtype"). Each kind of answer
// (UploadAnswer, RecordPage, ...) reads its own keys from the object.
struct AnswerEnvelope {
    enum class Result {
        kOk,          // "result" "ok"
        kError,       // "result" "err"
        kUnreadable,  // not such an object: not JSON, too deep, another "result", none
    };
    Result result = Result::kUnreadable;
    nlohmann::ordered_json object;  // the whole answer, with kOk and kError

    // Reads an answer's bytes (GeneralTool::convertJsonDataToObject: UTF-8 JSON within the
    // nesting bound).
    static AnswerEnvelope decode(const QByteArray& bytes);
};
