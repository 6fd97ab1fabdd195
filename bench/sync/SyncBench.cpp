// One upload of 10,000 unsynchronised deals in batches (BatchUpload) to a loopback service
// that acknowledges every one of them: from TuanData::getUnsynchronizedList() to every deal
// marked synchronised, each batch's answer applied with one save. The store lives in a
// temporary folder under $TMPDIR, so the figures depend on that disk's sync time.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/Paths.h"
#include "service/AddressRequestGenerater.h"
#include "service/ConnectionHandler.h"
#include "store/BatchUpload.h"
#include "store/SingletonMOContext.h"
#include "store/TuanData.h"
#include "support/EventLoopWait.h"
#include "support/HttpFixture.h"
#include "util/GeneralTool.h"

namespace {

constexpr qint64 kNow = 1773108000;  // 2026-03-10 10:00 in Asia/Shanghai
constexpr int kDeals = 10000;

QString messageText(int i) {
    return QStringLiteral(
               "您在美团网购买了双人套餐第%1份，券号：A%2，密码：%3，有效期至2026年12月31日。")
        .arg(i)
        .arg(1000000 + i)
        .arg(i * 7919 % 100000);
}

// The peak resident set of the process so far, in kilobytes.
double peakRssKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss);
}

// kDeals new, unsynchronised deals in a fresh store, written in one save.
void fillStore(const QString& folder) {
    SingletonMOContext::resetSingletonManager();
    platform::Paths::setDocumentsDir(folder);
    SingletonMOContext& context = SingletonMOContext::singletonManager();
    for (int i = 0; i < kDeals; ++i) {
        TuanData* deal = context.insertNewObject();
        deal->setTuanContent(messageText(i));
        deal->setTuanState(TuanData::kStateActive);
        deal->setStartDate(0);
        deal->setEndDate(kNow + 86400 * (1 + i % 300));
        deal->setComments(QStringLiteral("备注："));
        deal->setTuanWebsite(QStringLiteral("美团网"));
        deal->setTuanPicture(QStringLiteral("01"));
        deal->setSynchronized(false);
    }
    if (!TuanData::saveChangeToDB()) std::abort();
}

void BM_UploadTenThousandDeals(benchmark::State& state) {
    testsupport::HttpFixture service;
    // The service's own limit on a body: 1 MiB.
    service.setScript(testsupport::uploadService(1024 * 1024));
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    ConnectionHandler::setNetworkAccessManager(&manager);
    AddressRequestGenerater::setHostAddress(service.baseAddress());
    platform::setLogSink([](std::string_view) {});  // the log would dump every deal
    GeneralTool::setNoticePresenter([](const QString&) {});

    const double before = peakRssKilobytes();
    int transfers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir data;
        fillStore(data.path());
        state.ResumeTiming();

        const QList<TuanData*> deals = TuanData::getUnsynchronizedList();
        BatchUpload upload(deals);
        bool finished = false;
        QObject::connect(&upload, &BatchUpload::finished, [&finished] { finished = true; });
        upload.start();
        testsupport::waitUntil([&] { return finished; }, std::chrono::minutes(5));
        transfers = upload.transfers();

        state.PauseTiming();
        const bool allSynchronised =
            deals.size() == kDeals && std::all_of(deals.begin(), deals.end(), [](TuanData* d) {
                return d->synchronized() == true && d->recordid().has_value();
            });
        if (!allSynchronised || !TuanData::getUnsynchronizedList().isEmpty()) {
            state.SkipWithError("not every deal was acknowledged");
        }
        SingletonMOContext::resetSingletonManager();
        state.ResumeTiming();
    }
    state.counters["transfers"] = transfers;
    state.counters["peak_rss_before_MB"] = before / 1024;
    state.counters["peak_rss_after_MB"] = peakRssKilobytes() / 1024;

    platform::setLogSink({});
    ConnectionHandler::setNetworkAccessManager(nullptr);
    AddressRequestGenerater::setHostAddress(QString());
    platform::Paths::setDocumentsDir(QString());
}
BENCHMARK(BM_UploadTenThousandDeals)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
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
