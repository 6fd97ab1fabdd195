/*
 * Routes every platform log line into lines_ while the object lives: the constructor installs a
 * sink that appends each line, the destructor installs an empty one, and the queries search what
 * was collected.
 */
#include "LogCapture.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace testsupport {

LogCapture::LogCapture() {
    platform::setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() {
    platform::setLogSink({});
}

bool LogCapture::hasLine(const std::string& text) const {
    return std::find(lines_.begin(), lines_.end(), text) != lines_.end();
}

bool LogCapture::hasLineStartingWith(const std::string& prefix) const {
    // Uses C++20 starts_with, so an empty prefix matches any line; false when nothing was
    // captured.
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& line) { return line.starts_with(prefix); });
}

}  // namespace testsupport
