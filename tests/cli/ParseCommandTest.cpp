// The vidi-cli parse command as a user drives it: arguments, files, standard input,
// output lines and exit status.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliRunner.h"

namespace {

// The same text as the first coupon table case, so it parses as recognized, with serial
// 1234567890, password 9876 and expire at the end of 2012-06-30; several tests below rely on those
// values.
const QByteArray kCoupon =
    "您购买的俏江南双人精致午市套餐，美团券号：1234567890，密码：9876，"
    "有效期至2012年6月30日，请在有效期内使用。【美团网】";
// Names a shop from the shipped list but holds no serial or date, so it parses to recognized false
// with a storeName.
const QByteArray kChat = "明天下午3点在海底捞见面吧，别迟到哦";

// gtest builds a new fixture for each test, so every test gets its own empty temporary folder,
// removed with the fixture afterwards.
class ParseCommandTest : public testing::Test {
protected:
    // Writes BYTES to a file of the temporary folder and returns its path.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        // The path is returned even when opening fails; that failure is recorded, and the command
        // later sees the file as unreadable.
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir_;
};

TEST_F(ParseCommandTest, PrintsOneCompactJsonLineWithTheFieldsInOrder) {
    const CliRunner::Result result = CliRunner::parse({}, kCoupon);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    ASSERT_EQ(result.lines().size(), 1) << result.out.toStdString();
    const nlohmann::ordered_json json = CliRunner::json(result.lines()[0]);

    // items() walks an ordered_json in insertion order, which is the order of the printed line, so
    // this list is the command's own key order.
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    const std::vector<std::string> expected{"storeName", "title",    "iconId",   "valid",
                                            "expire",    "serialId", "passWord", "recognized"};
    EXPECT_EQ(keys, expected);
    for (const char* key : {"storeName", "title", "iconId", "serialId", "passWord"}) {
        EXPECT_TRUE(json[key].is_string()) << key;
    }
    EXPECT_TRUE(json["valid"].is_number_integer());
    EXPECT_TRUE(json["expire"].is_number_integer());
    EXPECT_TRUE(json["recognized"].is_boolean());
    EXPECT_EQ(json["recognized"], true);
    // The only date in kCoupon is 有效期至2012年6月30日, so expire is that day's 23:59:59 in
    // Asia/Shanghai.
    EXPECT_EQ(json["expire"], CliRunner::endOfDay(2012, 6, 30));
}

TEST_F(ParseCommandTest, InvalidUtf8IsWrittenAsReplacementCharacter) {
    // The shop between the brackets holds a stray 0xFF byte and a cut-off character.
    const QByteArray message = "券号：12345，有效期至2012年6月30日，感谢购买【美\xFF店\xE5\xBA】";
    // The raw bytes go in unchanged; the command must neither reject the message nor drop the
    // line.
    const CliRunner::Result result = CliRunner::parse({}, message);
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_EQ(result.lines().size(), 1);
    const nlohmann::ordered_json json = CliRunner::json(result.lines()[0]);
    // The stray byte and the cut-off character each become one replacement character, while the
    // two whole characters around them are kept in place.
    EXPECT_EQ(json["storeName"], "美\xEF\xBF\xBD店\xEF\xBF\xBD");
    EXPECT_EQ(json["serialId"], "12345");
}

TEST_F(ParseCommandTest, UnreadableFilesAreNamedAndTheOthersStillParsed) {
    const QString coupon = writeFile(QStringLiteral("coupon.txt"), kCoupon);
    const QString chat = writeFile(QStringLiteral("chat.txt"), kChat);
    const QString missing = dir_.filePath(QStringLiteral("missing.txt"));
    const QString folder = dir_.path();

    // A missing file and a folder sit between two readable files: each is reported on standard
    // error without stopping the run, and exit status 1 marks that some input failed.
    const CliRunner::Result result = CliRunner::parse({coupon, missing, folder, chat});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(missing.toUtf8())) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(("'" + folder + "'").toUtf8())) << result.err.toStdString();
    ASSERT_EQ(result.lines().size(), 2) << result.out.toStdString();
    // Each line must equal what standard input gives for the same text, in argument order, so
    // reading from a file adds or loses nothing.
    EXPECT_EQ(result.lines()[0], CliRunner::parse({}, kCoupon).lines().value(0));
    EXPECT_EQ(result.lines()[1], CliRunner::parse({}, kChat).lines().value(0));
    EXPECT_EQ(CliRunner::json(result.lines()[0])["recognized"], true);
    EXPECT_EQ(CliRunner::json(result.lines()[1])["recognized"], false);
}

TEST_F(ParseCommandTest, ReadsStandardInputWithoutFilesAndForDash) {
    const QString chat = writeFile(QStringLiteral("chat.txt"), kChat);
    // A file's line is the reference that both standard-input runs below must match.
    const QByteArray fromFile = CliRunner::parse({writeFile("c.txt", kCoupon)}).lines().value(0);

    const CliRunner::Result alone = CliRunner::parse({}, kCoupon);
    EXPECT_EQ(alone.exitCode, 0);
    EXPECT_EQ(alone.lines(), QList<QByteArray>{fromFile});

    // "-" reads standard input at its place among the files, so the coupon line comes before the
    // chat file's line.
    const CliRunner::Result mixed = CliRunner::parse({QStringLiteral("-"), chat}, kCoupon);
    EXPECT_EQ(mixed.exitCode, 0);
    ASSERT_EQ(mixed.lines().size(), 2);
    EXPECT_EQ(mixed.lines()[0], fromFile);
    EXPECT_EQ(CliRunner::json(mixed.lines()[1])["storeName"], "海底捞");
}

TEST_F(ParseCommandTest, NowSetsTheYearOfDatesWrittenWithoutOne) {
    const QByteArray message =
        "兑换码：WW8826153，截止日期6月30日，逾期无效。您在窝窝团购买了好乐迪KTV欢唱3小时";
    const struct {
        const char* now;
        int year;
    } cases[] = {{"1337479200", 2012}, {"1370000000", 2013}};
    for (const auto& c : cases) {
        // run() rather than parse(), because parse() always passes kNow and each case needs its
        // own --now.
        const CliRunner::Result result = CliRunner::run(
            {"parse", "--resources", VIDI_SOURCE_RESOURCES, "--now", c.now}, message);
        EXPECT_EQ(result.exitCode, 0) << c.now;
        ASSERT_EQ(result.lines().size(), 1) << c.now;
        EXPECT_EQ(CliRunner::json(result.lines()[0])["expire"], CliRunner::endOfDay(c.year, 6, 30))
            << c.now;
    }
}

TEST_F(ParseCommandTest, TodaysDatesAtTodaysClockAndALaterOne) {
    const QByteArray yearless =
        "【抖音团购】您购买的瑞幸咖啡单人券，券码：8372991022，有效期至3月31日，请到店核销。";
    const QByteArray withYear =
        "【美团】您购买的双人套餐，券码：3928110277，有效期至2033年6月30日，请到店使用。";
    const struct {
        const char* now;
        const QByteArray& message;
        std::int64_t expire;
    } cases[] = {
        {"1797134400", yearless, CliRunner::endOfDay(2027, 3, 31)},  // 2026-12-13
        {"1938052800", yearless, CliRunner::endOfDay(2031, 3, 31)},  // 2031-06-01
        {"1797134400", withYear, CliRunner::endOfDay(2033, 6, 30)},
        // 2024-12-13: 2033 lies past the window, so only month and day are read, as this year's.
        {"1734062400", withYear, CliRunner::endOfDay(2024, 6, 30)},
    };
    // At 2026-12-13, March 31 ended more than 183 days earlier, so it is 2027's; at 2031-06-01 it
    // ended only about 62 days earlier and stays 2031; at 2024-12-13 the window ends at 2031, 2033
    // is refused, and June 30 ended 166 days earlier, so 2024.
    for (const auto& c : cases) {
        const CliRunner::Result result = CliRunner::run(
            {"parse", "--resources", VIDI_SOURCE_RESOURCES, "--now", c.now}, c.message);
        EXPECT_EQ(result.exitCode, 0) << c.now;
        ASSERT_EQ(result.lines().size(), 1) << c.now;
        EXPECT_EQ(CliRunner::json(result.lines()[0])["expire"], c.expire) << c.now;
    }
}

TEST_F(ParseCommandTest, NowOutsideTheCalendarIsAUsageError) {
    for (const char* now :
         {"253402300800", "99999999999999999", "-9223372036854775808", "-62200000000"}) {
        // Status 2 with empty standard output: the bad clock is refused before any message is
        // parsed.
        const CliRunner::Result result = CliRunner::run({"parse", "--now", now}, kCoupon);
        EXPECT_EQ(result.exitCode, 2) << now;
        EXPECT_TRUE(result.out.isEmpty()) << now;
        EXPECT_TRUE(result.err.contains("--now")) << now;
    }
    // 9999-12-31 23:59:59 in Asia/Shanghai is still a calendar day.
    EXPECT_EQ(CliRunner::parse({QStringLiteral("--now"), QStringLiteral("253402271999")}, kCoupon)
                  .exitCode,
              0);
}

TEST_F(ParseCommandTest, TooLongMessagesAreRefusedAndTheOthersStillParsed) {
    QByteArray longest = kCoupon;
    // Pads kCoupon with 'x' to exactly 65536 bytes; the coupon text stays at the front, so that
    // file still parses normally.
    longest.append(65536 - longest.size(), 'x');
    const QString atLimit = writeFile(QStringLiteral("limit.txt"), longest);
    const QString tooLong = writeFile(QStringLiteral("long.txt"), longest + "x");
    const QString coupon = writeFile(QStringLiteral("coupon.txt"), kCoupon);

    const CliRunner::Result result = CliRunner::parse({tooLong, coupon, atLimit});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(("'" + tooLong + "': longer than 65536 bytes").toUtf8()))
        << result.err.toStdString();
    ASSERT_EQ(result.lines().size(), 2) << result.out.toStdString();
    EXPECT_EQ(CliRunner::json(result.lines()[0])["recognized"], true);
    EXPECT_EQ(CliRunner::json(result.lines()[1])["serialId"], "1234567890");

    // Standard input and an endless device are cut off at the limit too.
    const CliRunner::Result piped = CliRunner::parse({}, longest + "x");
    // Exit 1 with no output line: an over-long message is refused whole rather than cut short and
    // parsed.
    EXPECT_EQ(piped.exitCode, 1);
    EXPECT_TRUE(piped.out.isEmpty());
    // /dev/zero never ends, so this finishing within the runner's time limit shows that reading
    // stops at the limit.
    const CliRunner::Result endless = CliRunner::parse({QStringLiteral("/dev/zero")});
    EXPECT_EQ(endless.exitCode, 1);
    EXPECT_TRUE(endless.err.contains("longer than")) << endless.err.toStdString();
}

TEST_F(ParseCommandTest, NowThatIsNoWholeNumberIsAUsageError) {
    // Letters, a trailing letter, an empty value and a fraction each give status 2 before any
    // message is parsed.
    for (const char* now : {"abc", "12x", "", "1.5"}) {
        const CliRunner::Result result = CliRunner::run({"parse", "--now", now}, kCoupon);
        EXPECT_EQ(result.exitCode, 2) << now;
        EXPECT_TRUE(result.out.isEmpty()) << now;
        EXPECT_TRUE(result.err.contains("--now")) << now;
    }
}

TEST_F(ParseCommandTest, NulByteEndsTheMessageWithAWarning) {
    QByteArray message = kCoupon;
    // The NUL goes directly before the password key, so the text after it, password included, is
    // lost.
    const qsizetype cut = message.indexOf("密码");
    message.insert(cut, '\0');
    const QString path = writeFile(QStringLiteral("nul.txt"), message);

    const CliRunner::Result result = CliRunner::parse({path});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains(path.toUtf8())) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("NUL")) << result.err.toStdString();
    ASSERT_EQ(result.lines().size(), 1);
    // The line equals parsing only the bytes before the NUL, and the exit status stays 0 because
    // the NUL causes only a warning.
    EXPECT_EQ(result.lines()[0], CliRunner::parse({}, kCoupon.left(cut)).lines().value(0));
    EXPECT_EQ(CliRunner::json(result.lines()[0])["passWord"], "");
}

TEST_F(ParseCommandTest, DebugLinesGoToStderrOnlyWhenAsked) {
    const CliRunner::Result quiet = CliRunner::parse({}, kCoupon);
    // Without --debug the run writes nothing to standard error, not even a warning.
    EXPECT_TRUE(quiet.err.isEmpty()) << quiet.err.toStdString();
    EXPECT_EQ(quiet.lines().size(), 1);

    const CliRunner::Result debug = CliRunner::parse({QStringLiteral("--debug")}, kCoupon);
    EXPECT_EQ(debug.exitCode, 0);
    EXPECT_TRUE(debug.err.contains("sentence is \"")) << debug.err.toStdString();
    // Debug lines go to standard error only; standard output stays byte for byte the same.
    EXPECT_EQ(debug.lines(), quiet.lines());
}

TEST_F(ParseCommandTest, HelpDescribesUsageOptionsAndExitStatus) {
    // Help goes to standard output with status 0, unlike the usage errors below, which write only
    // to standard error.
    const CliRunner::Result result = CliRunner::run({"parse", "--help"});
    EXPECT_EQ(result.exitCode, 0);
    for (const char* text :
         {"Usage: vidi-cli parse", "--resources", "--now", "--debug", "FILE", "Exit status"}) {
        EXPECT_TRUE(result.out.contains(text)) << text;
    }
}

TEST_F(ParseCommandTest, BadOptionsAndMissingResourcesAreUsageErrors) {
    const QString nowhere = dir_.filePath(QStringLiteral("nowhere"));
    // An unknown option, --resources without a value, and a folder that does not exist: each must
    // give status 2 and no output line.
    const QStringList cases[] = {
        {"parse", "--bogus"},
        {"parse", "--resources"},
        {"parse", "--resources", nowhere},
    };
    for (const QStringList& arguments : cases) {
        const CliRunner::Result result = CliRunner::run(arguments, kCoupon);
        EXPECT_EQ(result.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << arguments.join(u' ').toStdString();
        EXPECT_FALSE(result.err.isEmpty()) << arguments.join(u' ').toStdString();
    }
    // The error for a missing resource folder names the path that was given.
    EXPECT_TRUE(CliRunner::run(cases[2]).err.contains(nowhere.toUtf8()));
}

}  // namespace
