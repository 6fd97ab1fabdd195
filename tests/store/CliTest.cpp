// vidi-cli import and list, run as the user runs them, on a store in a temporary folder.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>

#include "StoreFixture.h"
#include "parser/ParserSMS.h"
#include "support/HttpFixture.h"

namespace {

// What one run of the command-line program left: its exit code, and its standard output and error
// decoded as UTF-8.
struct CliRun {
    int exitCode;
    QString out;
    QString err;
};

class Cli : public StoreFixture {
protected:
    // Runs the program to its end with the given arguments and the caller's environment; output is
    // read only after it finishes, so a run over 60 seconds fails the expectation and returns
    // whatever was written so far.
    CliRun run(const QStringList& arguments) const {
        QProcess process;
        // import uploads what it stores: to a port where nothing listens, never to a service
        // that happens to run on this machine.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(
            QStringLiteral("VIDI_SERVICE_URL"),
            QStringLiteral("http://127.0.0.1:%1").arg(testsupport::HttpFixture::closedPort()));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VIDI_CLI_PATH), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Writes into filesDir, apart from the data folder so input files never sit next to the store,
    // and returns the path even when opening failed, after recording that failure.
    QString writeFile(const QString& name, const QByteArray& content) const {
        const QString path = QDir(filesDir.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Points the program at this fixture's store and fixes its clock to kNow, so expiry wording
    // and day counts in the output do not depend on when the test runs.
    QStringList dataDirArguments() const {
        return {QStringLiteral("--data-dir"), dataDir.path(), QStringLiteral("--now"),
                QString::number(kNow)};
    }

    QTemporaryDir filesDir;
};

// A message that the parser with the keyword files of this repository recognises.
const char kCoupon[] =
    "您购买的俏江南双人午市套餐，美团券号：1234567890，密码：9876，有效期至2012年6月30日。【美团网"
    "】";

// Each file gets one output line in argument order, and any failing file makes the exit code 1:
// here an empty file, a text that is not a coupon message and a file that does not exist, so
// nothing is stored.
TEST_F(Cli, ImportReportsEachFileAndFailsWhenOneFails) {
    const QString empty = writeFile(QStringLiteral("empty.txt"), "\n");
    const QString prose = writeFile(QStringLiteral("prose.txt"), "今天天气很好，我们去公园。");
    const QString missing = QDir(filesDir.path()).filePath(QStringLiteral("missing.txt"));
    QStringList arguments = {QStringLiteral("import"), QStringLiteral("--resources"),
                             QStringLiteral(VIDI_SOURCE_RESOURCES)};
    arguments << dataDirArguments() << empty << prose << missing;
    const CliRun result = run(arguments);
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    const QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << result.out.toStdString();
    // A file holding only a newline counts as empty input, not as unreadable.
    EXPECT_EQ(lines[0], empty + QStringLiteral(": 请输入团购短信内容"));
    EXPECT_EQ(lines[1], prose + QStringLiteral(": 请输入正确格式的团购短信内容"));
    EXPECT_TRUE(lines[2].startsWith(missing + QStringLiteral(": cannot read the file")));
    EXPECT_TRUE(TuanData::getTuanDataList().isEmpty());
}

TEST_F(Cli, ImportStoresARecognisedMessageOnceWithItsMemo) {
    ParserSMS::setResourceDirectory(VIDI_SOURCE_RESOURCES);
    ParserSMS::setDebugOutput(nullptr);
    // Parsing in this process first means a failure here points at the keyword files rather than
    // at the program.
    ASSERT_TRUE(ParserSMS::parse(kCoupon).recognized) << "the sample must be a coupon message";
    // Spaces, a tab and CRLF blank lines around the message check that the stored text is trimmed.
    const QString coupon =
        writeFile(QStringLiteral("coupon.txt"), " \t" + QByteArray(kCoupon) + " \r\n\r\n");
    QStringList arguments = {QStringLiteral("import"), QStringLiteral("--resources"),
                             QStringLiteral(VIDI_SOURCE_RESOURCES), QStringLiteral("--memo"),
                             QStringLiteral("给妈妈")};
    arguments << dataDirArguments() << coupon;
    const CliRun first = run(arguments);
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, coupon + QStringLiteral(": 导入成功\n"));
    // The same import run again reports the message as already stored and exits 1, so the store
    // keeps one copy.
    const CliRun second = run(arguments);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.out, coupon + QStringLiteral(": 此团购已经存在\n"));

    const TuanData* deal = TuanData::getTuanData(QString::fromUtf8(kCoupon));
    ASSERT_NE(deal, nullptr);  // the white space around the message is not part of the key
    // The memo is stored after a fixed prefix.
    EXPECT_EQ(deal->comments(), QStringLiteral("备注：给妈妈"));
    EXPECT_EQ(deal->tuanWebsite(), QStringLiteral("美团网"));
    EXPECT_EQ(deal->tuanState(), TuanData::kStateActive);
    EXPECT_EQ(deal->synchronized(), false);
}

TEST_F(Cli, ImportRefusesATooLongMessageAndStoresTheOthers) {
    // Padded with x until the message is 65537 bytes long, one byte over 65536.
    QByteArray longMessage(kCoupon);
    longMessage.append(65537 - longMessage.size(), 'x');
    const QString tooLong = writeFile(QStringLiteral("long.txt"), longMessage + "\n");
    const QString coupon = writeFile(QStringLiteral("coupon.txt"), kCoupon);
    QStringList arguments = {QStringLiteral("import"), QStringLiteral("--resources"),
                             QStringLiteral(VIDI_SOURCE_RESOURCES)};
    arguments << dataDirArguments() << tooLong << coupon;
    const CliRun result = run(arguments);
    EXPECT_EQ(result.exitCode, 1);
    // The too-long file is reported and skipped, yet the next file is still imported; the one
    // failure is enough for exit code 1.
    EXPECT_EQ(result.out, tooLong + QStringLiteral(": 短信内容过长\n") + coupon +
                              QStringLiteral(": 导入成功\n"));
    EXPECT_EQ(contents(TuanData::getTuanDataList()), QStringList{QString::fromUtf8(kCoupon)});
}

TEST_F(Cli, DatesPast2038KeepTheirSecondsFromMessageToUpload) {
    const char message[] =
        "【美团】您购买的双人套餐，券码：3928110277，"
        "有效期2038年1月1日至2038年12月31日，请到店使用。";
    const QString path = writeFile(QStringLiteral("later.txt"), message);
    const QStringList arguments = {QStringLiteral("import"),
                                   QStringLiteral("--resources"),
                                   QStringLiteral(VIDI_SOURCE_RESOURCES),
                                   QStringLiteral("--data-dir"),
                                   dataDir.path(),
                                   QStringLiteral("--now"),
                                   QStringLiteral("1938052800"),  // 2031-06-01
                                   path};
    const CliRun result = run(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.out.toStdString() << result.err.toStdString();

    // Both dates are expected at 23:59:59 local time of their day, the start as well as the end.
    const QDateTime start(QDate(2038, 1, 1), QTime(23, 59, 59));
    const QDateTime end(QDate(2038, 12, 31), QTime(23, 59, 59));
    const TuanData* deal = TuanData::getTuanData(QString::fromUtf8(message));
    ASSERT_NE(deal, nullptr);
    EXPECT_EQ(deal->startDate(), start.toSecsSinceEpoch());
    EXPECT_EQ(deal->endDate(), end.toSecsSinceEpoch());
    // The end lies past the largest 32-bit second count, so a value narrowed to 32 bits anywhere
    // between message and upload would differ.
    EXPECT_GT(*deal->endDate(), qint64(INT32_MAX));
    // The upload form carries the same seconds as valid and expire.
    const Json upload = deal->getDataDictionary();
    EXPECT_EQ(upload["valid"], start.toSecsSinceEpoch());
    EXPECT_EQ(upload["expire"], end.toSecsSinceEpoch());
}

TEST_F(Cli, ListPrintsTheDealListAsLinesOrJson) {
    // Deals in several states: one with three days left, one with only a message, one used, one
    // already ended and one deleted.
    ASSERT_TRUE(
        TuanData::addTuanData(dealDictionary(QStringLiteral("in three days"), endOfDay(3))));
    ASSERT_TRUE(TuanData::addTuanData(Json{{"sms", "no shop, no end"}}));
    addDeal(QStringLiteral("used"), endOfDay(40));
    ASSERT_TRUE(TuanData::markAsUsed(QStringLiteral("used"), true));
    addDeal(QStringLiteral("ended"), endOfDay(-2));
    addDeal(QStringLiteral("deleted"), endOfDay(5));
    ASSERT_TRUE(TuanData::removeTuanData(QStringLiteral("deleted")));
    reopen();  // let the other process have the file

    const CliRun lines = run(QStringList{QStringLiteral("list")} << dataDirArguments());
    EXPECT_EQ(lines.exitCode, 0) << lines.err.toStdString();
    // The deleted deal is not listed; each line has four tab-separated columns, and the deal with
    // no shop or end date gets empty columns before its state.
    EXPECT_EQ(lines.out, QStringLiteral("\t\t\t100\n"
                                        "还有3天过期\t美团网\t2026-03-13\t100\n"
                                        "已过期\t美团网\t2026-03-08\t1500\n"
                                        "已使用\t美团网\t2026-04-19\t10000\n"));

    const CliRun json =
        run(QStringList{QStringLiteral("list"), QStringLiteral("--json")} << dataDirArguments());
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    // Parsing with exceptions off gives a discarded value on bad output, so the is_array check
    // fails and prints the output instead of throwing.
    const Json records = Json::parse(json.out.toStdString(), nullptr, false);
    ASSERT_TRUE(records.is_array()) << json.out.toStdString();
    ASSERT_EQ(records.size(), 4u);
    // Keys come in a fixed order and absent values are null.
    EXPECT_EQ(records[0].dump(),
              R"({"usedTime":null,"recordid":null,"comments":null,"synchronized":false,)"
              R"("tuanWebsite":null,"endDate":null,"startDate":null,"tuanPicture":null,)"
              R"("tuanState":100,"tuanContent":"no shop, no end"})");
    // The used deal's usedTime is kNow, and its comments hold the fixed prefix with an empty memo.
    EXPECT_EQ(records[3]["usedTime"], kNow);
    EXPECT_EQ(records[3]["comments"], "备注：");
}

TEST_F(Cli, ListOnAnUnusableStoreFailsAndLeavesItAlone) {
    // Overwrites the store with bytes that do not form a database.
    QFile file(SingletonMOContext::storePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SQLite format 2\0 but really just bytes", 40);
    file.close();
    const CliRun result = run(QStringList{QStringLiteral("list")} << dataDirArguments());
    EXPECT_EQ(result.exitCode, 1);
    // The program exits 1 with an error line instead of replacing the file.
    EXPECT_TRUE(result.err.startsWith(QStringLiteral("Unresolved error ")))
        << result.err.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("SQLite format 2\0 but really just bytes", 40));
    // Only the store file remains: the failed run left no other file in the data folder.
    EXPECT_EQ(QDir(dataDir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("tuanDataModel.sqlite")});
}

TEST_F(Cli, EveryStoreCommandRefusesADamagedStoreAndLeavesItAlone) {
    // 300 deals of about 1 KB: the middle of the file is deal rows.
    for (int i = 0; i < 300; ++i) {
        // Each deal's text is its label repeated 100 times, about 800 bytes.
        TuanData* deal = SingletonMOContext::singletonManager().insertNewObject();
        deal->setTuanContent(QStringLiteral("deal %1 ").arg(i).repeated(100));
        deal->setTuanState(TuanData::kStateActive);
    }
    ASSERT_TRUE(TuanData::saveChangeToDB());
    reopen();  // folds the log into the file
    const QString path = SingletonMOContext::storePath();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // More than 64 KiB makes sure the middle of the file lies well inside the deal rows.
    ASSERT_GT(file.size(), 64 * 1024);
    // Half the size rounded down to a multiple of 4096: a 300000-byte file gives 147456, and the 8
    // KB written from there covers two 4096-byte pages.
    file.seek(file.size() / 2 / 4096 * 4096);
    file.write(QByteArray(8 * 1024, char(0xA5)));  // 8 KB of garbage over two pages
    file.close();
    // This hash is compared after each command, so any command that wrote to the damaged file
    // would be caught.
    const QByteArray before = QCryptographicHash::hash(
        [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }(),
        QCryptographicHash::Sha256);
    const QString message = writeFile(QStringLiteral("coupon.txt"), kCoupon);

    // list, import and sync are each expected to refuse the damaged store with exit 1, nothing on
    // standard output and an error that names the file.
    const QStringList commands[] = {
        QStringList{QStringLiteral("list")} << dataDirArguments(),
        QStringList{QStringLiteral("import"), QStringLiteral("--resources"),
                    QStringLiteral(VIDI_SOURCE_RESOURCES)}
            << dataDirArguments() << message,
        QStringList{QStringLiteral("sync"), QStringLiteral("--data-dir"), dataDir.path()},
    };
    for (const QStringList& command : commands) {
        SCOPED_TRACE(command.front().toStdString());
        const CliRun result = run(command);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("Unresolved error ")));
        EXPECT_TRUE(result.err.contains(path)) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("damaged")) ||
                    result.err.contains(QStringLiteral("malformed")))
            << result.err.toStdString();
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(QCryptographicHash::hash(after.readAll(), QCryptographicHash::Sha256), before);
    }
}

// Two processes import the same 100 distinct messages at once; each message must end up stored
// exactly once, by one of them.
TEST_F(Cli, TwoImportsOfTheSameMessagesAtOnceStoreEachMessageOnce) {
    constexpr int kMessages = 100;
    QStringList files;
    for (int i = 0; i < kMessages; ++i) {
        // Coupon numbers 1234500000 to 1234500099 make each message text, the key of the store,
        // distinct.
        files << writeFile(QStringLiteral("coupon-%1.txt").arg(i),
                           QStringLiteral("您购买的俏江南双人午市套餐，美团券号：%1，密码：9876，"
                                          "有效期至2012年6月30日。【美团网】")
                               .arg(1234500000 + i)
                               .toUtf8());
    }
    QStringList arguments = {QStringLiteral("import"), QStringLiteral("--resources"),
                             QStringLiteral(VIDI_SOURCE_RESOURCES), QStringLiteral("--timeout"),
                             QStringLiteral("1")};
    arguments << dataDirArguments() << files;
    // Releases this process's hold on the store before the two runs open it.
    reopen();
    QProcess first;
    QProcess second;
    for (QProcess* process : {&first, &second}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(
            QStringLiteral("VIDI_SERVICE_URL"),
            QStringLiteral("http://127.0.0.1:%1").arg(testsupport::HttpFixture::closedPort()));
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(VIDI_CLI_PATH), arguments);
    }
    int imported = 0;
    for (QProcess* process : {&first, &second}) {
        ASSERT_TRUE(process->waitForFinished(120000));
        const QString out = QString::fromUtf8(process->readAllStandardOutput());
        // Successes summed over both runs must equal kMessages; a message stored by both runs
        // would push the sum above it.
        imported += int(out.count(QStringLiteral(": 导入成功\n")));
        // Each file is either stored by this run or found stored by the other one.
        EXPECT_EQ(out.count(QStringLiteral(": 导入成功\n")) +
                      out.count(QStringLiteral(": 此团购已经存在\n")),
                  kMessages)
            << out.toStdString() << process->readAllStandardError().toStdString();
    }
    EXPECT_EQ(imported, kMessages);
    // Row count and distinct-text count both equal to kMessages means no message was stored twice
    // and none was lost.
    QSqlQuery count(SingletonMOContext::singletonManager().database());
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT count(*), count(DISTINCT tuanContent) FROM "
                                          "TuanData")) &&
                count.next());
    EXPECT_EQ(count.value(0).toInt(), kMessages);
    EXPECT_EQ(count.value(1).toInt(), kMessages);
}

// Bad data folders, a missing resources folder and service addresses with a path, query, fragment
// or credentials all exit 2 with a message naming the problem, and no message may echo the
// password text.
TEST_F(Cli, UnusableDataFolderResourcesOrServiceIsAUsageError) {
    struct Case {
        const char* name;
        QStringList arguments;
        QString environmentDataDir;  // null: not set
        QString err;                 // part of standard error
    };
    const Case cases[] = {
        {"empty --data-dir",
         {QStringLiteral("list"), QStringLiteral("--data-dir"), QString()},
         QString(),
         QStringLiteral("--data-dir needs a folder name")},
        {"empty VIDI_DATA_DIR",
         {QStringLiteral("list")},
         QStringLiteral(""),
         QStringLiteral("VIDI_DATA_DIR is set but empty")},
        // Every store command stops there, not only some of them.
        {"export, empty --data-dir",
         {QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("csv"),
          QStringLiteral("--data-dir"), QString()},
         QString(),
         QStringLiteral("vidi-cli: --data-dir needs a folder name")},
        {"remind, empty VIDI_DATA_DIR",
         {QStringLiteral("remind")},
         QStringLiteral(""),
         QStringLiteral("vidi-cli: VIDI_DATA_DIR is set but empty")},
        {"edit, empty --data-dir",
         {QStringLiteral("edit"), QStringLiteral("--shop"), QStringLiteral("x"),
          QStringLiteral("TEXT"), QStringLiteral("--data-dir"), QString()},
         QString(),
         QStringLiteral("vidi-cli: --data-dir needs a folder name")},
        {"import, missing resources folder",
         {QStringLiteral("import"), QStringLiteral("--resources"),
          QStringLiteral("/nonexistent/vidi-resources"), QStringLiteral("/dev/null")},
         QString(),
         QStringLiteral("vidi-cli import: resources folder '/nonexistent/vidi-resources' does "
                        "not exist")},
        {"service with a path",
         {QStringLiteral("sync"), QStringLiteral("--service"),
          QStringLiteral("http://127.0.0.1:8080/backup")},
         QString(),
         QStringLiteral("without a path, query or fragment, not 'http://127.0.0.1:8080/backup'")},
        {"service with a query",
         {QStringLiteral("sync"), QStringLiteral("--service"), QStringLiteral("http://h?x=1")},
         QString(),
         QStringLiteral("without a path, query or fragment")},
        {"service with a fragment",
         {QStringLiteral("sync"), QStringLiteral("--service"), QStringLiteral("http://h#top")},
         QString(),
         QStringLiteral("without a path, query or fragment")},
        {"service with a password",
         {QStringLiteral("sync"), QStringLiteral("--service"),
          QStringLiteral("http://ann:s3cret@h:8080")},
         QString(),
         QStringLiteral("must not hold a user name or password, not 'http://***@h:8080'")},
        {"service with a password it cannot parse",
         {QStringLiteral("sync"), QStringLiteral("--service"),
          QStringLiteral("http://ann:s3 cret@h")},
         QString(),
         QStringLiteral("must not hold a user name or password")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The caller's own VIDI_DATA_DIR is removed so it cannot change a case.
        environment.remove(QStringLiteral("VIDI_DATA_DIR"));
        // A null environmentDataDir leaves the variable unset, while an empty non-null one sets it
        // to the empty string; QString() and QStringLiteral("") differ exactly there.
        if (!c.environmentDataDir.isNull()) {
            environment.insert(QStringLiteral("VIDI_DATA_DIR"), c.environmentDataDir);
        }
        process.setProcessEnvironment(environment);
        QStringList arguments = c.arguments;
        // Cases that name no data folder get the fixture's, so a run that got past the argument
        // checks would not touch any other store.
        if (!arguments.contains(QStringLiteral("--data-dir")) && c.environmentDataDir.isNull()) {
            arguments << QStringLiteral("--data-dir") << dataDir.path();
        }
        process.start(QStringLiteral(VIDI_CLI_PATH), arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), 2) << err.toStdString();
        EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
        // s3 is part of the password in two cases and must appear in no error text; the first of
        // them expects the credentials shown as ***.
        EXPECT_FALSE(err.contains(QStringLiteral("s3"))) << err.toStdString();
    }
}

// Text after the first NUL byte is dropped: the part before it is stored, the run succeeds, and
// standard error says so.
TEST_F(Cli, ImportStoresAMessageUpToItsFirstNulAndSaysSo) {
    const QString file =
        writeFile(QStringLiteral("nul.txt"), QByteArray(kCoupon) + QByteArray("\0hidden", 7));
    QStringList arguments = {QStringLiteral("import"), QStringLiteral("--resources"),
                             QStringLiteral(VIDI_SOURCE_RESOURCES)};
    arguments << dataDirArguments() << file;
    const CliRun result = run(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, file + QStringLiteral(": 导入成功\n"));
    EXPECT_TRUE(result.err.contains(file + QStringLiteral(
                                               ": the message ends at its first NUL byte; only "
                                               "the text before it is parsed and stored")))
        << result.err.toStdString();
    EXPECT_EQ(contents(TuanData::getTuanDataList()), QStringList{QString::fromUtf8(kCoupon)});
}

}  // namespace
