#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

class TuanData;

// Which active deals are due for a reminder, and which reminders were sent already.
//
// A deal with d whole days left (as its reminder text counts them: "今天过期" is 0) is due
// at the smallest threshold that is at least d: with thresholds 3, 1, 0 a deal is due at 3
// from three days before its end date, at 1 from one day before, at 0 on its last day. A
// threshold missed while nothing ran is not made up for: a deal first seen with 0 days
// left is due at 0 only. Each deal, end date and threshold is reminded of once; the sent
// ones are kept in the store (kReminderTable), so a corrected end date is reminded again.
namespace Reminders {

struct Due {
    TuanData* deal = nullptr;
    int threshold = 0;  // the threshold reached
    QString text;       // the list's reminder text now: "还有3天过期", "今天过期"
};

// The threshold an active deal ending at endDate is due at, at time now; nullopt when it
// has no end date (0), has ended, or is further away than every threshold.
std::optional<int> dueThreshold(qint64 endDate, qint64 now, const QList<int>& thresholds);

// The active deals due now (platform::Clock), soonest end first; reads the list as
// TuanData::getAvailableTuanDataList does (deals past their end are marked expired).
QList<Due> dueDeals(const QList<int>& thresholds);

// True when the reminder was recorded as sent.
bool wasSent(const Due& due);

// Records the reminder as sent, at now; false when the store could not be written.
bool markSent(const Due& due);

// The notification's first line: the shop and the reminder text ("美团网 还有3天过期").
QString summary(const Due& due);
// Its body: the deal's title, or the start of its message (DealExport::title).
QString body(const Due& due);

}  // namespace Reminders
