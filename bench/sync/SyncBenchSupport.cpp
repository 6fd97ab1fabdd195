/*
 * Shared setup for the sync benchmarks: a fresh deal store in a given folder, a client that points
 * the app's transfers at a loopback service, peak-memory counters and the program's main.
 * LoopbackClient's constructor replaces process-wide settings (access manager, host address, log
 * sink, notice presenter), and its destructor clears the access manager, host address, log sink
 * and documents folder. PeakMemory reads the process's high-water resident set once when made and
 * again when counters are added.
 */
#include "SyncBenchSupport.h"

#include <QCoreApplication>
#include <QNetworkProxy>
#include <QTemporaryDir>

#include <sys/resource.h>

#include "platform/Paths.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "service/AddressRequestGenerater.h"
#include "service/ConnectionHandler.h"
#include "store/SingletonMOContext.h"
#include "util/GeneralTool.h"

namespace syncbench {

namespace {

// Taken as kilobytes, as ru_maxrss is on Linux; the mark never falls, so the after figure is at
// least the before figure.
double peakRssKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss);
}

}  // namespace

// Worked example: i = 3 gives serial A1000003 and password 3 * 7919 % 100000 = 23757.
QString messageText(int i) {
    return QStringLiteral(
               "您在美团网购买了双人套餐第%1份，券号：A%2，密码：%3，有效期至2026年12月31日。")
        .arg(i)
        .arg(1000000 + i)
        .arg(i * 7919 % 100000);
}

// The reset comes before the folder is set, so the shared store obtained afterwards belongs to
// folder and not to the previous one.
SingletonMOContext& openFreshStore(const QString& folder) {
    SingletonMOContext::resetSingletonManager();
    platform::Paths::setDocumentsDir(folder);
    return SingletonMOContext::singletonManager();
}

// manager_ is a member, so the manager handed to ConnectionHandler lives as long as this client;
// the destructor body clears that pointer before manager_ itself is destroyed.
LoopbackClient::LoopbackClient(const QString& baseAddress) {
    manager_.setProxy(QNetworkProxy::NoProxy);
    ConnectionHandler::setNetworkAccessManager(&manager_);
    AddressRequestGenerater::setHostAddress(baseAddress);
    platform::setLogSink([](std::string_view) {});
    GeneralTool::setNoticePresenter([](const QString&) {});
}

LoopbackClient::~LoopbackClient() {
    platform::setLogSink({});
    ConnectionHandler::setNetworkAccessManager(nullptr);
    AddressRequestGenerater::setHostAddress(QString());
    platform::Paths::setDocumentsDir(QString());
}

// The before figure is fixed here, so make this object before the work being measured.
PeakMemory::PeakMemory() : beforeKilobytes_(peakRssKilobytes()) {}

void PeakMemory::addCounters(benchmark::State& state) const {
    state.counters["peak_rss_before_MB"] = beforeKilobytes_ / 1024;
    state.counters["peak_rss_after_MB"] = peakRssKilobytes() / 1024;
}

// app and resources are locals, so they outlive RunSpecifiedBenchmarks; the resources folder is
// removed only on return, including the early return 1 for unknown arguments.
int runBenchmarks(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    platform::Clock::setFixedNow(kNow);
    QTemporaryDir resources;  // no seed store
    platform::Paths::setResourcesDir(resources.path());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace syncbench
