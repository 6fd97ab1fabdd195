// vidi-cli remind: the active deals due for a reminder, and with --notify the desktop
// notifications for those not reminded of yet.

#include <QCommandLineParser>
#include <QDateTime>
#include <QTextStream>

#include <nlohmann/json.hpp>

#include <iostream>

#include "cli/Commands.h"
#include "cli/CommonOptions.h"
#include "parser/ParserSMS.h"
#include "platform/DesktopNotifications.h"
#include "service/ProgramOptions.h"
#include "store/ReminderThresholds.h"
#include "store/Reminders.h"
#include "store/TuanData.h"

namespace {

using Json = nlohmann::ordered_json;

// The desktop entry the notifications belong to (the packaging's VIDI_APP_ID).
const QString kApplicationId = QStringLiteral(VIDI_APP_ID);

// Unlike the list command, a deal without an end date is not left blank: 0 seconds prints as
// 1970-01-01 in UTC or east of it, and as 1969-12-31 west of it.
QString endDay(const TuanData& deal) {
    return QDateTime::fromSecsSinceEpoch(deal.endDate().value_or(0))
        .toString(QStringLiteral("yyyy-MM-dd"));
}

// One JSON object per reminder, keys in this order; endDate stays raw seconds, 0 when absent, and
// the title is the same text as the notification body.
Json record(const Reminders::Due& due) {
    return Json{{"reminder", due.text.toStdString()},
                {"threshold", due.threshold},
                {"shop", due.deal->tuanWebsite().value_or(QString()).toStdString()},
                {"title", Reminders::body(due).toStdString()},
                {"endDate", due.deal->endDate().value_or(0)},
                {"tuanContent", due.deal->tuanContent().value_or(QString()).toStdString()}};
}

void print(const QList<Reminders::Due>& reminders, bool json) {
    if (json) {
        Json array = Json::array();
        for (const Reminders::Due& due : reminders) array.push_back(record(due));
        // The replace handler writes bytes that are not valid UTF-8 as U+FFFD, so dump does not
        // throw on such shop names or messages.
        std::cout << array.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
        return;
    }
    QTextStream out(stdout);
    for (const Reminders::Due& due : reminders) {
        out << due.text << '\t' << due.deal->tuanWebsite().value_or(QString()) << '\t'
            << endDay(*due.deal) << '\t' << Reminders::body(due) << '\n';
    }
}

// Sends the reminders not sent before; the sent ones in *sent. False when any could not be
// sent (each reason on standard error); those stay unsent for the next run.
bool notifyUnsent(const QList<Reminders::Due>& due, QList<Reminders::Due>* sent) {
    QTextStream err(stderr);
    platform::DesktopNotifications notifications(kApplicationId);
    QString error;
    // Checked once before the loop; when the service is missing, nothing is sent, *sent stays
    // empty, and the caller prints nothing and exits 1.
    if (!notifications.isAvailable(&error)) {
        err << "vidi-cli remind: cannot send notifications: " << error << '\n';
        return false;
    }
    bool allSent = true;
    for (const Reminders::Due& reminder : due) {
        // Reminders sent in an earlier run are skipped and not added to *sent, so they are not
        // printed again.
        if (Reminders::wasSent(reminder)) continue;
        if (!notifications.notify(Reminders::summary(reminder), Reminders::body(reminder),
                                  reminder.deal->tuanContent().value_or(QString()), &error)) {
            err << "vidi-cli remind: the notification service refused a reminder: " << error
                << '\n';
            allSent = false;
            // A refused reminder is not marked, so the next run tries it again.
            continue;
        }
        // The notification did go out, so it is still listed as sent; only the failure to record
        // it makes the run report false.
        if (!Reminders::markSent(reminder)) allSent = false;  // sent; it may come again
        sent->append(reminder);
    }
    return allSent;
}

}  // namespace

// Exit 2 for usage, folder or resources errors; 1 when the thresholds cannot be kept or any
// notification was not fully sent; otherwise 0.
int runRemindCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prints the active deals due for a reminder, one line each: reminder, shop name, end "
        "date and title, separated by TABs. A deal is due from the number of days before its "
        "end date that a threshold names. With --notify it sends a desktop notification for "
        "each one not reminded of before, prints those, and remembers them as sent."));
    parser.addHelpOption();
    const QCommandLineOption daysOption(
        QStringLiteral("days"),
        QStringLiteral("Remind LIST days before the end date, e.g. 3,1,0 (0: the last day), and "
                       "keep LIST as the setting (default: the setting, else 3,1,0)."),
        QStringLiteral("LIST"));
    const QCommandLineOption notifyOption(
        QStringLiteral("notify"),
        QStringLiteral("Send desktop notifications for the reminders not sent before."));
    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        QStringLiteral("Print a JSON array of objects."));
    parser.addOptions({ProgramOptions::dataDir(), ProgramOptions::resources(), cli::nowOption(),
                       daysOption, notifyOption, jsonOption});
    if (const std::optional<int> exit =
            cli::parseOrExit(parser, arguments, QStringLiteral("remind"), 0))
        return *exit;
    QTextStream err(stderr);
    // --days is checked before the data folder is applied, so a bad list exits 2 without touching
    // any folder.
    std::optional<QList<int>> days;
    if (parser.isSet(daysOption)) {
        days = ReminderThresholds::parse(parser.value(daysOption));
        if (!days) {
            err << "vidi-cli remind: --days takes whole numbers of days from 0 to 365 separated "
                   "by commas, e.g. 3,1,0\n";
            return 2;
        }
    }
    if (!cli::applyDataDir(parser)) return 2;
    if (!cli::applyResources(parser, QStringLiteral("remind"))) return 2;
    if (!cli::applyNow(parser)) return 2;
    ParserSMS::setDebugOutput(nullptr);  // titles are found by the parser; stdout is ours
    // The thresholds are kept only when --days was given, and before the deals are looked up; a
    // failed save stops the run with nothing printed.
    if (days && !ReminderThresholds::save(*days)) {
        err << "vidi-cli remind: cannot keep the reminder days in the data folder\n";
        return 1;
    }

    const QList<Reminders::Due> due =
        Reminders::dueDeals(days.value_or(ReminderThresholds::load()));
    // Without --notify, every due deal is printed, including those already reminded of; with it,
    // only the ones sent in this run.
    if (!parser.isSet(notifyOption)) {
        print(due, parser.isSet(jsonOption));
        return 0;
    }
    QList<Reminders::Due> sent;
    const bool allSent = notifyUnsent(due, &sent);
    print(sent, parser.isSet(jsonOption));
    return allSent ? 0 : 1;
}
