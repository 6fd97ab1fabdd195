#pragma once

#include <functional>
#include <string_view>

namespace platform {

// Writes one diagnostic line (a line feed is added) to the log: standard error,
// or the sink a test installed. Qt callers pass text.toStdString().
void log(std::string_view line);

// Replaces where log lines go; an empty function restores standard error.
using LogSink = std::function<void(std::string_view line)>;
void setLogSink(LogSink sink);

}  // namespace platform
