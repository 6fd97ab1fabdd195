#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Collects the lines written with platform::log() while it exists, instead of printing them.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // Whether some line equals text exactly.
    bool hasLine(const std::string& text) const;
    // Whether some line starts with prefix.
    bool hasLineStartingWith(const std::string& prefix) const;

private:
    std::vector<std::string> lines_;
};

}  // namespace testsupport
