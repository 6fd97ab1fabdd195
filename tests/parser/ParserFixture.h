#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

// Contents of the five keyword files for one test; std::nullopt leaves a file out.
struct Keywords {
    std::optional<std::string> storeNames = "";
    std::optional<std::string> timeRegex = "";
    std::optional<std::string> timeTags = "";
    std::optional<std::string> serialIdKeys = "";
    std::optional<std::string> findTitleKeys = "";
};

// Each test gets its own folder of keyword files, TZ=Asia/Shanghai, a clock fixed at
// 2012-06-01 12:00 local time, and no debug output.
class ParserFixture : public ::testing::Test {
protected:
    static constexpr std::int64_t kNow = 1338523200;  // 2012-06-01 12:00:00 +08:00

    void SetUp() override;
    void TearDown() override;

    // Writes one file into the keyword folder (raw bytes, nothing added).
    void writeFile(const std::string& name, const std::string& bytes) const;

    // Writes the five keyword files (removing those left out) and calls parser::init().
    void load(const Keywords& keywords) const;

    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

// 23:59:59 local time of the given day, as the parser should compute it.
std::int64_t endOfDay(int year, int month, int day);

// Collects what the parser writes to its debug output while it lives.
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    std::string text();

private:
    std::FILE* file_;
};
