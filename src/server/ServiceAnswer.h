#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

#include "server/ErrorType.h"

// The service's answer to one request, and what the request log line says about it.
struct ServiceAnswer {
    int httpStatus = 200;
    // {"result":"ok",...} or {"result":"err","errtype":N}
    nlohmann::ordered_json body;
    std::optional<ErrorType> error;  // set for "err" answers
    QString action;         // "active", "addsms", "usesms", "modstate" or "listsms"; empty when
                            // unknown
    QString sn;             // the device, once its "sn" has been checked; empty otherwise
    QString detail;         // for the log: the database's reason with errtype 9
    bool withheld = false;  // no answer at all is to be sent (ServiceSettings::stallUploads)
};
