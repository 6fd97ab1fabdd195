/*
 * Sends desktop reminders for due deals at start, after each local midnight and on waking from
 * sleep. checkNow takes the due deals from Reminders, skips those already recorded or still
 * waiting for the service's answer, and passes the rest to DesktopNotifications. The asynchronous
 * answer clears the in-flight entry and, on success, records the reminder as sent. A single-shot
 * timer is re-armed after each check, so it always targets the midnight after that check.
 */
#include "store/ReminderScheduler.h"

#include <QDBusConnection>
#include <QDateTime>

#include "platform/base/Clock.h"
#include "platform/DesktopNotifications.h"
#include "platform/base/Log.h"
#include "store/ReminderThresholds.h"
#include "store/Reminders.h"
#include "store/TuanData.h"

namespace {

// A little past midnight, so that the clock has surely turned the day.
constexpr qint64 kPastMidnightMilliseconds = 1000;

// Identifies one reminder by the same three values that wasSent and markSent use, so two checks
// close together cannot both send it.
QString inFlightKey(const Reminders::Due& due) {
    return QStringLiteral("%1\n%2\n%3")
        .arg(due.deal->tuanContent().value_or(QString()))
        .arg(due.deal->endDate().value_or(0))
        .arg(due.threshold);
}

}  // namespace

ReminderScheduler::ReminderScheduler(platform::DesktopNotifications* notifications, QObject* parent)
    : QObject(parent), notifications_(notifications) {
    dayTimer_.setSingleShot(true);
    connect(&dayTimer_, &QTimer::timeout, this, [this] {
        checkNow();
        scheduleNextDay();
    });
    connect(notifications_, &platform::DesktopNotifications::activated, this,
            &ReminderScheduler::dealActivated);
}

void ReminderScheduler::start() {
    QDBusConnection::systemBus().connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(onPrepareForSleep(bool)));
    checkNow();
    scheduleNextDay();
}

qint64 ReminderScheduler::millisecondsToNextDay() {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(platform::Clock::now());
    const QDateTime midnight = now.date().addDays(1).startOfDay();
    // Example: at 23:59:30 the next midnight is 30000 ms away, so the timer waits 31000 ms.
    return now.msecsTo(midnight) + kPastMidnightMilliseconds;
}

void ReminderScheduler::scheduleNextDay() {
    // The timer counts while the computer runs; a sleep delays it, and the wake checks.
    dayTimer_.start(std::chrono::milliseconds(millisecondsToNextDay()));
}

void ReminderScheduler::onPrepareForSleep(bool sleeping) {
    // The signal also fires with true just before sleep; only the wake checks, and it re-arms the
    // timer because midnight may have passed during sleep.
    if (sleeping) return;
    checkNow();
    scheduleNextDay();
}

int ReminderScheduler::checkNow() {
    int sent = 0;
    for (const Reminders::Due& due : Reminders::dueDeals(ReminderThresholds::load())) {
        const QString key = inFlightKey(due);
        if (inFlight_.contains(key) || Reminders::wasSent(due)) continue;
        inFlight_.insert(key);
        ++sent;
        const QString dealKey = due.deal->tuanContent().value_or(QString());
        // The callback receives copies of the key values, not the deal pointer, because the deal
        // may be deleted before the service answers.
        const qint64 endDate = due.deal->endDate().value_or(0);
        const int threshold = due.threshold;
        notifications_->notifyAsync(
            Reminders::summary(due), Reminders::body(due), dealKey,
            [this, key, dealKey, endDate, threshold](std::optional<uint> id, const QString& error) {
                inFlight_.remove(key);
                // A failure records nothing, so the reminder is due again at the next check.
                if (!id) {
                    if (!failureLogged_) {
                        platform::log(
                            ("desktop notifications unavailable: " + error).toStdString());
                        failureLogged_ = true;
                    }
                    return;
                }
                // The deal as stored now: it may have been deleted or changed meanwhile.
                TuanData* deal = TuanData::getTuanData(dealKey);
                // A changed end date makes a different reminder; marking it here would suppress
                // the new one.
                if (deal && deal->endDate().value_or(0) == endDate) {
                    Reminders::markSent({deal, threshold, QString()});
                }
            });
    }
    return sent;
}
