// ParserSMS::parse on two coupon messages of about 150 characters, with a storename.txt of
// 10,000 generated names in a temporary folder and debug output off; and on texts of 1, 2 and
// 4 MB, adversarial and plain, whose time per MB must not grow with the size.
//
//   bench_parser --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
//
// The keyword files are written at start and left alone for a little over two seconds, as
// shipped files are: the parser reads a file afresh on every parse while it is that new.
// BM_ParseRightAfterEdit measures that case by rewriting storename.txt before each parse.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "parser/ParserSMS.h"
#include "platform/base/Clock.h"

namespace {

// The shop in brackets is the 9,990th name of the file, with an icon id.
const char kShopInBrackets[] =
    "您已成功购买了海底捞火锅双人套餐一份，券号：8866123456789，密码：520131，"
    "有效期至2012年12月31日，请在有效期内到店消费，节假日通用，无需预约，"
    "如有疑问请致电客服热线4006605500，祝您用餐愉快，欢迎再次光临，【香港咖啡九十店】";

const char kNoKnownShop[] =
    "尊敬的用户，您购买的自助晚餐双人券已生效，序列号：LS2012-0088-XY，验证码731905，"
    "有效期2012-06-01至2012-12-31，每人限用一张，不与其他优惠同享，请出示本短信验证消费，"
    "如有疑问请致电4000517317，感谢您的支持。";

std::filesystem::path gDir;

void writeFile(const std::string& name, const std::string& text) {
    std::ofstream(gDir / name, std::ios::binary | std::ios::trunc) << text;
}

// 10,000 shop names: 100 first halves times 100 second halves, every tenth with an icon id.
std::string storeNames() {
    static const char* const kFirst[] = {"金牌", "老北京", "川味",   "阿里", "小肥羊",
                                         "大娘", "东方",   "新天地", "湘西", "香港"};
    static const char* const kSecond[] = {"小馆", "火锅",   "烤鸭", "茶餐厅", "影城",
                                          "KTV",  "面包房", "足浴", "酒楼",   "咖啡"};
    static const char* const kBranch[] = {"一", "二", "三", "四", "五",
                                          "六", "七", "八", "九", "十"};
    std::string file;
    int line = 0;
    for (const char* first : kFirst) {
        for (const char* second : kSecond) {
            for (const char* a : kBranch) {
                for (const char* b : kBranch) {
                    file += std::string(first) + second + a + b + "店";
                    if (line % 10 == 9) file += "\t" + std::to_string(line);
                    file += "\n";
                    ++line;
                }
            }
        }
    }
    return file;
}

void writeKeywordFiles() {
    writeFile("storename.txt", storeNames());
    writeFile("time.txt", "年#月\n-#-\n/#/\n.#.\n月\n");
    writeFile("timetag.txt", "有效期\n截止\n至\n前有效\n");
    writeFile("serialidkeys.txt", "券号\n序列号\n订单号\n验证码\n");
    writeFile("findtitlekeys.txt", "成功购买了\n购买了\n您已购买\n");
}

void removeKeywordFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(gDir, ignored);
}

void parseMessage(benchmark::State& state, const char* text) {
    for (auto _ : state) {
        ParsedSMS parsed = ParserSMS::parse(text);
        benchmark::DoNotOptimize(parsed);
    }
}

void BM_ParseShopInBrackets(benchmark::State& state) {
    parseMessage(state, kShopInBrackets);
}
void BM_ParseNoKnownShop(benchmark::State& state) {
    parseMessage(state, kNoKnownShop);
}

void BM_ParseRightAfterEdit(benchmark::State& state) {
    const std::string names = storeNames();
    for (auto _ : state) {
        state.PauseTiming();
        writeFile("storename.txt", names);
        state.ResumeTiming();
        ParsedSMS parsed = ParserSMS::parse(kNoKnownShop);
        benchmark::DoNotOptimize(parsed);
    }
}

BENCHMARK(BM_ParseShopInBrackets);
BENCHMARK(BM_ParseNoKnownShop);
BENCHMARK(BM_ParseRightAfterEdit)->Unit(benchmark::kMicrosecond);

// ---- Long inputs: time per megabyte at 1, 2 and 4 MB, which must grow linearly ----

constexpr std::size_t kMegabyte = 1024 * 1024;

// `piece` repeated after `head` and before `tail` until the text holds about `bytes` bytes.
std::string repeated(const std::string& head, const std::string& piece, const std::string& tail,
                     std::size_t bytes) {
    std::string text = head;
    text.reserve(bytes + piece.size() + tail.size());
    while (text.size() + piece.size() + tail.size() <= bytes) text += piece;
    return text + tail;
}

void parseLong(benchmark::State& state, const std::string& head, const std::string& piece,
               const std::string& tail = "") {
    const std::string text = repeated(head, piece, tail, std::size_t(state.range(0)) * kMegabyte);
    for (auto _ : state) {
        ParsedSMS parsed = ParserSMS::parse(text.c_str());
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}

// One tagged sentence of many 年 without any 月: every 年 is a candidate date.
void BM_ParseManyYearsNoMonth(benchmark::State& state) {
    parseLong(state, "有效期", "2012年", "，");
}
// Many short sentences: the sentence table fills, the rest is one long last sentence.
void BM_ParseManySentences(benchmark::State& state) {
    parseLong(state, "", "券，");
}
// Ordinary coupon text, repeated.
void BM_ParsePlainText(benchmark::State& state) {
    parseLong(state, "", kNoKnownShop);
}

BENCHMARK(BM_ParseManyYearsNoMonth)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseManySentences)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParsePlainText)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// Both messages must come out as the tests expect, or the figures mean nothing.
bool resultsAreRight() {
    const ParsedSMS shop = ParserSMS::parse(kShopInBrackets);
    const ParsedSMS none = ParserSMS::parse(kNoKnownShop);
    const bool right = shop.recognized && std::strcmp(shop.storeName, "香港咖啡九十店") == 0 &&
                       std::strcmp(shop.iconId, "9989") == 0 &&
                       std::strcmp(shop.serialId, "8866123456789") == 0 &&
                       none.recognized == false && none.storeName[0] == '\0' &&
                       std::strcmp(none.serialId, "LS2012-0088-XY") == 0 && none.valid != 0;
    if (!right)
        std::fprintf(stderr, "bench_parser: the parser's results are not the expected ones\n");
    return right;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    std::string pattern = (std::filesystem::temp_directory_path() / "vidi-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    gDir = pattern;
    std::atexit(removeKeywordFiles);
    writeKeywordFiles();
    ParserSMS::setResourceDirectory(gDir.string());
    ParserSMS::setDebugOutput(nullptr);
    platform::Clock::setFixedNow(1338523200);  // 2012-06-01
    if (!resultsAreRight()) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
