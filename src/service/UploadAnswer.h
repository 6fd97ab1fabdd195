#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <vector>

// The service's answer to an upload of deals ("addsms": a JSON array of deal dictionaries).
struct UploadAnswer {
    enum class Verdict {
        kAcknowledged,  // "result" "ok"
        // The service refused the upload for what it holds: HTTP 413, or "errtype" 3 (too
        // large), 4 (not JSON), 5 (not an array) or 6 (a deal it does not take).
        kRefused,
        kFailed,  // any other answer: the service failed, or is not ours
    };
    Verdict verdict = Verdict::kFailed;

    // With kAcknowledged and an "ids" array of one entry per deal sent: the entries in the
    // upload's order, each the object of values the service gives back for that deal ("id"
    // and any keys of a deal dictionary), or null where the entry is not an object (that
    // deal is not acknowledged). Null otherwise: no "ids", or not one entry per deal.
    std::optional<std::vector<nlohmann::ordered_json>> ids;

    // Reads the answer from its HTTP status and bytes; `sent` is the number of deals the
    // upload carried.
    static UploadAnswer decode(int httpStatus, const QByteArray& bytes, std::size_t sent);
};
