/*
 * Runs the command-line tool's linkify subcommand as a child process and checks its JSON output,
 * its reading of standard input and its refusal of two texts.
 */
#include <gtest/gtest.h>

#include <QProcess>

#include <nlohmann/json.hpp>

namespace {

struct CliRun {
    int exitCode;
    QByteArray out;
};

CliRun linkify(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(QStringLiteral(VIDI_CLI), QStringList{"linkify"} + arguments);
    // Closing the write channel gives the child end-of-file, so a tool reading standard input
    // finishes instead of waiting.
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return {process.exitCode(), process.readAllStandardOutput()};
}

const char kExpected[] = R"([{"text":"订单","isUrl":false},{"text":"1234567","isUrl":true},)"
                         R"({"text":" ","isUrl":false},{"text":"www.a.cn","isUrl":true}])";

TEST(LinkifyCommand, PrintsTheSegmentsOfTheArgument) {
    const CliRun run = linkify({QString::fromUtf8("订单1234567 www.a.cn")});
    EXPECT_EQ(run.exitCode, 0);
    // Parsing into ordered_json and dumping again drops the tool's spacing but keeps its key
    // order.
    EXPECT_EQ(nlohmann::ordered_json::parse(run.out.toStdString()).dump(), kExpected);
}

TEST(LinkifyCommand, ReadsStandardInputWithDashOrNoArgument) {
    for (const QStringList& arguments : {QStringList{"-"}, QStringList{}}) {
        const CliRun run = linkify(arguments, QByteArray("订单1234567 www.a.cn\n"));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(nlohmann::ordered_json::parse(run.out.toStdString()).dump(), kExpected)
            << arguments.join(' ').toStdString();
    }
}

TEST(LinkifyCommand, RefusesTwoTexts) {
    EXPECT_EQ(linkify({"a", "b"}).exitCode, 2);
}

}  // namespace
