/*
 * Sends each log line to the installed sink when there is one, otherwise to standard error.
 */
#include "platform/base/Log.h"

#include <cstdio>
#include <string>
#include <utility>

namespace platform {

namespace {
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}
}  // namespace

void log(std::string_view line) {
    if (const LogSink& sink = currentSink()) {
        sink(line);
        return;
    }
    // The line feed is added only on the standard-error path; a sink gets the bare line.
    std::string out(line);
    out.push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stderr);
}

void setLogSink(LogSink sink) { currentSink() = std::move(sink); }

}  // namespace platform
