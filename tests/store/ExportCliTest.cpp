// vidi-cli export: the calendar is read back with a real iCalendar parser, the table with
// Python's csv reader, so a quoting or folding slip shows as a wrong value.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>

#include "StoreFixture.h"

namespace {

// Result of one finished child process: its exit status, stdout kept as raw bytes so line endings
// and encoding can be checked exactly, and stderr decoded from UTF-8 for failure messages.
struct ProcessRun {
    int exitCode;
    QByteArray out;
    QString err;
};

// Writes the whole input and closes stdin so a reader waiting for end of input can finish, then
// waits up to a minute. A timeout only fails the test; the exit code and whatever output exists
// are still returned.
ProcessRun runProcess(const QString& program, const QStringList& arguments,
                      const QByteArray& input = QByteArray()) {
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    return {process.exitCode(), process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}

// Reads an iCalendar text from stdin and prints what a calendar app would take from it.
const char kReadCalendar[] = R"(
import icalendar, json, sys
cal = icalendar.Calendar.from_ical(sys.stdin.buffer.read())
events = []
for event in cal.walk('VEVENT'):
    events.append({
        'uid': str(event['UID']),
        'start': event.decoded('DTSTART').isoformat(),
        'end': event.decoded('DTEND').isoformat(),
        'summary': str(event['SUMMARY']),
        'description': str(event['DESCRIPTION']),
        'alarms': [int(a.decoded('TRIGGER').total_seconds()) for a in event.walk('VALARM')],
    })
print(json.dumps({'version': str(cal['VERSION']), 'events': events}))
)";

// Prints every CSV row as a JSON array of strings. newline='' leaves line breaks inside quoted
// fields for the csv module to handle, so a bad quote shows up as a wrong cell.
const char kReadCsv[] = R"(
import csv, io, json, sys
print(json.dumps(list(csv.reader(io.StringIO(sys.stdin.buffer.read().decode('utf-8'), newline='')))))
)";

// Coupon text from which the export builds the event summary checked below.
const char kCoupon[] =
    "您购买的俏江南双人午市套餐，美团券号：1234567890，密码：9876，有效期至2012年6月30日。【美团网"
    "】";

class ExportCli : public StoreFixture {
protected:
    // The common arguments come first and the test's own are appended, so a case with no extra
    // arguments runs export without --format.
    ProcessRun exportDeals(const QStringList& extra) const {
        QStringList arguments = {QStringLiteral("export"),
                                 QStringLiteral("--data-dir"),
                                 dataDir.path(),
                                 QStringLiteral("--now"),
                                 QString::number(kNow),
                                 QStringLiteral("--resources"),
                                 QStringLiteral(VIDI_SOURCE_RESOURCES)};
        return runProcess(QStringLiteral(VIDI_CLI_PATH), arguments << extra);
    }

    // Runs a script on the given input. A non-zero exit fails the test with Python's stderr.
    // Output that will not parse gives a discarded JSON value rather than an exception, which the
    // callers' is_object or is_array checks then catch.
    static Json python(const char* script, const QByteArray& input) {
        // Debian's Python, which has the icalendar package of scripts/install-deps.
        const ProcessRun run = runProcess(QStringLiteral("/usr/bin/python3"),
                                          {QStringLiteral("-c"), QString::fromUtf8(script)}, input);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return Json::parse(run.out.toStdString(), nullptr, false);
    }

    // Folder for --output files, kept apart from the store's data directory.
    QTemporaryDir filesDir;
};

TEST_F(ExportCli, CalendarHasOneValidEventPerActiveDealWithItsAlarms) {
    // A long message with every character the text format escapes, so lines must be folded
    // (in the middle of Chinese text) and escaped.
    const QString tricky = QString::fromUtf8(kCoupon) +
                           QStringLiteral("\n备注;带分号,逗号\\反斜杠。") +
                           QStringLiteral("很长的说明文字").repeated(8);
    // Three deals: one active with the tricky message, one marked used and one with no end date
    // (0). Only the first should become an event.
    addDeal(tricky, endOfDay(5));
    addDeal(QStringLiteral("已用的券 12345678"), endOfDay(9));
    ASSERT_TRUE(TuanData::markAsUsed(QStringLiteral("已用的券 12345678"), true));
    addDeal(QStringLiteral("没有日期的券 7654321"), 0);
    reopen();

    const ProcessRun run = exportDeals({QStringLiteral("--format"), QStringLiteral("ics")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Lines are checked on the raw bytes before parsing. Each piece split on LF must end in CR,
    // and its size is counted in UTF-8 bytes, so a Chinese character near the limit counts as
    // three.
    for (const QByteArray& line : run.out.split('\n')) {
        EXPECT_LE(line.size(), 76) << "unfolded line: " << line.toStdString();  // 75 + CR
        if (!line.isEmpty()) EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
    }
    const Json calendar = python(kReadCalendar, run.out);
    ASSERT_TRUE(calendar.is_object()) << run.out.toStdString();
    EXPECT_EQ(calendar["version"], "2.0");
    ASSERT_EQ(calendar["events"].size(), 1u) << calendar.dump();
    const Json& event = calendar["events"][0];
    // An all-day event: DTSTART decodes to a date, so isoformat gives just the day, and the
    // exclusive DTEND is the following day.
    const QDate endDay = QDateTime::fromSecsSinceEpoch(endOfDay(5)).date();
    EXPECT_EQ(event["start"], endDay.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(event["end"], endDay.addDays(1).toString(Qt::ISODate).toStdString());
    EXPECT_EQ(event["summary"], "美团网 俏江南双人午市套餐");
    EXPECT_EQ(event["description"], tricky.toStdString());
    // 09:00 three days before, one day before, and on the day (relative to 00:00).
    EXPECT_EQ(event["alarms"], Json::array({-(2 * 86400 + 15 * 3600), -15 * 3600, 9 * 3600}));

    // The same deal keeps its UID, so a calendar app updates it instead of adding a copy.
    const Json again =
        python(kReadCalendar, exportDeals({QStringLiteral("--format"), QStringLiteral("ics")}).out);
    // A second export of the unchanged store must give the one event the same UID.
    EXPECT_EQ(again["events"][0]["uid"], event["uid"]);
}

TEST_F(ExportCli, CsvHasAHeaderAndEveryListedDealQuotedSoundly) {
    // The comma, the double quotes and the newline each force CSV quoting; the csv reader must
    // give the text back intact.
    addDeal(QStringLiteral("第一张券, 含\"引号\"\n和换行 12345678"), endOfDay(2));
    // Ended three days before kNow, so its row shows state 1500 and the expired text.
    addDeal(QStringLiteral("第二张券 87654321"), endOfDay(-3));  // expires when listed
    reopen();
    const ProcessRun run = exportDeals({QStringLiteral("--format"), QStringLiteral("csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Checked on raw bytes, since a byte-order mark would become part of the first header cell.
    EXPECT_TRUE(run.out.startsWith("state,")) << "no byte-order mark before the header";
    const Json rows = python(kReadCsv, run.out);
    ASSERT_TRUE(rows.is_array()) << run.out.toStdString();
    // The header plus one row per deal: the expired deal is listed too.
    ASSERT_EQ(rows.size(), 3u) << rows.dump();
    EXPECT_EQ(rows[0], Json::parse(R"(["state","reminder","shop","start","end","used","memo",
                                       "message","recordid","synchronized"])"));
    const QString day = QDateTime::fromSecsSinceEpoch(endOfDay(2)).date().toString(Qt::ISODate);
    // Cells follow the header: state 100, the text for two days left, empty start, used and
    // recordid, and synchronized 0.
    EXPECT_EQ(rows[1], (Json{"100", "还有2天过期", "美团网", "", day.toStdString(), "", "备注：",
                             "第一张券, 含\"引号\"\n和换行 12345678", "", "0"}));
    EXPECT_EQ(rows[2][0], "1500");
    EXPECT_EQ(rows[2][1], "已过期");
}

TEST_F(ExportCli, JsonIsTheListRecords) {
    addDeal(QStringLiteral("一张券 12345678"), endOfDay(4));
    reopen();
    const ProcessRun exported = exportDeals({QStringLiteral("--format"), QStringLiteral("json")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    const ProcessRun listed =
        runProcess(QStringLiteral(VIDI_CLI_PATH),
                   {QStringLiteral("list"), QStringLiteral("--json"), QStringLiteral("--data-dir"),
                    dataDir.path(), QStringLiteral("--now"), QString::number(kNow)});
    // The json format must be byte for byte what list --json prints at the same clock.
    EXPECT_EQ(exported.out, listed.out);
    EXPECT_EQ(Json::parse(exported.out.toStdString())[0]["tuanContent"], "一张券 12345678");
}

TEST_F(ExportCli, OutputFileIsPrivateAndErrorsAreReported) {
    addDeal(QStringLiteral("一张券 12345678"), endOfDay(4));
    reopen();
    const QString path = QDir(filesDir.path()).filePath(QStringLiteral("deals.ics"));
    {
        QFile existing(path);  // a readable file from before is replaced and made private
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("old");
        // Left readable by group and others, so the mode check below shows that export sets 0600
        // rather than keeping the old mode.
        existing.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                QFileDevice::ReadOther | QFileDevice::ReadGroup);
    }
    const ProcessRun written = exportDeals(
        {QStringLiteral("--format"), QStringLiteral("ics"), QStringLiteral("--output"), path});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    // With --output, nothing goes to stdout.
    EXPECT_TRUE(written.out.isEmpty());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // Only permission bits are compared: owner read and write, nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("BEGIN:VCALENDAR\r\n"));

    // Exit 2 covers an unknown format, a missing --format and a stray positional argument. Exit 1
    // covers an output path whose folder does not exist.
    const struct {
        QStringList arguments;
        int exitCode;
    } failures[] = {
        {{QStringLiteral("--format"), QStringLiteral("pdf")}, 2},
        {{}, 2},
        {{QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("extra")}, 2},
        {{QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--output"),
          QDir(filesDir.path()).filePath(QStringLiteral("no/such/folder/deals.csv"))},
         1},
    };
    for (const auto& failure : failures) {
        const ProcessRun run = exportDeals(failure.arguments);
        // Every failure, whatever its code, must begin its stderr with the command prefix.
        EXPECT_EQ(run.exitCode, failure.exitCode) << failure.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("vidi-cli export: ")))
            << run.err.toStdString();
    }
}

}  // namespace
