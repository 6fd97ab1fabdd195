// LinkSplitter::splitStringByUrl on texts of 1, 2 and 4 MB of UTF-8: "www. " repeated (every
// piece a link, none with "http://") and ordinary coupon text with a link and long digit runs.
// The time per MB must not grow with the size.
//
//   bench_text --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdio>
#include <string>

#include "text/LinkSplitter.h"

namespace {

constexpr std::size_t kMegabyte = 1024 * 1024;

const char kCouponText[] =
    "您购买的双人套餐，券号：1234567890123，密码：8866，有效期至2027年1月31日，"
    "详情见 www.example.cn/deal?id=20261213 客服电话4000517317，感谢您的支持。";

// `piece` repeated until the text holds `bytes` bytes of UTF-8 (whole pieces only).
QString repeated(const std::string& piece, std::size_t bytes) {
    std::string text;
    text.reserve(bytes + piece.size());
    while (text.size() + piece.size() <= bytes) text += piece;
    return QString::fromStdString(text);
}

void linkify(benchmark::State& state, const std::string& piece) {
    const std::size_t bytes = std::size_t(state.range(0)) * kMegabyte;
    const QString text = repeated(piece, bytes);
    for (auto _ : state) {
        QList<DSStyleString> segments = LinkSplitter::splitStringByUrl(text);
        benchmark::DoNotOptimize(segments);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

void BM_LinkifyRepeatedWww(benchmark::State& state) {
    linkify(state, "www. ");
}
void BM_LinkifyPlainText(benchmark::State& state) {
    linkify(state, kCouponText);
}

BENCHMARK(BM_LinkifyRepeatedWww)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkifyPlainText)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// The cutting must be the one the tests expect, or the figures mean nothing.
bool resultsAreRight() {
    const QList<DSStyleString> www = LinkSplitter::splitStringByUrl(QStringLiteral("www. www. "));
    const QList<DSStyleString> expected{{QStringLiteral("www."), true},
                                        {QStringLiteral(" "), false},
                                        {QStringLiteral("www."), true},
                                        {QStringLiteral(" "), false}};
    const bool right = www == expected;
    if (!right) std::fprintf(stderr, "bench_text: the cutting is not the expected one\n");
    return right;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!resultsAreRight()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
