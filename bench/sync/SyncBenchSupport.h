#pragma once

#include <benchmark/benchmark.h>

#include <QNetworkAccessManager>
#include <QString>

class SingletonMOContext;

// What the upload and restore benchmarks share: the deals they move, the store they start
// from, the loopback client and their main.
namespace syncbench {

constexpr qint64 kNow = 1773108000;  // 2026-03-10 10:00 in Asia/Shanghai
constexpr int kDeals = 10000;

// The text of deal i: a coupon message of its own serial number and password.
QString messageText(int i);

// An empty store in folder, open as the shared store (the one before it is dropped).
SingletonMOContext& openFreshStore(const QString& folder);

// The app's transfers pointed at the service at baseAddress through an access manager of
// their own without proxy, the log and notices silenced (the log would dump every deal);
// all put back when it goes. Also takes the data folder setting back.
class LoopbackClient {
public:
    explicit LoopbackClient(const QString& baseAddress);
    ~LoopbackClient();
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

private:
    QNetworkAccessManager manager_;
};

// Notes the process's peak resident set when made, and adds it and the peak at the end as
// the counters peak_rss_before_MB and peak_rss_after_MB.
class PeakMemory {
public:
    PeakMemory();
    void addCounters(benchmark::State& state) const;

private:
    double beforeKilobytes_;
};

// The benchmarks' main: the clock fixed at kNow, an empty resources folder (no seed store).
int runBenchmarks(int argc, char** argv);

}  // namespace syncbench
