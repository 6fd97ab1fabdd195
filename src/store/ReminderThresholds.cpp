/*
 * Reads, writes and validates the list of reminder days kept in a property list in the documents
 * folder. load falls back to the defaults, and save normalises the list before writing it.
 */
#include "store/ReminderThresholds.h"

#include <QDir>
#include <QStringList>

#include <algorithm>

#include "platform/Paths.h"
#include "platform/PropertyList.h"

namespace {

constexpr int kMaxDays = 365;

QString settingsPath() {
    return QDir(platform::Paths::documentsDir()).filePath(QStringLiteral("reminders.plist"));
}

QList<int> normalised(QList<int> days) {
    // The list is sorted largest first so that std::unique can drop repeats, which it removes only
    // when they are adjacent: "0,3,3,1" becomes 3,1,0.
    std::sort(days.begin(), days.end(), std::greater<int>());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

}  // namespace

QList<int> ReminderThresholds::defaults() {
    return {3, 1, 0};
}

std::optional<QList<int>> ReminderThresholds::parse(const QString& text) {
    // An empty text splits into one empty part, whose toInt fails, so the result is nullopt.
    const QStringList parts = text.split(u',');
    QList<int> days;
    for (const QString& part : parts) {
        bool ok = false;
        const int day = part.trimmed().toInt(&ok);
        if (!ok || day < 0 || day > kMaxDays) return std::nullopt;
        days << day;
    }
    return normalised(days);
}

QString ReminderThresholds::format(const QList<int>& days) {
    QStringList parts;
    for (const int day : days) parts << QString::number(day);
    return parts.join(u',');
}

QList<int> ReminderThresholds::load() {
    const auto dictionary = platform::PropertyList::readDictionary(settingsPath());
    if (!dictionary || !dictionary->contains(QStringLiteral("days"))) return defaults();
    return parse(dictionary->value(QStringLiteral("days"))).value_or(defaults());
}

bool ReminderThresholds::save(const QList<int>& days) {
    // The folder may not exist yet on the first save.
    QDir().mkpath(platform::Paths::documentsDir());
    return platform::PropertyList::writeDictionary(
        settingsPath(), {{QStringLiteral("days"), format(normalised(days))}});
}
