/*
 * Implements the shared fixture. Each test gets a fresh temporary keyword folder, a fixed clock,
 * the Asia/Shanghai time zone and silenced debug output, all undone in TearDown. load() writes the
 * five keyword files and calls parser::init(). DebugCapture sends debug output to a temporary file
 * that text() reads back.
 */
#include "ParserFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "parser/ParserEngine.h"
#include "platform/base/Clock.h"

// TZ is set before any local time is computed, so endOfDay and the parser agree on +08:00.
void ParserFixture::SetUp() {
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
    platform::Clock::setFixedNow(kNow);
    parser::setDebugOutput(nullptr);
    std::string pattern = (std::filesystem::temp_directory_path() / "vidi-parser-XXXXXX").string();
    // mkdtemp replaces XXXXXX in place, so pattern then holds the path of the created folder.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    parser::setResourceDirectory(dir_.string());
}

// Undoes SetUp, so the next test starts with stdout for debug output and a free-running clock.
void ParserFixture::TearDown() {
    parser::clear();
    parser::setResourceDirectory("");
    parser::setDebugOutput(stdout);
    platform::Clock::setFixedNow(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void ParserFixture::writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << name;
}

void ParserFixture::load(const Keywords& keywords) const {
    const std::pair<const char*, const std::optional<std::string>*> files[] = {
        {"storename.txt", &keywords.storeNames},
        {"time.txt", &keywords.timeRegex},
        {"timetag.txt", &keywords.timeTags},
        {"serialidkeys.txt", &keywords.serialIdKeys},
        {"findtitlekeys.txt", &keywords.findTitleKeys},
    };
    for (const auto& [name, content] : files) {
        // An absent optional removes the file, so init sees it as missing rather than empty.
        if (*content) {
            writeFile(name, **content);
        } else {
            std::filesystem::remove(dir_ / name);
        }
    }
    parser::init();
}

std::int64_t endOfDay(int year, int month, int day) {
    std::tm local{};
    local.tm_sec = 59;
    local.tm_min = 59;
    local.tm_hour = 23;
    local.tm_mday = day;
    local.tm_mon = month - 1;
    local.tm_year = year - 1900;
    local.tm_isdst = 0;
    return static_cast<std::int64_t>(std::mktime(&local));
}

DebugCapture::DebugCapture() : file_(std::tmpfile()) {
    parser::setDebugOutput(file_);
}

DebugCapture::~DebugCapture() {
    parser::setDebugOutput(nullptr);
    std::fclose(file_);
}

// Flushes and reads from the start, so each call returns everything written so far.
std::string DebugCapture::text() {
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    for (int c = std::getc(file_); c != EOF; c = std::getc(file_))
        text.push_back(static_cast<char>(c));
    return text;
}
