// The running program's reminders: sent through the notification service once, remembered
// across a restart, a click reported with its deal, and no service only logged, once.

#include <QDBusConnection>

#include "StoreFixture.h"
#include "platform/DesktopNotifications.h"
#include "store/ReminderScheduler.h"
#include "store/Reminders.h"
#include "support/EventLoopWait.h"
#include "support/SessionBus.h"

namespace {

using testsupport::waitUntil;

// Each test gets its own private bus; SetUp stops the test if the daemon did not start.
class ReminderSchedulerTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    }
    void TearDown() override {
        // The named connection is dropped, so the next test's connectToBus under the same name
        // opens a new connection to its own bus instead of reusing this one.
        QDBusConnection::disconnectFromBus(kClient);
        StoreFixture::TearDown();
    }

    QDBusConnection client() const { return QDBusConnection::connectToBus(bus.address(), kClient); }

    static QString addCoupon(const QString& text, qint64 end) {
        EXPECT_TRUE(TuanData::addTuanData(dealDictionary(text, end)));
        return text;
    }

    // Looks the deal up among those due at thresholds 3, 1 and 0; a deal that is not due counts as
    // not sent.
    static bool sent(const QString& key) {
        for (const Reminders::Due& due : Reminders::dueDeals({3, 1, 0})) {
            if (due.deal->tuanContent() == key) return Reminders::wasSent(due);
        }
        return false;
    }

    static inline const QString kClient = QStringLiteral("reminder-scheduler-test");
    testsupport::SessionBus bus;
};

TEST_F(ReminderSchedulerTest, SendsEachDueReminderOnceAndReportsAClick) {
    testsupport::FakeNotificationService service(bus.address());
    ASSERT_TRUE(service.isRegistered());
    const QString due = addCoupon(QStringLiteral("明天到期的券 12345678"), endOfDay(1));
    addCoupon(QStringLiteral("还早的券 23456789"), endOfDay(10));
    {
        platform::DesktopNotifications notifications(QStringLiteral("org.vidi.vidi"), client());
        ReminderScheduler scheduler(&notifications);
        QString activated;
        QObject::connect(&scheduler, &ReminderScheduler::dealActivated,
                         [&](const QString& key) { activated = key; });

        // checkNow returns how many reminders it started. The second call comes before the first
        // send has finished, and it must start none.
        EXPECT_EQ(scheduler.checkNow(), 1);
        EXPECT_EQ(scheduler.checkNow(), 0) << "a reminder on its way is not sent twice";
        // Sending is asynchronous: the sent mark appears only once the event loop has carried the
        // call through.
        ASSERT_TRUE(waitUntil([&] { return sent(due); }));
        ASSERT_EQ(service.received().size(), 1);
        EXPECT_EQ(service.received().first().summary, QStringLiteral("美团网 还有1天过期"));
        EXPECT_EQ(service.received().first().body, QStringLiteral("明天到期的券 12345678"));

        service.click(service.received().first().id);
        EXPECT_TRUE(waitUntil([&] { return activated == due; }));
    }
    // A restart: the store remembers.
    reopen();
    platform::DesktopNotifications notifications(QStringLiteral("org.vidi.vidi"), client());
    ReminderScheduler scheduler(&notifications);
    EXPECT_EQ(scheduler.checkNow(), 0);
    // Spins the loop briefly so that any stray send would reach the service before the count is
    // checked.
    testsupport::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(service.received().size(), 1);
}

TEST_F(ReminderSchedulerTest, WithoutAServiceItLogsOnceAndKeepsTheReminderDue) {
    const QString due = addCoupon(QStringLiteral("今天到期的券 12345678"), endOfDay(0));
    platform::DesktopNotifications notifications(QStringLiteral("org.vidi.vidi"), client());
    ReminderScheduler scheduler(&notifications);
    // Counts log lines with the failure message, to show that repeated failures are logged only
    // once.
    const auto failures = [&] {
        return logLines.filter(QStringLiteral("desktop notifications unavailable")).size();
    };
    EXPECT_EQ(scheduler.checkNow(), 1);
    ASSERT_TRUE(waitUntil([&] { return failures() == 1; }));
    EXPECT_EQ(scheduler.checkNow(), 1) << "tried again at the next check";
    testsupport::spinEventLoop(std::chrono::milliseconds(200));
    EXPECT_EQ(failures(), 1);
    EXPECT_FALSE(sent(due));
}

TEST_F(ReminderSchedulerTest, TheDayTimerAimsJustPastTheNextLocalMidnight) {
    // kNow is 10:00 local time: fourteen hours and a second to go.
    EXPECT_EQ(ReminderScheduler::millisecondsToNextDay(), (14 * 3600 + 1) * 1000);
    platform::Clock::setFixedNow(
        QDateTime(QDate(2026, 3, 10), QTime(23, 59, 59)).toSecsSinceEpoch());
    // One second to midnight plus the one-second margin past it gives 2000 ms.
    EXPECT_EQ(ReminderScheduler::millisecondsToNextDay(), 2000);
}

}  // namespace
