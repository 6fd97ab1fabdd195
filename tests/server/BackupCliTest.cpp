// vidi-cli backup-code, restore and backup against the real server, run as the user runs
// them. The server runs on this process's event loop, so each command is waited for with the
// loop running.

#include <QProcess>

#include "AppFixture.h"
#include "platform/Device.h"
#include "store/SingletonMOContext.h"
#include "store/TuanDelegate.h"
#include "support/EventLoopWait.h"

namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class BackupCliTest : public AppFixture {
protected:
    // Closing the write channel after the input marks end of input, so a command reading its code
    // from standard input sees it complete; with no input the channel is still closed. Each
    // command gets at most 60 seconds.
    CliRun run(const QStringList& arguments, const QByteArray& input = {}) {
        QProcess process;
        process.start(QStringLiteral(VIDI_CLI_PATH), arguments);
        EXPECT_TRUE(process.waitForStarted());
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(
            testsupport::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60s));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Common arguments for a command run against the given data folder and this fixture's server;
    // callers append the rest with <<.
    QStringList command(const char* word, const QTemporaryDir& folder) const {
        return {QString::fromLatin1(word), QStringLiteral("--data-dir"), folder.path(),
                QStringLiteral("--service"), base};
    }
};

TEST_P(BackupCliTest, ACodeFromOneDataFolderRestoresItsDealsIntoAnother) {
    startServer();
    for (int serial : {1, 2}) ASSERT_TRUE(importMessage(message(serial)));
    ASSERT_TRUE(waitForEnd(
        TuanDelegate::singletonManager().addRecordToServer(TuanData::getUnsynchronizedList())));
    SingletonMOContext::resetSingletonManager();  // let the commands have the store
    const QTemporaryDir& oldPhone = *dataFolder;

    const CliRun code =
        run({QStringLiteral("backup-code"), QStringLiteral("--data-dir"), oldPhone.path()});
    EXPECT_EQ(code.exitCode, 0);
    const QString grouped = code.out.trimmed();
    // 39 characters: 32 code characters in eight groups, plus seven separators between them.
    EXPECT_EQ(grouped.size(), 39) << grouped.toStdString();  // eight groups of four

    QTemporaryDir newPhone;
    // A malformed code exits with 2; a well-formed code with no backup behind it exits with 1 and
    // says so on standard error.
    const CliRun bad = run(command("restore", newPhone) << QStringLiteral("12345"));
    EXPECT_EQ(bad.exitCode, 2);
    const CliRun wrong =
        run(command("restore", newPhone) << QStringLiteral("0f0f0f0f00004000800000000000abcd"));
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("这个恢复码没有备份")))
        << wrong.err.toStdString();

    // The code on standard input stays out of the process list.
    const CliRun restored =
        run(command("restore", newPhone) << QStringLiteral("-"), grouped.toUtf8() + '\n');
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    // The first restore into the empty folder adds both deals; running it again finds both present
    // and keeps them.
    EXPECT_EQ(restored.out, QStringLiteral("added 2, updated 0, kept 0\n"));
    const CliRun again =
        run(command("restore", newPhone) << QStringLiteral("-"), grouped.toUtf8() + '\n');
    EXPECT_EQ(again.out, QStringLiteral("added 0, updated 0, kept 2\n"));

    // The JSON status counts both deals as backed up, none waiting or refused, and names the same
    // service address.
    const CliRun status = run(command("backup", newPhone) << QStringLiteral("--json"));
    EXPECT_EQ(status.exitCode, 0);
    const Json json = Json::parse(status.out.toStdString(), nullptr, false);
    EXPECT_EQ(json["backedUp"], 2);
    EXPECT_EQ(json["waiting"], 0);
    EXPECT_EQ(json["refused"], 0);
    EXPECT_TRUE(json["lastBackup"].is_number_integer()) << status.out.toStdString();
    EXPECT_EQ(json["service"], base.toStdString());
    // The restored folder yields the same backup code as the old one.
    EXPECT_EQ(run({QStringLiteral("backup-code"), QStringLiteral("--data-dir"), newPhone.path()})
                  .out.trimmed(),
              grouped);
    // The server still holds only two deals, so restoring uploaded no duplicates.
    EXPECT_EQ(database->deals().size(), 2u);
}

// Each test in the suite runs once per engine in kEngines.
INSTANTIATE_TEST_SUITE_P(Engines, BackupCliTest, testing::ValuesIn(kEngines), engineName);

}  // namespace
