// One upload of 10,000 unsynchronised deals in batches (BatchUpload) to a loopback service
// that acknowledges every one of them: from TuanData::getUnsynchronizedList() to every deal
// marked synchronised, each batch's answer applied with one save. The store lives in a
// temporary folder under $TMPDIR, so the figures depend on that disk's sync time.

#include "SyncBenchSupport.h"

#include <QTemporaryDir>

#include <algorithm>

#include "store/BatchUpload.h"
#include "store/SingletonMOContext.h"
#include "store/TuanData.h"
#include "support/EventLoopWait.h"
#include "support/HttpFixture.h"

namespace {

using namespace syncbench;

// kDeals new, unsynchronised deals in a fresh store, written in one save.
void fillStore(const QString& folder) {
    SingletonMOContext& context = openFreshStore(folder);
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
    const LoopbackClient client(service.baseAddress());
    const PeakMemory memory;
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
    memory.addCounters(state);
}
BENCHMARK(BM_UploadTenThousandDeals)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}
