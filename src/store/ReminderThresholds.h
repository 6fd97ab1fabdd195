#pragma once

#include <QList>
#include <QString>

#include <optional>

// The days before a deal's end date at which the person wants to be reminded: 0 is the
// last day itself, 3 is three days before. Kept in "reminders.plist" in the data folder,
// key "days", as a comma-separated list ("3,1,0").
class ReminderThresholds {
public:
    ReminderThresholds() = delete;

    // 3, 1 and 0: three days before, one day before, and on the day.
    static QList<int> defaults();

    // A comma-separated list of whole days from 0 to 365, e.g. "3,1,0" or "7, 0". The
    // result is sorted, largest first, without repeats. nullopt for an empty list, a value
    // that is not a whole number or one out of range.
    static std::optional<QList<int>> parse(const QString& text);

    // "3,1,0": the form parse() reads.
    static QString format(const QList<int>& days);

    // The stored list, or defaults() when none is stored or the stored one is unreadable.
    static QList<int> load();

    // Stores the list (sorted as parse() sorts it); false when the file cannot be written.
    static bool save(const QList<int>& days);
};
