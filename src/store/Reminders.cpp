/*
 * Decides which available deals are due for a reminder, and at which threshold, and records sent
 * reminders in the store's reminder table, keyed by message text, end date and threshold. dueDeals
 * combines the clock, the deal list and dueThreshold; wasSent and markSent read and write the
 * record; summary and body build the notification text.
 */
#include "store/Reminders.h"

#include <QSqlError>
#include <QSqlQuery>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "store/DealExport.h"
#include "store/SingletonMOContext.h"
#include "store/StoreSchema.h"
#include "store/TuanData.h"

namespace {

constexpr qint64 kSecondsPerDay = 24 * 60 * 60;

QSqlDatabase database() {
    return SingletonMOContext::singletonManager().database();
}

}  // namespace

namespace Reminders {

std::optional<int> dueThreshold(qint64 endDate, qint64 now, const QList<int>& thresholds) {
    if (endDate == 0 || endDate <= now) return std::nullopt;
    // Whole days left, rounded down: 2.5 days gives 2, and with thresholds 3, 1, 0 the smallest
    // threshold of at least 2 is 3; 0.5 days gives 0 and so threshold 0.
    const qint64 daysLeft = (endDate - now) / kSecondsPerDay;
    std::optional<int> due;
    for (const int threshold : thresholds) {
        // Thresholds may come in any order: the loop keeps the smallest qualifying one, and keeps
        // none when all of them are below daysLeft.
        if (threshold >= daysLeft && (!due || threshold < *due)) due = threshold;
    }
    return due;
}

QList<Due> dueDeals(const QList<int>& thresholds) {
    const qint64 now = platform::Clock::now();
    QList<Due> due;
    for (TuanData* deal : TuanData::getAvailableTuanDataList()) {
        const auto threshold = dueThreshold(deal->endDate().value_or(0), now, thresholds);
        if (threshold) due.append({deal, *threshold, deal->getTipText()});
    }
    return due;
}

bool wasSent(const Due& due) {
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ?")
                      .arg(store::kReminderTable, store::kReminderColumnContent,
                           store::kReminderColumnEndDate, store::kReminderColumnDays));
    query.addBindValue(due.deal->tuanContent().value_or(QString()));
    query.addBindValue(due.deal->endDate().value_or(0));
    query.addBindValue(due.threshold);
    // A failed query counts as not sent, so the reminder may be sent twice rather than never.
    return query.exec() && query.next();
}

bool markSent(const Due& due) {
    QSqlQuery query(database());
    // OR REPLACE lets the same reminder be recorded again without failing on a conflicting row.
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                      .arg(store::kReminderTable, store::kReminderColumnContent,
                           store::kReminderColumnEndDate, store::kReminderColumnDays,
                           store::kReminderColumnSentAt));
    query.addBindValue(due.deal->tuanContent().value_or(QString()));
    query.addBindValue(due.deal->endDate().value_or(0));
    query.addBindValue(due.threshold);
    query.addBindValue(qint64(platform::Clock::now()));
    if (query.exec()) return true;
    platform::log(("cannot record a reminder as sent: " + query.lastError().text()).toStdString());
    return false;
}

QString summary(const Due& due) {
    const QString shop = due.deal->tuanWebsite().value_or(QString()).trimmed();
    return shop.isEmpty() ? due.text : shop + u' ' + due.text;
}

QString body(const Due& due) {
    return DealExport::title(*due.deal);
}

}  // namespace Reminders
