#pragma once

#include <QDate>
#include <QString>

#include <optional>

// Corrections a person makes to a stored deal where the parser read it wrong, and bringing
// back a deal just deleted. Each change marks the deal unsynchronised, so that the next
// upload carries the changed values, and saves.
namespace DealCorrection {

// The end of validity for a last valid day: 23:59:59 local time of it, as the parser gives.
qint64 endOfDay(const QDate& day);

// Sets the deal's end date to the end of endDay and/or its shop name (trimmed). An expired
// deal whose new end date is still to come is active again; an active one whose new end
// has passed is marked expired with the next read of the list. False, changing nothing,
// when no deal has the key, neither value is given, the day is invalid or the shop name is
// empty; false too when the save failed.
bool correct(const QString& key, std::optional<QDate> endDay, std::optional<QString> shop);

// Puts a deleted deal back in the state it had before (kept by the caller), unsynchronised.
// False when no deal has the key, it is not deleted, or the save failed.
bool restore(const QString& key, int previousState);

}  // namespace DealCorrection
