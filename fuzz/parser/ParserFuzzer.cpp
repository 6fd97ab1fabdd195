// libFuzzer entry for ParserSMS::parse. At start it writes a small set of keyword files to a
// temporary folder: realistic entries plus the awkward ones the loader must survive (an empty
// line, an empty pattern part, CR LF, over-long lines and icon ids, a TAB-only store line).

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "parser/ParserSMS.h"
#include "platform/base/Clock.h"

namespace {

std::filesystem::path gFixtureDir;

void writeFile(const std::string& name, const std::string& text) {
    std::ofstream(gFixtureDir / name, std::ios::binary) << text;
}

void removeFixtures() {
    std::error_code ignored;
    std::filesystem::remove_all(gFixtureDir, ignored);
}

void writeFixtures() {
    const std::string longLine(150, 'x');
    const std::string longChinese = [] {
        std::string s;
        for (int i = 0; i < 40; ++i) s += "店";
        return s;
    }();
    writeFile("storename.txt", "美团网\t01\n大众点评团\t02\r\n拉手网\n糯米网\t\n\t99\n" +
                                   longChinese + "\t0123456789012345678901234\n" + "窝窝团\t" +
                                   longChinese + "\n" + longLine + "\n");
    writeFile("time.txt",
              "年#月\n-#-\n/#/\n.#.\n月\n#日\n" + longChinese + "#" + longChinese + "\n\n有效期");
    writeFile("timetag.txt", "有效期\n截止\n至\r\n\n");
    writeFile("serialidkeys.txt", "券号\n序列号\n订单号\ncode\n验证码\n\n" + longLine);
    writeFile("findtitlekeys.txt", "购买了\n您已成功购买\n\n" + longChinese);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vidi-fuzz-parser-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    gFixtureDir = pattern;
    std::atexit(removeFixtures);
    writeFixtures();
    ParserSMS::setResourceDirectory(gFixtureDir.string());
    ParserSMS::setDebugOutput(nullptr);
    platform::Clock::setFixedNow(1338480000);  // 2012-05-31 16:00 UTC
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);  // adds the terminator
    const ParsedSMS first = ParserSMS::parse(text.c_str());
    // Same text, same record: nothing may leak from one parse into the next.
    const ParsedSMS second = ParserSMS::parse(text.c_str());
    if (std::memcmp(&first, &second, sizeof first) != 0) std::abort();
    return 0;
}
