/*
 * Each function looks the deal up by key, checks every condition before touching it, and then
 * changes it in memory. It marks the deal unsynchronised and saves the store through
 * TuanData::saveChangeToDB.
 */
#include "store/DealCorrection.h"

#include <QDateTime>
#include <QTime>

#include "platform/base/Clock.h"
#include "store/TuanData.h"

namespace DealCorrection {

qint64 endOfDay(const QDate& day) {
    // The date and time are read in local time, so a valid day maps to its last second in the
    // local zone.
    return QDateTime(day, QTime(23, 59, 59)).toSecsSinceEpoch();
}

bool correct(const QString& key, std::optional<QDate> endDay, std::optional<QString> shop) {
    TuanData* deal = TuanData::getTuanData(key);
    if (!deal || (!endDay && !shop)) return false;
    if (endDay && !endDay->isValid()) return false;
    if (shop && shop->trimmed().isEmpty()) return false;
    if (endDay) {
        const qint64 end = endOfDay(*endDay);
        deal->setEndDate(end);
        // Only an expired deal whose new end is later than the clock's now becomes active again;
        // other states keep theirs.
        if (deal->tuanState() == TuanData::kStateExpired && end > platform::Clock::now()) {
            deal->setTuanState(TuanData::kStateActive);
        }
    }
    if (shop) deal->setTuanWebsite(shop->trimmed());
    // Unsynchronised, so the next upload carries the changed values.
    deal->setSynchronized(false);
    return TuanData::saveChangeToDB();
}

bool restore(const QString& key, int previousState) {
    TuanData* deal = TuanData::getTuanData(key);
    if (!deal || deal->tuanState() != TuanData::kStateDeleted) return false;
    deal->setTuanState(previousState);
    deal->setSynchronized(false);
    return TuanData::saveChangeToDB();
}

}  // namespace DealCorrection
