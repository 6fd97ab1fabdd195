// Reminders: when a deal is due, vidi-cli remind's lines, and its notifications through a
// fake notification service on a private session bus, sent once across runs.

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "StoreFixture.h"
#include "store/ReminderThresholds.h"
#include "store/Reminders.h"
#include "support/EventLoopWait.h"
#include "support/SessionBus.h"

namespace {

// Seconds in one day, used to step the clock between runs.
constexpr qint64 kDay = 24 * 60 * 60;

TEST(ReminderThresholdsTest, DueThresholdOverTheClock) {
    // A deal ending 2026-03-20 23:59:59 local time.
    const qint64 end = QDateTime(QDate(2026, 3, 20), QTime(23, 59, 59)).toSecsSinceEpoch();
    // Local timestamps in March 2026, so each case reads as a day and an hour.
    const auto at = [](int day, int hour, int minute = 0, int second = 0) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second)).toSecsSinceEpoch();
    };
    const QList<int> standard = {3, 1, 0};
    const struct {
        const char* when;
        qint64 now;
        QList<int> thresholds;
        std::optional<int> due;
    } cases[] = {
        {"four days before, last second", at(16, 23, 59, 59), standard, std::nullopt},
        {"three days before, first second", at(17, 0), standard, 3},
        {"two days before", at(18, 10), standard, 3},
        {"one day before", at(19, 0), standard, 1},
        {"the last day", at(20, 9), standard, 0},
        {"the last second", end - 1, standard, 0},
        {"the end itself", end, standard, std::nullopt},
        {"after the end", end + kDay, standard, std::nullopt},
        {"one day before, only 0 chosen", at(19, 12), {0}, std::nullopt},
        {"a week before, 7 chosen", at(13, 12), {7, 0}, 7},
        {"no thresholds", at(20, 9), {}, std::nullopt},
    };
    // The largest chosen threshold whose window holds now is due. Day 18 at 10:00 is two days
    // before, yet it reports 3, since 2 is not chosen. The end second itself and anything later
    // are never due.
    for (const auto& c : cases) {
        EXPECT_EQ(Reminders::dueThreshold(end, c.now, c.thresholds), c.due) << c.when;
    }
    // An end of 0 means no end date and is never due.
    EXPECT_EQ(Reminders::dueThreshold(0, at(20, 9), standard), std::nullopt) << "no end date";
}

TEST(ReminderThresholdsTest, ParsesListsAndRefusesBadOnes) {
    // Parsing allows spaces after commas, drops duplicates and sorts largest first: "0, 3,1,3"
    // gives 3, 1, 0.
    EXPECT_EQ(ReminderThresholds::parse(QStringLiteral("0, 3,1,3")), (QList<int>{3, 1, 0}));
    EXPECT_EQ(ReminderThresholds::parse(QStringLiteral("365")), QList<int>{365});
    // Refused: empty text, a trailing comma, a negative, anything above 365, fractions, letters
    // and any separator other than a comma.
    for (const char* bad : {"", "3,", "-1", "366", "1.5", "a", "3;1"}) {
        EXPECT_EQ(ReminderThresholds::parse(QString::fromUtf8(bad)), std::nullopt) << bad;
    }
}

struct CliResult {
    int exitCode;
    QString out;
    QString err;
};

class RemindCli : public StoreFixture {
protected:
    // Runs vidi-cli remind at a clock value, the event loop serving the fake service.
    CliResult remind(qint64 now, const QStringList& extra, const QString& busAddress) const {
        QProcess process;
        // The child gets this process's environment with only the session bus address replaced, so
        // its notifications reach the given bus.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        process.setProcessEnvironment(environment);
        QStringList arguments = {QStringLiteral("remind"),
                                 QStringLiteral("--data-dir"),
                                 dataDir.path(),
                                 QStringLiteral("--resources"),
                                 QStringLiteral(VIDI_SOURCE_RESOURCES),
                                 QStringLiteral("--now"),
                                 QString::number(now)};
        process.start(QStringLiteral(VIDI_CLI_PATH), arguments << extra);
        // Waits by polling with the event loop running rather than blocking, because a blocking
        // wait would leave the fake service in this process unable to answer the child's D-Bus
        // calls.
        EXPECT_TRUE(testsupport::waitUntil([&] { return process.state() == QProcess::NotRunning; },
                                           std::chrono::seconds(60)));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // A unix socket path in the data directory that nothing listens on, for runs that must not
    // reach any bus.
    QString closedBus() const {
        return QStringLiteral("unix:path=") +
               QDir(dataDir.path()).filePath(QStringLiteral("no-bus"));
    }

    // Stores a coupon for the given shop with a memo of the bare prefix, and returns the text that
    // identifies the deal.
    static QString storeCoupon(const QString& shop, qint64 end) {
        const QString text =
            QStringLiteral("您购买的%1双人套餐，券号：1234567890，密码：9876。").arg(shop);
        EXPECT_TRUE(
            TuanData::addTuanData(dealDictionary(text, end, QStringLiteral("备注："), shop)));
        return text;
    }
};

TEST_F(RemindCli, PrintsTheDueActiveDealsAndKeepsTheChosenDays) {
    // Four deals. The ones ending in 2 days and 0 days are due under the default thresholds. The
    // 1-day deal has its reminder cancelled, and the 10-day deal lies outside every threshold.
    storeCoupon(QStringLiteral("俏江南"), endOfDay(2));
    storeCoupon(QStringLiteral("金钱豹"), endOfDay(0));
    const QString cancelled = storeCoupon(QStringLiteral("海底捞"), endOfDay(1));
    ASSERT_TRUE(TuanData::setReminder(cancelled, true));
    storeCoupon(QStringLiteral("必胜客"), endOfDay(10));
    reopen();

    CliResult run = remind(kNow, {}, closedBus());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString day0 =
        QDateTime::fromSecsSinceEpoch(endOfDay(0)).toString(QStringLiteral("yyyy-MM-dd"));
    const QString day2 =
        QDateTime::fromSecsSinceEpoch(endOfDay(2)).toString(QStringLiteral("yyyy-MM-dd"));
    // Each line holds the reminder text, shop, end date and item name, separated by tabs, with the
    // nearest end first.
    EXPECT_EQ(run.out.split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("今天过期\t金钱豹\t%1\t金钱豹双人套餐").arg(day0),
                           QStringLiteral("还有2天过期\t俏江南\t%1\t俏江南双人套餐").arg(day2)}))
        << run.out.toStdString();

    // With --days 10 alone, the deals ending in 0, 2 and 10 days all fall under threshold 10. The
    // cancelled deal stays out, which leaves three records.
    run = remind(kNow, {QStringLiteral("--days"), QStringLiteral("10"), QStringLiteral("--json")},
                 closedBus());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const Json records = Json::parse(run.out.toStdString(), nullptr, false);
    ASSERT_TRUE(records.is_array()) << run.out.toStdString();
    ASSERT_EQ(records.size(), 3u) << "every active deal is within 10 days";
    EXPECT_EQ(records[2]["shop"], "必胜客");
    EXPECT_EQ(records[2]["threshold"], 10);
    EXPECT_EQ(records[2]["reminder"], "还有10天过期");
    EXPECT_EQ(ReminderThresholds::load(), QList<int>{10}) << "--days is kept as the setting";

    // An unparsable list exits 2 before anything is saved.
    run = remind(kNow, {QStringLiteral("--days"), QStringLiteral("3,x")}, closedBus());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(ReminderThresholds::load(), QList<int>{10}) << "a refused list changes nothing";
}

TEST_F(RemindCli, NotifiesOncePerDealAndThresholdAcrossRuns) {
    testsupport::SessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    testsupport::FakeNotificationService service(bus.address());
    ASSERT_TRUE(service.isRegistered());
    // Ends three days from kNow's day, so the first run is at threshold 3.
    const QString text = storeCoupon(QStringLiteral("俏江南"), endOfDay(3));
    reopen();

    CliResult run = remind(kNow, {QStringLiteral("--notify")}, bus.address());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(service.received().size(), 1);
    const auto& first = service.received().first();
    EXPECT_EQ(first.appName, QStringLiteral("vidi"));
    EXPECT_EQ(first.summary, QStringLiteral("俏江南 还有3天过期"));
    EXPECT_EQ(first.body, QStringLiteral("俏江南双人套餐"));
    // A default action makes the notification clickable, and the desktop-entry hint ties it to the
    // application.
    EXPECT_TRUE(first.actions.contains(QStringLiteral("default")));
    EXPECT_EQ(first.hints.value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("org.vidi.vidi"));
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("还有3天过期\t俏江南\t")));

    // Later the same day, and two days on (still the threshold of 3): nothing new.
    for (const qint64 now : {kNow + 3600, kNow + kDay}) {
        // Same deal and same threshold as the first notification, so stdout stays empty as well:
        // printing follows the same once-only rule as sending.
        run = remind(now, {QStringLiteral("--notify")}, bus.address());
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    EXPECT_EQ(service.received().size(), 1);

    // One day before: the next threshold.
    run = remind(kNow + 2 * kDay, {QStringLiteral("--notify")}, bus.address());
    ASSERT_EQ(service.received().size(), 2);
    EXPECT_EQ(service.received().last().summary, QStringLiteral("俏江南 还有1天过期"));

    // A corrected end date is reminded of again at the same threshold.
    TuanData::getTuanData(text)->setEndDate(endOfDay(3) + kDay);
    // Saved and reopened so the child process reads the new end date.
    ASSERT_TRUE(TuanData::saveChangeToDB());
    reopen();
    run = remind(kNow + 2 * kDay, {QStringLiteral("--notify")}, bus.address());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // At kNow + 2 days the moved end is two days away, which is still threshold 3. That pair was
    // not yet marked sent for this end date, so it is sent again, and the summary shows the days
    // left, 2.
    ASSERT_EQ(service.received().size(), 3);
    EXPECT_EQ(service.received().last().summary, QStringLiteral("俏江南 还有2天过期"));
}

TEST_F(RemindCli, WithoutANotificationServiceItFailsAndSendsLater) {
    storeCoupon(QStringLiteral("俏江南"), endOfDay(0));
    reopen();
    // Nothing listens at the closed bus, so connecting fails and the run exits 1.
    CliResult run = remind(kNow, {QStringLiteral("--notify")}, closedBus());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("vidi-cli remind: cannot send notifications")))
        << run.err.toStdString();

    testsupport::SessionBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    {
        // A bus without the service fails the same way.
        run = remind(kNow, {QStringLiteral("--notify")}, bus.address());
        EXPECT_EQ(run.exitCode, 1);
    }
    testsupport::FakeNotificationService service(bus.address());
    ASSERT_TRUE(service.isRegistered());
    run = remind(kNow, {QStringLiteral("--notify")}, bus.address());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // A single notification, for today, reached the service only now, so neither failed run marked
    // the deal as sent.
    ASSERT_EQ(service.received().size(), 1) << "the failed runs marked nothing as sent";
    EXPECT_EQ(service.received().first().summary, QStringLiteral("俏江南 今天过期"));
}

TEST_F(RemindCli, AStoreOfTheFirstVersionGainsTheReminderTable) {
    const QString path = SingletonMOContext::storePath();
    {
        // Builds a store by hand with the first schema only: one TuanData table, user_version 1
        // and no reminder table.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const QString& statement :
             {QStringLiteral("CREATE TABLE TuanData (id INTEGER PRIMARY KEY, usedTime INTEGER, "
                             "recordid TEXT, comments TEXT, synchronized INTEGER, tuanWebsite "
                             "TEXT, endDate INTEGER, startDate INTEGER, tuanPicture TEXT, "
                             "tuanState INTEGER, tuanContent TEXT)"),
              QStringLiteral("INSERT INTO TuanData (tuanContent, tuanWebsite, endDate, tuanState, "
                             "synchronized) VALUES ('旧的券 12345678', '美团网', %1, 100, 1)")
                  .arg(endOfDay(1)),
              QStringLiteral("PRAGMA user_version = 1")}) {
            ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
        }
    }
    // Removed only after the QSqlDatabase handle has left scope, so Qt does not report the
    // connection as still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("v1"));

    // Opening through Reminders must add the missing table. The old row (state 100, ending in one
    // day) is due and unsent, and marking it sent must survive a reopen.
    const QList<Reminders::Due> due = Reminders::dueDeals({3, 1, 0});
    ASSERT_EQ(due.size(), 1);
    EXPECT_EQ(due.first().deal->tuanContent(), QStringLiteral("旧的券 12345678"));
    EXPECT_FALSE(Reminders::wasSent(due.first()));
    ASSERT_TRUE(Reminders::markSent(due.first()));
    reopen();
    const QList<Reminders::Due> again = Reminders::dueDeals({3, 1, 0});
    ASSERT_EQ(again.size(), 1);
    EXPECT_TRUE(Reminders::wasSent(again.first()));
}

}  // namespace
