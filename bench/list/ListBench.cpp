// How fast the deal list comes up and reloads with many stored deals.
//   bench_list [--benchmark_filter=...]
// Goals: from the launch to the first painted list with 1,000 stored deals under 1 s; a
// full reload (store query, row heights, the cells in sight) of 10,000 deals under 100 ms;
// a keystroke in the search field with 10,000 deals under 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include "app/MivoraManagerAppDelegate.h"
#include "parser/ParserSMS.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/widgets/Window.h"
#include "service/AddressRequestGenerater.h"
#include "store/SingletonMOContext.h"
#include "store/TuanData.h"
#include "ui/list/MailViewController.h"

namespace {

constexpr qint64 kNow = 1337479200;  // 2012-05-20 10:00 +08:00

// A data folder holding `count` acknowledged deals in every listed state, with memos of
// varied length; made once per size.
class Store {
public:
    explicit Store(int count) {
        platform::Paths::setDocumentsDir(dir_.path());
        SingletonMOContext::resetSingletonManager();
        SingletonMOContext& context = SingletonMOContext::singletonManager();
        static const int kStates[] = {TuanData::kStateActive, TuanData::kStateActive,
                                      TuanData::kStateReminderCancelled, TuanData::kStateUsed};
        for (int i = 0; i < count; ++i) {
            const std::string text =
                "您购买的第" + std::to_string(i) + "号双人精致午市套餐，美团券号：" +
                std::to_string(1000000000 + i * 7) +
                "，密码：9876，有效期至2012年6月30日，详见 http://www.meituan.com 【美团网】";
            std::string memo = "备注：";
            for (int k = 0; k < i % 4; ++k) memo += "周末和家人一起去，";
            TuanData* deal = context.insertNewObject();
            TuanData::applyValues(nlohmann::ordered_json{{"sms", text},
                                                         {"valid", 0},
                                                         {"expire", kNow + 86400 * (i % 90 - 10)},
                                                         {"comments", memo},
                                                         {"storename", "美团网"},
                                                         {"pictureID", "01"}},
                                  deal);
            deal->setTuanState(kStates[i % 4]);
            deal->setSynchronized(true);
        }
        TuanData::saveChangeToDB();
        SingletonMOContext::resetSingletonManager();
        // Past the loads that ask for a recommendation or show a hint.
        platform::PropertyList::writeDictionary(
            MailViewController::counterFilePath(),
            {{QLatin1String(MailViewController::kCounterKey), QStringLiteral("100")}});
    }
    void use() const {
        platform::Paths::setDocumentsDir(dir_.path());
        SingletonMOContext::resetSingletonManager();
    }

private:
    QTemporaryDir dir_;
};

// Launch as the app does it, the store opened cold, until the window has painted once.
void BM_FirstPaint1000Deals(benchmark::State& state) {
    static Store store(1000);
    for (auto _ : state) {
        state.PauseTiming();
        store.use();
        state.ResumeTiming();
        MivoraManagerAppDelegate delegate;
        delegate.processAfterLoginSuccessfully();
        delegate.window()->repaint();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(delegate.latest());
        state.PauseTiming();
        if (!delegate.latest()) state.SkipWithError("no root screen");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPaint1000Deals)->Unit(benchmark::kMillisecond)->Iterations(5);

// Uses the data folder of 10,000 deals, made once for the benchmarks that share it.
void use10000Deals() {
    static Store store(10000);
    store.use();
}

// The deal list of delegate once launched, or null (the benchmark marked failed) when it does
// not hold the 10,000 deals.
MailViewController* launchedList(MivoraManagerAppDelegate& delegate, benchmark::State& state) {
    delegate.processAfterLoginSuccessfully();
    QCoreApplication::processEvents();
    auto* list = qobject_cast<MailViewController*>(delegate.latest()->topViewController());
    if (list && list->mailArray().size() == 10000) return list;
    state.SkipWithError("the list does not hold 10,000 deals");
    return nullptr;
}

// MVN_UPDATE_TABLE_VIEW_MAIN's reload with 10,000 deals, the store warm.
void BM_Reload10000Deals(benchmark::State& state) {
    use10000Deals();
    MivoraManagerAppDelegate delegate;
    MailViewController* list = launchedList(delegate, state);
    if (!list) return;
    for (auto _ : state) {
        list->refreshViewData();
        list->repaint();
    }
}
BENCHMARK(BM_Reload10000Deals)->Unit(benchmark::kMillisecond);

// One keystroke in the search field with 10,000 deals: the filter, the table's reload and
// a repaint. The texts go through a typed word, a deleted one and the cleared field, so
// the found rows range from a handful to all 10,000.
void BM_SearchKeystroke10000Deals(benchmark::State& state) {
    use10000Deals();
    MivoraManagerAppDelegate delegate;
    MailViewController* list = launchedList(delegate, state);
    if (!list) return;
    const QStringList typed = {QStringLiteral("第"),     QStringLiteral("第1"),
                               QStringLiteral("第12"),   QStringLiteral("第123"),
                               QStringLiteral("第1234"), QStringLiteral("第123"),
                               QStringLiteral("美团"),   QStringLiteral("ＭＥＩＴＵＡＮ"),
                               QStringLiteral("周末"),   QString()};
    qsizetype next = 0;
    for (auto _ : state) {
        list->setSearchText(typed[next]);
        list->repaint();
        next = (next + 1) % typed.size();
    }
}
BENCHMARK(BM_SearchKeystroke10000Deals)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::Clock::setFixedNow(kNow);
    platform::setLogSink([](std::string_view) {});
    ParserSMS::setDebugOutput(nullptr);
    // Every deal is acknowledged; should anything go out, nothing answers on this port.
    AddressRequestGenerater::setHostAddress(QStringLiteral("http://127.0.0.1:9"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SingletonMOContext::resetSingletonManager();
    return 0;
}
