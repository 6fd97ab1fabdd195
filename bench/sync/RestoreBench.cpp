// A restore of 10,000 deals from vidi-server, run in this process on 127.0.0.1 with an SQLite
// file: from BackupRestore::start to every deal in a fresh store (20 pages of 500, each
// merged and saved on arrival of the last). The store and the server's file live in temporary
// folders under $TMPDIR, so the figures depend on that disk's sync time.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <memory>

#include "parser/ParserSMS.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/Paths.h"
#include "server/BackupService.h"
#include "server/BackupStore.h"
#include "server/CommitQueue.h"
#include "server/VidiServer.h"
#include "service/AddressRequestGenerater.h"
#include "service/ConnectionHandler.h"
#include "store/BackupRestore.h"
#include "store/SingletonMOContext.h"
#include "store/TuanData.h"
#include "support/EventLoopWait.h"
#include "util/GeneralTool.h"

namespace {

// The same instant is fixed as the clock in main, so the deals' expiry days count from it.
constexpr qint64 kNow = 1773108000;  // 2026-03-10 10:00 in Asia/Shanghai
constexpr int kDeals = 10000;
const QString kCode = QStringLiteral("09cc5a7e-48de-4dd0-bc71-afefa9f11c34");

// Each i gives a distinct text; for i = 3 the numbers are 3, A1000003 and 23757.
QString messageText(int i) {
    return QStringLiteral(
               "您在美团网购买了双人套餐第%1份，券号：A%2，密码：%3，有效期至2026年12月31日。")
        .arg(i)
        .arg(1000000 + i)
        .arg(i * 7919 % 100000);
}

// ru_maxrss is the process's peak resident size, in kilobytes on Linux, and never goes down, so
// the later reading is at least the earlier one.
double peakRssKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss);
}

// The backup: kDeals records of the device kCode, stored straight into the server's file.
void fillBackup(BackupStore& store) {
    // Expiry runs from 1 to 300 days after now; every tenth deal, 1,000 in all, carries a use time
    // an hour before now.
    std::vector<UploadEntry> deals;
    for (int i = 0; i < kDeals; ++i) {
        UploadEntry deal;
        deal.sms = messageText(i);
        deal.valid = 0;
        deal.expire = kNow + 86400 * (1 + i % 300);
        deal.memo = QStringLiteral("备注：");
        deal.storename = QStringLiteral("美团网");
        if (i % 10 == 0) deal.usetime = kNow - 3600;
        deals.push_back(std::move(deal));
    }
    if (!store.storeDeals({kCode, {}, {}, {}}, deals, kNow)) std::abort();
}

void BM_RestoreTenThousandDeals(benchmark::State& state) {
    QTemporaryDir serverFolder;
    QString error;
    const std::optional<DatabaseLocation> location =
        DatabaseLocation::parse(serverFolder.filePath(QStringLiteral("server.sqlite")), &error);
    if (!location) std::abort();
    {
        // The store is closed at the end of this scope, before the commit queue opens the file.
        BackupStore backup;  // filled before the server opens the file
        if (!backup.open(*location, {}, &error)) std::abort();
        fillBackup(backup);
    }
    const ServiceSettings settings;
    CommitQueue queue;
    bool refused = false;
    if (!queue.start(*location, {}, settings.databaseConnections,
                     std::chrono::microseconds(settings.groupWaitUs), &error, &refused)) {
        std::abort();
    }
    BackupService service(settings);
    VidiServer server(service, queue);
    // Port 0 lets the system choose a free port; a returned 0 means the server did not start.
    const quint16 port = server.start(QHostAddress::LocalHost, 0, &error);
    if (port == 0) std::abort();

    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    ConnectionHandler::setNetworkAccessManager(&manager);
    AddressRequestGenerater::setHostAddress(QStringLiteral("http://127.0.0.1:%1").arg(port));
    platform::setLogSink([](std::string_view) {});
    GeneralTool::setNoticePresenter([](const QString&) {});

    // Taken before any restore, so the difference shows what the timed restores add.
    const double before = peakRssKilobytes();
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration gets an empty data folder; the store is reset before the folder is
        // removed at the end of the loop body, and the store's opening stays outside the timing.
        QTemporaryDir data;
        SingletonMOContext::resetSingletonManager();
        platform::Paths::setDocumentsDir(data.path());
        SingletonMOContext::singletonManager();
        state.ResumeTiming();

        BackupRestore restore;
        restore.start(kCode);
        // waitUntil keeps events flowing until the restore finishes or five minutes pass, so the
        // server's answers and the saves all fall inside the measured time.
        testsupport::waitUntil([&] { return restore.isFinished(); }, std::chrono::minutes(5));

        state.PauseTiming();
        if (restore.result().failure != BackupRestore::Failure::None ||
            restore.result().added != kDeals) {
            state.SkipWithError("the restore did not add every deal");
        }
        SingletonMOContext::resetSingletonManager();
        state.ResumeTiming();
    }
    state.counters["peak_rss_before_MB"] = before / 1024;
    state.counters["peak_rss_after_MB"] = peakRssKilobytes() / 1024;

    // The process-wide hooks go back to their defaults, since the manager and server stop existing
    // when this function returns.
    platform::setLogSink({});
    ConnectionHandler::setNetworkAccessManager(nullptr);
    AddressRequestGenerater::setHostAddress(QString());
    platform::Paths::setDocumentsDir(QString());
}
// Real time is used because the work happens in the event loop and on the network rather than as
// CPU time of this thread.
BENCHMARK(BM_RestoreTenThousandDeals)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    platform::Clock::setFixedNow(kNow);
    QTemporaryDir resources;  // no seed store
    platform::Paths::setResourcesDir(resources.path());
    // The parser reads the keyword files from the folder given by the build.
    ParserSMS::setResourceDirectory(VIDI_SOURCE_KEYWORDS);
    ParserSMS::setDebugOutput(nullptr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
