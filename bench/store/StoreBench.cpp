// The deal store's two hot paths: adding a deal (one save each, as an import does) and
// reading the deal list. The store lives in a temporary folder under $TMPDIR, so the
// figures for adding depend on that disk's fsync.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/Paths.h"
#include "store/SingletonMOContext.h"
#include "store/TuanData.h"
#include "util/GeneralTool.h"

namespace {

constexpr qint64 kNow = 1773108000;  // 2026-03-10 10:00 in Asia/Shanghai
constexpr int kListSize = 10000;

QString messageText(int i) {
    return QStringLiteral(
               "您在美团网购买了双人套餐第%1份，券号：A%2，密码：%3，有效期至2026年12月31日。")
        .arg(i)
        .arg(1000000 + i)
        .arg(i * 7919 % 100000);
}

// Points the program at a fresh data folder and an empty resources folder (no seed).
class ScratchStore {
public:
    ScratchStore() {
        platform::Paths::setDocumentsDir(data_.path());
        platform::Paths::setResourcesDir(resources_.path());
        platform::Clock::setFixedNow(kNow);
        GeneralTool::setNoticePresenter([](const QString&) {});
    }
    ~ScratchStore() {
        SingletonMOContext::resetSingletonManager();
        platform::Paths::setDocumentsDir(QString());
        platform::Paths::setResourcesDir(QString());
    }

private:
    QTemporaryDir data_;
    QTemporaryDir resources_;
};

void BM_AddDeal(benchmark::State& state) {
    const ScratchStore store;
    SingletonMOContext::singletonManager();  // opening is not what is measured
    std::vector<double> milliseconds;
    int i = 0;
    for (auto _ : state) {
        const nlohmann::ordered_json dictionary = {{"sms", messageText(i).toStdString()},
                                                   {"valid", 0},
                                                   {"expire", kNow + 86400 * (i % 300)},
                                                   {"comments", "备注："},
                                                   {"storename", "美团网"},
                                                   {"pictureID", "01"}};
        ++i;
        const auto start = std::chrono::steady_clock::now();
        const bool added = TuanData::addTuanData(dictionary);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (!added) state.SkipWithError("addTuanData failed");
        state.SetIterationTime(elapsed.count());
        milliseconds.push_back(elapsed.count() * 1000);
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    if (!milliseconds.empty()) {
        state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
        state.counters["p90_ms"] = milliseconds[milliseconds.size() * 9 / 10];
    }
}
BENCHMARK(BM_AddDeal)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

// 10,000 deals: 40% active (all ending later, so no sweep), 15% reminder cancelled, 20%
// expired, 20% used, 5% deleted, written in one save.
void fillMixedStore() {
    SingletonMOContext& context = SingletonMOContext::singletonManager();
    const int states[20] = {100,  100,  100,  100,  100,  100,   100,   100,   1000,  1000,
                            1000, 1500, 1500, 1500, 1500, 10000, 10000, 10000, 10000, 20000};
    for (int i = 0; i < kListSize; ++i) {
        TuanData* deal = context.insertNewObject();
        const int state = states[i % 20];
        const bool past = state == 1500;
        deal->setTuanContent(messageText(i));
        deal->setTuanState(state);
        deal->setEndDate(past ? kNow - 86400 * (1 + i % 90) : kNow + 86400 * (1 + i % 300));
        deal->setStartDate(0);
        deal->setComments(QStringLiteral("备注："));
        deal->setTuanWebsite(QStringLiteral("美团网"));
        deal->setTuanPicture(QStringLiteral("01"));
        deal->setSynchronized(i % 3 == 0);
        if (state == 10000) deal->setUsedTime(kNow - 3600);
    }
    if (!TuanData::saveChangeToDB()) std::abort();
}

// Cold: the first list after opening, which makes the 9,000 listed objects.
void BM_DealListCold(benchmark::State& state) {
    const ScratchStore store;
    fillMixedStore();
    qsizetype listed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SingletonMOContext::resetSingletonManager();
        SingletonMOContext::singletonManager();
        state.ResumeTiming();
        listed = TuanData::getTuanDataList().size();
    }
    state.counters["deals"] = double(listed);
}
BENCHMARK(BM_DealListCold)->Unit(benchmark::kMillisecond);

// Warm: every later list, with the objects already in memory.
void BM_DealListWarm(benchmark::State& state) {
    const ScratchStore store;
    fillMixedStore();
    TuanData::getTuanDataList();
    qsizetype listed = 0;
    for (auto _ : state) listed = TuanData::getTuanDataList().size();
    state.counters["deals"] = double(listed);
}
BENCHMARK(BM_DealListWarm)->Unit(benchmark::kMillisecond);

// Opening a store of 10,000 deals: the file's check (PRAGMA quick_check) and its schema.
void BM_OpenStore(benchmark::State& state) {
    const ScratchStore store;
    fillMixedStore();
    for (auto _ : state) {
        state.PauseTiming();
        SingletonMOContext::resetSingletonManager();
        state.ResumeTiming();
        SingletonMOContext::singletonManager();
    }
    state.counters["file_MB"] =
        double(QFileInfo(SingletonMOContext::storePath()).size()) / (1024 * 1024);
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond);

// The check alone, on the open store of 10,000 deals.
void BM_QuickCheck(benchmark::State& state) {
    const ScratchStore store;
    fillMixedStore();
    QSqlQuery query(SingletonMOContext::singletonManager().database());
    for (auto _ : state) {
        if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next() ||
            query.value(0).toString() != u"ok") {
            state.SkipWithError("the store is not ok");
        }
        query.finish();
    }
}
BENCHMARK(BM_QuickCheck)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
