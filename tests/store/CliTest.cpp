// vidi-cli import and list, run as the user runs them, on a store in a temporary folder.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "StoreFixture.h"
#include "parser/ParserSMS.h"
#include "support/HttpFixture.h"

namespace {

struct CliRun {
    int exitCode;
    QString out;
    QString err;
};

class Cli : public StoreFixture {
protected:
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

    QString writeFile(const QString& name, const QByteArray& content) const {
        const QString path = QDir(filesDir.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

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
    EXPECT_EQ(lines[0], empty + QStringLiteral(": 请输入团购短信内容"));
    EXPECT_EQ(lines[1], prose + QStringLiteral(": 请输入正确格式的团购短信内容"));
    EXPECT_TRUE(lines[2].startsWith(missing + QStringLiteral(": cannot read the file")));
    EXPECT_TRUE(TuanData::getTuanDataList().isEmpty());
}

TEST_F(Cli, ImportStoresARecognisedMessageOnceWithItsMemo) {
    ParserSMS::setResourceDirectory(VIDI_SOURCE_RESOURCES);
    ParserSMS::setDebugOutput(nullptr);
    ASSERT_TRUE(ParserSMS::parse(kCoupon).recognized) << "the sample must be a coupon message";
    const QString coupon =
        writeFile(QStringLiteral("coupon.txt"), " \t" + QByteArray(kCoupon) + " \r\n\r\n");
    QStringList arguments = {QStringLiteral("import"), QStringLiteral("--resources"),
                             QStringLiteral(VIDI_SOURCE_RESOURCES), QStringLiteral("--memo"),
                             QStringLiteral("给妈妈")};
    arguments << dataDirArguments() << coupon;
    const CliRun first = run(arguments);
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, coupon + QStringLiteral(": 导入成功\n"));
    const CliRun second = run(arguments);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.out, coupon + QStringLiteral(": 此团购已经存在\n"));

    const TuanData* deal = TuanData::getTuanData(QString::fromUtf8(kCoupon));
    ASSERT_NE(deal, nullptr);  // the white space around the message is not part of the key
    EXPECT_EQ(deal->comments(), QStringLiteral("备注：给妈妈"));
    EXPECT_EQ(deal->tuanWebsite(), QStringLiteral("美团网"));
    EXPECT_EQ(deal->tuanState(), TuanData::kStateActive);
    EXPECT_EQ(deal->synchronized(), false);
}

TEST_F(Cli, ListPrintsTheDealListAsLinesOrJson) {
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
    EXPECT_EQ(lines.out, QStringLiteral("\t\t\t100\n"
                                        "还有3天过期\t美团网\t2026-03-13\t100\n"
                                        "已过期\t美团网\t2026-03-08\t1500\n"
                                        "已使用\t美团网\t2026-04-19\t10000\n"));

    const CliRun json =
        run(QStringList{QStringLiteral("list"), QStringLiteral("--json")} << dataDirArguments());
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    const Json records = Json::parse(json.out.toStdString(), nullptr, false);
    ASSERT_TRUE(records.is_array()) << json.out.toStdString();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].dump(),
              R"({"usedTime":null,"recordid":null,"comments":null,"synchronized":false,)"
              R"("tuanWebsite":null,"endDate":null,"startDate":null,"tuanPicture":null,)"
              R"("tuanState":100,"tuanContent":"no shop, no end"})");
    EXPECT_EQ(records[3]["usedTime"], kNow);
    EXPECT_EQ(records[3]["comments"], "备注：");
}

TEST_F(Cli, ListOnAnUnusableStoreFailsAndLeavesItAlone) {
    QFile file(SingletonMOContext::storePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SQLite format 2\0 but really just bytes", 40);
    file.close();
    const CliRun result = run(QStringList{QStringLiteral("list")} << dataDirArguments());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.startsWith(QStringLiteral("Unresolved error ")))
        << result.err.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("SQLite format 2\0 but really just bytes", 40));
    EXPECT_EQ(QDir(dataDir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("tuanDataModel.sqlite")});
}

}  // namespace
