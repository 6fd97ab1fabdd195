// vidi-cli sync and the upload of vidi-cli import, run as the user runs them, against the
// loopback service. The service runs on this process's event loop, so the command is waited
// for with the loop running.

#include <QDir>
#include <QFile>

#include "SyncFixture.h"
#include "parser/ParserSMS.h"
#include "store/BatchUpload.h"

namespace {

using testsupport::FixtureReply;
using testsupport::okWithIds;

// Adds helpers that launch the built command-line tool against the fixture service, and a folder
// for input files that is separate from the store's data folder.
class SyncCli : public SyncFixture {
protected:
    // Every launch in this file goes through here, so the store is reopened before each child
    // process starts, including before each case of the table-driven loop below.
    CliRun run(const QStringList& arguments) {
        reopen();  // let the other process have the store
        return runCli(arguments);
    }

    // "--data-dir DIR --service URL" plus the command word in front.
    QStringList command(const char* word, const QString& service = QString()) const {
        // A null service picks the fixture's address; only a null QString does that, so a Case
        // whose service is QString() still talks to the fixture. For example, command("sync")
        // gives {"sync", "--data-dir", <data folder>, "--service", <fixture address>}, and callers
        // append further arguments with + or <<.
        return {QString::fromLatin1(word), QStringLiteral("--data-dir"), dataDir.path(),
                QStringLiteral("--service"), service.isNull() ? fixture.baseAddress() : service};
    }

    // Builds a loopback address on the port that HttpFixture::closedPort() reports. The "nobody
    // listening" case and the unreachable import test use it as a service that answers nothing.
    static QString unreachableService() {
        return QStringLiteral("http://127.0.0.1:%1").arg(testsupport::HttpFixture::closedPort());
    }

    // Returns the full path even when opening fails; the failure is only recorded as a failed
    // expectation, so the test keeps running.
    QString writeFile(const QString& name, const QByteArray& content) const {
        const QString path = QDir(filesDir.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Kept apart from dataDir, which belongs to the store and which the exit-code test deletes
    // between cases.
    QTemporaryDir filesDir;
};

// Sets up three deals: one never synchronised, one marked synchronised, and one removed but not
// yet synchronised. The removal is itself a change that must go to the service, so two deals go
// upstream in one request, in storage order, and the synchronised one stays out.
TEST_F(SyncCli, SyncUploadsEveryUnsynchronisedDealAtOnceAndCountsTheAcknowledged) {
    addDeal(QStringLiteral("first"), endOfDay(3));
    addDeal(QStringLiteral("backed up"), endOfDay(4));
    ASSERT_TRUE(TuanData::markSynchronized(QStringLiteral("backed up")));
    addDeal(QStringLiteral("deleted"), endOfDay(5));
    ASSERT_TRUE(TuanData::removeTuanData(QStringLiteral("deleted")));
    // One answer with two ids covers both deals sent in the single request. The ids are matched to
    // the deals by position: 81 goes to "first" and 82 to "deleted", as checked below.
    fixture.replyToAll(FixtureReply::answer(okWithIds({"81", "82"})));

    const CliRun result = run(command("sync"));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("sent 2, acknowledged 2, unsynchronised 0\n"));
    EXPECT_EQ(result.err, QString());
    ASSERT_EQ(fixture.requests().size(), 1);
    const QByteArray& body = fixture.requests().first().body;
    // The body is a JSON array of objects that begin with the "sms" key. The first object is
    // "first" and "deleted" follows it directly.
    EXPECT_TRUE(body.startsWith(R"([{"sms":"first",)")) << body.toStdString();
    EXPECT_TRUE(body.contains(R"(},{"sms":"deleted",)")) << body.toStdString();
    EXPECT_FALSE(body.contains("backed up"));
    EXPECT_EQ(deal("first")->recordid(), QStringLiteral("81"));
    EXPECT_EQ(deal("deleted")->recordid(), QStringLiteral("82"));
    EXPECT_TRUE(TuanData::getUnsynchronizedList().isEmpty());
}

// Checks the exit code in every case. It is 0 only when nothing is left unsynchronised, 3 when the
// service answered but did not acknowledge, and 1 when no complete answer arrived. In every case
// with a deal, the deal stays unsynchronised.
TEST_F(SyncCli, SyncExitsZeroOnlyWhenNothingIsLeftUnsynchronised) {
    struct Case {
        const char* name;
        bool withDeal;
        FixtureReply reply;
        QString service;  // null: the fixture
        QStringList extra;
        int exitCode;
        QString out;
        QString err;  // what standard error holds; empty: nothing
        bool refused = false;
    };
    // The tail shared by the transport failures. The 30 here is the default; the last case passes
    // --timeout 1 and expects "1 seconds" instead.
    const QString unreachable = QStringLiteral(
        " could not be reached or gave no complete answer within 30 seconds\n");
    // Trace of the service answers. errtype 6 with status 400 marks the deal refused and prints
    // its text and length (4 characters for "deal"). errtype 9 with status 500 is a plain service
    // error and leaves the deal unrefused. Two ids for one sent deal count that deal as not
    // acknowledged. A closed connection, an endless 64 KiB body and silence all end as "could not
    // be reached".
    const Case cases[] = {
        {"nothing to send",
         false,
         FixtureReply::answer(okWithIds({})),
         QString(),
         {},
         0,
         "sent 0, acknowledged 0, unsynchronised 0\n",
         ""},
        {"the deal refused by the service",
         true,
         FixtureReply::answer(R"({"result":"err","errtype":6})", 400),
         QString(),
         {},
         3,
         "sent 1, acknowledged 0, unsynchronised 1\n",
         "vidi-cli sync: the service refused the deal \"deal\" (4 characters); it stays "
         "unsynchronised and is not sent again until it changes\n",
         true},
        {"an error of the service",
         true,
         FixtureReply::answer(R"({"result":"err","errtype":9})", 500),
         QString(),
         {},
         3,
         "sent 1, acknowledged 0, unsynchronised 1\n",
         " did not take an upload (see --verbose for its answer)\n"},
        {"ids that do not match",
         true,
         FixtureReply::answer(okWithIds({"81", "82"})),
         QString(),
         {},
         3,
         "sent 1, acknowledged 0, unsynchronised 1\n",
         "vidi-cli sync: 1 deals were not acknowledged by the service\n"},
        {"nobody listening",
         true,
         FixtureReply::answer(okWithIds({"81"})),
         unreachableService(),
         {},
         1,
         "sent 1, acknowledged 0, unsynchronised 1\n",
         unreachable},
        {"connection closed",
         true,
         FixtureReply::close(),
         QString(),
         {},
         1,
         "sent 1, acknowledged 0, unsynchronised 1\n",
         unreachable},
        {"an answer without end",
         true,
         FixtureReply::endless(QByteArray(64 * 1024, ' ')),
         QString(),
         {},
         1,
         "sent 1, acknowledged 0, unsynchronised 1\n",
         unreachable},
        {"no answer in time",
         true,
         FixtureReply::silent(),
         QString(),
         {QStringLiteral("--timeout"), QStringLiteral("1")},
         1,
         "sent 1, acknowledged 0, unsynchronised 1\n",
         " could not be reached or gave no complete answer within 1 seconds\n"},
    };
    // SCOPED_TRACE adds the case name to every failure reported in this iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store per case: one deal, or none.
        reopen();
        QDir(dataDir.path()).removeRecursively();
        // Without a deal nothing is sent, so "nothing to send" is the only case with exit code 0.
        if (c.withDeal) addDeal(QStringLiteral("deal"), endOfDay(3));
        // Every request gets this same answer. The unreachable case never reaches it, because its
        // service is a different address.
        fixture.replyToAll(c.reply);

        // Extra arguments come after the service option; for example, the last case appends
        // "--timeout 1".
        const CliRun result = run(command("sync", c.service) + c.extra);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        EXPECT_EQ(result.out, c.out);
        // An empty expected text means standard error must hold nothing at all. Otherwise only a
        // substring is compared, because the message also contains parts that vary, such as the
        // service address in front of " could not be reached".
        if (c.err.isEmpty()) {
            EXPECT_EQ(result.err, QString());
        } else {
            EXPECT_TRUE(result.err.contains(c.err)) << result.err.toStdString();
        }
        // Only the errtype 6 / status 400 answer sets the refused flag; every other failure leaves
        // the deal open for the next sync.
        if (c.withDeal) {
            EXPECT_EQ(deal("deal")->synchronized(), false);
            EXPECT_EQ(deal("deal")->refused(), c.refused);
        }
    }
}

// A message that the parser with the keyword files of this repository recognises, with the
// coupon number %1.
QByteArray coupon(int number) {
    // %1 is replaced by the number, for example 1234567890. The text is encoded as UTF-8 because
    // it is written to files and handed to parse() as a char pointer. Two numbers give two texts,
    // and so two separate deals.
    return QStringLiteral(
               "您购买的俏江南双人午市套餐，美团券号：%1，密码：9876，有效期至2012年6月"
               "30日。【美团网】")
        .arg(number)
        .toUtf8();
}

// Each recognised file becomes its own upload request, one per stored deal. The unrecognised prose
// file changes the exit code but produces no request.
TEST_F(SyncCli, ImportUploadsEachStoredDealOnItsOwnAndReportsTheAcknowledged) {
    ParserSMS::setResourceDirectory(VIDI_SOURCE_RESOURCES);
    ParserSMS::setDebugOutput(nullptr);
    // Skips rather than fails when the linked parser does not know the sample, because every later
    // assertion depends on the coupon being stored.
    if (!ParserSMS::parse(coupon(1234567890).constData()).recognized) {
        GTEST_SKIP() << "the parser linked into this build does not recognise the sample";
    }
    const QString first = writeFile(QStringLiteral("first.txt"), coupon(1234567890));
    const QString second = writeFile(QStringLiteral("second.txt"), coupon(1234567891));
    const QString prose = writeFile(QStringLiteral("prose.txt"), "今天天气很好。");
    // Answers each request with an id equal to the number of requests recorded so far, so the
    // first upload gets "1" and the second "2".
    fixture.setScript([this](const testsupport::RecordedRequest&) {
        return FixtureReply::answer(okWithIds({QByteArray::number(fixture.requests().size())}));
    });

    // Files are given in the order first, prose, second, and standard output reports them one line
    // each in that same order.
    const CliRun result =
        run(command("import") << QStringLiteral("--resources")
                              << QStringLiteral(VIDI_SOURCE_RESOURCES) << first << prose << second);
    EXPECT_EQ(result.exitCode, 1);  // for the prose, not for the service
    EXPECT_EQ(result.out, first + QStringLiteral(": 导入成功\n") + prose +
                              QStringLiteral(": 请输入正确格式的团购短信内容\n") + second +
                              QStringLiteral(": 导入成功\n"));
    EXPECT_EQ(result.err,
              QStringLiteral("vidi-cli import: 2 of 2 stored deals acknowledged by the service\n"));
    // Two requests: one for each coupon and none for the prose.
    ASSERT_EQ(fixture.requests().size(), 2);
    QStringList ids;
    // Each deal is looked up by its full coupon text, which is the store's key.
    for (const QByteArray& text : {coupon(1234567890), coupon(1234567891)}) {
        const TuanData* stored = deal(QString::fromUtf8(text));
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->synchronized(), true);
        ids << stored->recordid().value_or(QString());
    }
    // The ids are sorted, so the check does not depend on which deal took which id.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    for (const testsupport::RecordedRequest& request : fixture.requests()) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_TRUE(request.body.startsWith(R"([{"sms":"您购买的俏江南双人午市套餐)"));
        // Exactly one {"sms": object per body shows that the import never batches.
        EXPECT_EQ(request.body.count(R"({"sms":)"), 1);
    }
}

// Storing succeeds even though the upload cannot be sent, so the exit code is 0. Standard error
// says the deal stays unsynchronised, and the deal has no record id.
TEST_F(SyncCli, ImportKeepsTheDealsWhenTheServiceCannotBeReached) {
    ParserSMS::setResourceDirectory(VIDI_SOURCE_RESOURCES);
    ParserSMS::setDebugOutput(nullptr);
    if (!ParserSMS::parse(coupon(1234567890).constData()).recognized) {
        GTEST_SKIP() << "the parser linked into this build does not recognise the sample";
    }
    const QString file = writeFile(QStringLiteral("coupon.txt"), coupon(1234567890));
    const CliRun result =
        run(command("import", unreachableService())
            << QStringLiteral("--resources") << QStringLiteral(VIDI_SOURCE_RESOURCES) << file);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, file + QStringLiteral(": 导入成功\n"));
    EXPECT_TRUE(result.err.startsWith(QStringLiteral("vidi-cli import: the service at ")));
    EXPECT_TRUE(result.err.endsWith(QStringLiteral(
        " could not be reached; 0 of 1 stored deals acknowledged by the service; 1 stay "
        "unsynchronised ('vidi-cli sync' sends them)\n")))
        << result.err.toStdString();
    const TuanData* stored = deal(QString::fromUtf8(coupon(1234567890)));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->synchronized(), false);
    EXPECT_EQ(stored->recordid(), std::nullopt);
}

// Each argument list must make both commands exit with 2 before any request is sent: a zero
// timeout, a non-numeric timeout, a non-HTTP scheme, and a stray word. The stray word is tried on
// sync only.
TEST_F(SyncCli, BadServiceOrTimeoutIsAUsageError) {
    const QStringList bad[] = {
        {QStringLiteral("--timeout"), QStringLiteral("0")},
        {QStringLiteral("--timeout"), QStringLiteral("soon")},
        {QStringLiteral("--service"), QStringLiteral("ftp://example.org")},
        {QStringLiteral("unexpected")},
    };
    for (const QStringList& extra : bad) {
        const CliRun sync = run(command("sync") + extra);
        EXPECT_EQ(sync.exitCode, 2) << extra.join(u' ').toStdString();
        if (extra.size() == 1) continue;  // import takes FILE arguments
        const CliRun import = run(command("import") + extra << QStringLiteral("coupon.txt"));
        EXPECT_EQ(import.exitCode, 2) << extra.join(u' ').toStdString();
    }
    EXPECT_TRUE(fixture.requests().isEmpty());
}

// Inserts 5001 deals, not 5000, because index 2500 is the oversized text and the rest must all be
// acknowledged. Afterwards the refused deal is the only one left.
TEST_F(SyncCli, OneSyncBacksUpThousandsOfDealsOfflineExceptTheOneTheServiceRefuses) {
    // 5,000 deals imported while no service ran, and among them one message of 1.2 MB that
    // no upload under the service's 1 MiB limit can carry.
    SingletonMOContext& store = SingletonMOContext::singletonManager();
    // 400 × 1024 = 409600 characters. Each takes three bytes in UTF-8, giving 1,228,800 bytes,
    // which is over 1,048,576.
    const QString poisoned = QStringLiteral("券").repeated(400 * 1024);  // 1.2 MB of UTF-8
    // Inserts the deals straight into the context and saves them once at the end, instead of going
    // through addDeal 5001 times.
    for (int i = 0; i < 5001; ++i) {
        TuanData* added = store.insertNewObject();
        added->setTuanContent(i == 2500 ? poisoned
                                        : QStringLiteral("您在美团网购买了双人套餐第%1份，券号：A%2")
                                              .arg(i)
                                              .arg(1000000 + i));
        added->setTuanState(TuanData::kStateActive);
        added->setEndDate(endOfDay(30));
        added->setComments(QStringLiteral("备注："));
        added->setSynchronized(false);
    }
    ASSERT_TRUE(TuanData::saveChangeToDB());
    // The scripted service is given 1024 × 1024 bytes as its limit.
    fixture.setScript(testsupport::uploadService(1024 * 1024));

    const CliRun first = run(command("sync"));
    EXPECT_EQ(first.exitCode, 3) << first.err.toStdString();
    EXPECT_EQ(first.out, QStringLiteral("sent 5001, acknowledged 5000, unsynchronised 1\n"));
    // A refused deal is named by its first 40 characters, an ellipsis and its full length, 409600.
    EXPECT_EQ(first.err, QStringLiteral("vidi-cli sync: the service refused the deal \"") +
                             poisoned.left(40) +
                             QStringLiteral("…\" (409600 characters); it stays unsynchronised "
                                            "and is not sent again until it changes\n"));
    const QList<TuanData*> left = TuanData::getUnsynchronizedList();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0]->tuanContent(), poisoned);
    EXPECT_TRUE(left[0]->refused());
    // Only the deal that no batch can hold ever went over the batch bound, and alone.
    for (const testsupport::RecordedRequest& request : fixture.requests()) {
        // Requests within BatchUpload::kMaxBytes may hold any number of deals.
        if (request.body.size() <= BatchUpload::kMaxBytes) continue;
        EXPECT_EQ(request.body.count(R"({"sms":)"), 1);
    }

    // The next sync sends nothing again and still reports the deal.
    const qsizetype requests = fixture.requests().size();
    // The refused deal is not sent again: the request count is unchanged, the output reports it as
    // unsynchronised, and the exit code is still 3.
    const CliRun second = run(command("sync"));
    EXPECT_EQ(second.exitCode, 3);
    EXPECT_EQ(second.out, QStringLiteral("sent 0, acknowledged 0, unsynchronised 1\n"));
    EXPECT_TRUE(second.err.contains(QStringLiteral("the service refused the deal")));
    EXPECT_EQ(fixture.requests().size(), requests);
}

// A refusal during import does not undo the import: the exit code is 0 and the deal is stored and
// flagged refused.
TEST_F(SyncCli, ImportNamesADealTheServiceRefusesAndStillStoresIt) {
    ParserSMS::setResourceDirectory(VIDI_SOURCE_RESOURCES);
    ParserSMS::setDebugOutput(nullptr);
    ASSERT_TRUE(ParserSMS::parse(coupon(1234567890).constData()).recognized);
    const QString file = writeFile(QStringLiteral("coupon.txt"), coupon(1234567890));
    fixture.replyToAll(FixtureReply::answer(R"({"result":"err","errtype":6})", 400));
    const CliRun result =
        run(command("import") << QStringLiteral("--resources")
                              << QStringLiteral(VIDI_SOURCE_RESOURCES) << file);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, file + QStringLiteral(": 导入成功\n"));
    // The 58-character coupon is cut after its 40th character (the "有效"), the same way the
    // 409600-character text is cut in the sync test.
    EXPECT_TRUE(result.err.endsWith(QStringLiteral(
        "vidi-cli import: the service refused the deal \"您购买的俏江南双人午市套餐，美团券号："
        "1234567890，密码：9876，有效…\" (58 characters); it stays unsynchronised "
        "and is not sent again until it changes\n")))
        << result.err.toStdString();
    const TuanData* stored = deal(QString::fromUtf8(coupon(1234567890)));
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->refused());
}

}  // namespace
