// How fast the table view reloads and scrolls a long list.
//   bench_table [--benchmark_filter=...]
// Goals: a reload of 10,000 rows under 20 ms; every scroll step (one frame) under 16 ms.
// The "max_step_ms" counters report the slowest single step seen by the wall clock,
// "max_step_cpu_ms" the slowest by this thread's processor time (which leaves out the
// time a busy machine gave to other processes).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>

#include "platform/widgets/TableView.h"
#include "platform/widgets/TableViewCell.h"
#include "platform/widgets/TableViewDataSource.h"
#include "platform/widgets/TableViewDelegate.h"

namespace {

using platform::IndexPath;
using platform::TableView;
using platform::TableViewCell;

constexpr int kRows = 10000;
constexpr double kStep = 60.0;  // points per frame: a brisk fling

// A list like the deal list: cells with a title and a wrapped text, heights 44 to 163.
class VariedRows : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    int numberOfRowsInSection(TableView&, int) override { return kRows; }
    TableViewCell* cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        TableViewCell* cell = table.dequeueReusableCellWithIdentifier(QStringLiteral("deal"));
        if (!cell) cell = new TableViewCell(QStringLiteral("deal"));
        QLabel* label = cell->textLabel();
        label->setWordWrap(true);
        label->setText(QStringLiteral("第 %1 行：【团购】凭券号 %2 到店消费，有效期至 2012-06-30")
                           .arg(path.row)
                           .arg(1000000 + path.row * 7));
        return cell;
    }
    double heightForRowAtIndexPath(TableView&, const IndexPath& path) override {
        return 44 + (path.row * 7919) % 120;
    }
};

struct Bench {
    Bench() {
        table.setDataSource(&rows);
        table.setDelegate(&rows);
        table.resize(320, 480);
        table.show();
        table.reloadData();
        QCoreApplication::processEvents();
    }
    VariedRows rows;
    TableView table;
};

Bench& bench() {
    static Bench instance;
    return instance;
}

// A step's cost, measured both ways: the wall clock (what the user waits, including time
// the machine gave to other processes) and this thread's processor time (the work itself).
class StepTimer {
public:
    void start() {
        wall_ = std::chrono::steady_clock::now();
        cpu_ = threadCpuMilliseconds();
    }
    void stop() {
        const double wall =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_)
                .count();
        maxWall = std::max(maxWall, wall);
        maxCpu = std::max(maxCpu, threadCpuMilliseconds() - cpu_);
    }
    void report(benchmark::State& state) const {
        state.counters["max_step_ms"] = maxWall;
        state.counters["max_step_cpu_ms"] = maxCpu;
    }
    double maxWall = 0;
    double maxCpu = 0;

private:
    static double threadCpuMilliseconds() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    }
    std::chrono::steady_clock::time_point wall_;
    double cpu_ = 0;
};

void BM_Reload(benchmark::State& state) {
    TableView& table = bench().table;
    table.setContentOffset(QPointF(0, 0));
    for (auto _ : state) {
        table.reloadData();
        benchmark::DoNotOptimize(table.contentSize());
    }
    state.counters["rows"] = table.numberOfRowsInSection(0);
}
BENCHMARK(BM_Reload)->Unit(benchmark::kMillisecond);

// One frame of scrolling: move by kStep (back to the top at the end), lay out the rows and,
// with paint = 1, repaint the table at once as the screen would.
void BM_ScrollStep(benchmark::State& state) {
    TableView& table = bench().table;
    const bool paint = state.range(0) != 0;
    const double end = table.contentSize().height() - table.viewport()->height();
    double offset = 0;
    StepTimer timer;
    for (auto _ : state) {
        timer.start();
        offset = offset + kStep > end ? 0 : offset + kStep;
        table.setContentOffset(QPointF(0, offset));
        if (paint) table.repaint();
        timer.stop();
    }
    timer.report(state);
}
BENCHMARK(BM_ScrollStep)->ArgName("paint")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole list from top to bottom, step by step with a repaint each, as one iteration.
void BM_ScrollThrough(benchmark::State& state) {
    TableView& table = bench().table;
    const double end = table.contentSize().height() - table.viewport()->height();
    StepTimer timer;
    int steps = 0;
    for (auto _ : state) {
        steps = 0;
        for (double offset = 0; offset <= end; offset += kStep, ++steps) {
            timer.start();
            table.setContentOffset(QPointF(0, offset));
            table.repaint();
            timer.stop();
        }
    }
    state.counters["steps"] = steps;
    timer.report(state);
}
BENCHMARK(BM_ScrollThrough)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[]) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
