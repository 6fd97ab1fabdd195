// A restore of 10,000 deals from vidi-server, run in this process on 127.0.0.1 with an SQLite
// file: from BackupRestore::start to every deal in a fresh store (20 pages of 500, each
// merged and saved on arrival of the last). The store and the server's file live in temporary
// folders under $TMPDIR, so the figures depend on that disk's sync time.

#include "SyncBenchSupport.h"

#include <QHostAddress>
#include <QTemporaryDir>

#include <optional>
#include <vector>

#include "parser/ParserSMS.h"
#include "server/BackupService.h"
#include "server/BackupStore.h"
#include "server/CommitQueue.h"
#include "server/VidiServer.h"
#include "store/BackupRestore.h"
#include "store/SingletonMOContext.h"
#include "support/EventLoopWait.h"

namespace {

using namespace syncbench;

const QString kCode = QStringLiteral("09cc5a7e-48de-4dd0-bc71-afefa9f11c34");

// The backup: kDeals records of the device kCode, stored straight into the server's file.
void fillBackup(BackupStore& store) {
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
    const quint16 port = server.start(QHostAddress::LocalHost, 0, &error);
    if (port == 0) std::abort();

    const LoopbackClient client(QStringLiteral("http://127.0.0.1:%1").arg(port));
    // The restore finds each added deal's shop icon with the keyword files.
    ParserSMS::setResourceDirectory(VIDI_SOURCE_KEYWORDS);
    ParserSMS::setDebugOutput(nullptr);
    const PeakMemory memory;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir data;
        openFreshStore(data.path());
        state.ResumeTiming();

        BackupRestore restore;
        restore.start(kCode);
        testsupport::waitUntil([&] { return restore.isFinished(); }, std::chrono::minutes(5));

        state.PauseTiming();
        if (restore.result().failure != BackupRestore::Failure::None ||
            restore.result().added != kDeals) {
            state.SkipWithError("the restore did not add every deal");
        }
        SingletonMOContext::resetSingletonManager();
        state.ResumeTiming();
    }
    memory.addCounters(state);
}
BENCHMARK(BM_RestoreTenThousandDeals)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}
