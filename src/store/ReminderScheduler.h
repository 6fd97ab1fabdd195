#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

namespace platform {
class DesktopNotifications;
}

// Sends the reminders of a running program: at start(), at each local midnight after it,
// and when the computer wakes from sleep (logind's PrepareForSleep on the system bus), it
// notifies every due reminder not sent before (Reminders) and records it as sent once the
// notification service has taken it. No polling: one timer, set to the next midnight.
//
// Without a notification service nothing fails: the first failure is logged, later ones
// are not, and the reminders stay due for the next check.
class ReminderScheduler : public QObject {
    Q_OBJECT
public:
    // The notifications are not owned; they must outlive the scheduler.
    explicit ReminderScheduler(platform::DesktopNotifications* notifications,
                               QObject* parent = nullptr);

    // Checks now, then at every day change and wake.
    void start();

    // Sends the due reminders not sent (nor being sent) yet; returns how many went out to
    // the service (their answers come later, through the event loop).
    int checkNow();

    // Milliseconds from now (platform::Clock) to just after the next local midnight.
    static qint64 millisecondsToNextDay();

Q_SIGNALS:
    // The person clicked the notification of the deal with this key.
    void dealActivated(const QString& key);

private Q_SLOTS:
    void onPrepareForSleep(bool sleeping);

private:
    void scheduleNextDay();

    platform::DesktopNotifications* notifications_;
    QTimer dayTimer_;
    QSet<QString> inFlight_;  // deal key + end date + threshold, while the service answers
    bool failureLogged_ = false;
};
