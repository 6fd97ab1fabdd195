// Laying out coupon messages with their links in the deal list's text column, measured
// with the real fonts. Run: build/bin/bench_layout (offscreen unless QT_QPA_PLATFORM is set).
#include <QApplication>

#include <benchmark/benchmark.h>

#include <random>

#include "platform/widgets/TextMeasure.h"
#include "text/LinkSplitter.h"
#include "ui/text/DSURLView.h"

namespace {

constexpr int kColumnWidth = 232;  // the text column of a deal cell
constexpr qsizetype kMessageLength = 600;
constexpr int kLinks = 12;

// A 600-character message with 12 web links, coupon numbers, phone numbers and short
// digit runs between runs of Chinese text. Different seeds give different messages.
QString message(unsigned seed) {
    static const QStringList words{"团购券", "请于", "有效期至", "到店消费", "凭此短信",     "，",
                                   "。",     "密码", "序列号",   "美味餐厅", "每人限用一张", "详询",
                                   "Shop",   "VIP",  "：",       " "};
    std::mt19937 random(seed);
    std::uniform_int_distribution<qsizetype> pickWord(0, words.size() - 1);
    std::uniform_int_distribution<int> digits(0, 9);
    std::uniform_int_distribution<int> runLength(4, 12);
    auto filler = [&](int words_) {
        QString text;
        for (int n = 0; n < words_; ++n) text += words[pickWord(random)];
        return text;
    };
    auto digitRun = [&] {
        QString run;
        for (int n = runLength(random); n > 0; --n) run += QChar(u'0' + digits(random));
        return run;
    };
    QString text;
    for (int link = 0; link < kLinks; ++link) {
        text += filler(3) + digitRun() + filler(2);
        text += (link % 3 == 0 ? QStringLiteral("http://www.tuan") : QStringLiteral("www.tuan")) +
                QString::number(link) + ".cn/d?id=" + digitRun() + ' ';
        if (link % 4 == 1) text += "138-" + digitRun().left(4) + '-' + digitRun().left(4);
    }
    while (text.size() < kMessageLength) text += filler(1);
    text.truncate(kMessageLength);
    return text;
}

// Lays a message out as the deal cell does and answers the view's height.
int layOut(const QString& text) {
    DSURLView view;
    view.setFrameWidth(kColumnWidth);
    view.setSourceText(text);
    view.layoutURLViewWithElements(view.splitStringByUrl(text));
    return view.height();
}

void BM_LayoutMessage(benchmark::State& state) {
    const QString text = message(1);
    for (auto _ : state) benchmark::DoNotOptimize(layOut(text));
    state.counters["labels"] = [&] {
        DSURLView view;
        view.setFrameWidth(kColumnWidth);
        view.layoutURLViewWithElements(view.splitStringByUrl(text));
        return double(view.subviews().size());
    }();
    state.counters["height"] = layOut(text);
}
BENCHMARK(BM_LayoutMessage)->Unit(benchmark::kMicrosecond);

void BM_HeightsOf1000Messages(benchmark::State& state) {
    QStringList messages;
    for (unsigned seed = 0; seed < 1000; ++seed) messages.append(message(seed + 100));
    for (auto _ : state) {
        long total = 0;
        for (const QString& text : messages) total += layOut(text);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * messages.size());
}
BENCHMARK(BM_HeightsOf1000Messages)->Unit(benchmark::kMillisecond);

// The parts on their own: cutting, and measuring the whole message once.
void BM_SplitMessage(benchmark::State& state) {
    const QString text = message(1);
    for (auto _ : state) benchmark::DoNotOptimize(LinkSplitter::splitStringByUrl(text));
}
BENCHMARK(BM_SplitMessage)->Unit(benchmark::kMicrosecond);

void BM_MeasureMessage(benchmark::State& state) {
    const QString text = message(1);
    const auto font = platform::TextFont::systemFontOfSize(14);
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::TextMeasure::qt().sizeWithFont(
            text, font, QSizeF(kColumnWidth, 10000), platform::LineBreakMode::CharacterWrap));
    }
}
BENCHMARK(BM_MeasureMessage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
