#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "util/GeneralTool.h"

namespace platform {
struct Notification;
}

namespace GeneralTool {

// Judges the service's answer carried by a "ConnectionHandlerFinishLoading" notification.
// Gives the answer object when its bytes are UTF-8 JSON whose top level is an object with
// "result" exactly the text "ok"; null otherwise. Logs the answer text; logs a warning for
// missing bytes and for an "err" answer, and calls processAsServerError() when an "err"
// answer has no numeric "errtype".
std::optional<nlohmann::ordered_json> convertNotificationToDictionary(
    const platform::Notification& notification);

}  // namespace GeneralTool
