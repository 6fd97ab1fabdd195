/*
 * Writes deals as JSON, CSV or an iCalendar file through small helpers for each format. toJson
 * turns every deal into a record() object in a fixed key order. toCsv quotes fields where needed
 * and writes dates as local calendar days. toIcs writes one all-day event per active deal that has
 * an end date, with its alarms, and folds every line through icsLine. The timestamp is taken once
 * from the clock for all events. title() parses the message again to name a deal in a summary.
 */
#include "store/DealExport.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include "parser/ParserSMS.h"
#include "platform/base/Clock.h"
#include "store/TuanData.h"

namespace {

using Json = nlohmann::ordered_json;

// Counted in QString characters of the simplified message.
constexpr int kTitleFallbackLength = 20;
// The limit excludes the CRLF that ends each line.
constexpr int kIcsLineOctets = 75;
constexpr int kAlarmHour = 9;

template <typename T>
Json jsonValue(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// Preferred over the template for QString, whose value goes into the JSON as a UTF-8 std::string.
Json jsonValue(const std::optional<QString>& value) {
    return value ? Json(value->toStdString()) : Json(nullptr);
}

QDate localDay(std::optional<qint64> seconds) {
    // A zero time is treated as absent. It gives an invalid day, so CSV writes an empty field and
    // toIcs skips the deal.
    if (!seconds || *seconds == 0) return QDate();
    return QDateTime::fromSecsSinceEpoch(*seconds).date();
}

QString isoDay(std::optional<qint64> seconds) {
    const QDate day = localDay(seconds);
    return day.isValid() ? day.toString(Qt::ISODate) : QString();
}

QString csvField(const QString& value) {
    // A field is quoted only if it holds a comma, quote, CR or LF. a"b,c becomes "a""b,c", with
    // inner quotes doubled.
    static const QString kSpecial = QStringLiteral(",\"\r\n");
    bool quote = false;
    for (const QChar c : value) quote = quote || kSpecial.contains(c);
    if (!quote) return value;
    QString escaped = value;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

// TEXT value escaping of RFC 5545 (3.3.11).
QString icsText(QString value) {
    // Backslashes are escaped first so the backslashes added below are not doubled.
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u';', QStringLiteral("\\;"));
    value.replace(u',', QStringLiteral("\\,"));
    // CRLF is replaced before the lone characters so that it becomes one \n, not two.
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    value.replace(u'\n', QStringLiteral("\\n"));
    value.replace(u'\r', QStringLiteral("\\n"));
    return value;
}

// A content line folded at 75 octets without cutting a UTF-8 sequence (RFC 5545 3.1).
QByteArray icsLine(const QString& line) {
    const QByteArray bytes = line.toUtf8();
    QByteArray folded;
    int lineOctets = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        qsizetype length = 1;
        while (i + length < bytes.size() && (quint8(bytes[i + length]) & 0xC0) == 0x80) ++length;
        if (lineOctets + length > kIcsLineOctets) {
            folded += "\r\n ";
            // A folded line starts with a space, which counts as its first octet. 80 ASCII
            // characters give 75 on the first line and the space plus 5 on the second.
            lineOctets = 1;
        }
        folded += bytes.mid(i, length);
        lineOctets += int(length);
        i += length;
    }
    return folded + "\r\n";
}

// The alarm's trigger relative to the event's start (00:00 of the end day): 09:00 on the
// day `days` before it. A duration carries one sign, so "3 days before, at 09:00" is
// written as minus 2 days 15 hours.
QString alarmTrigger(int days) {
    // Zero days means 09:00 on the end day itself, nine hours after its start.
    if (days == 0) return QStringLiteral("PT%1H").arg(kAlarmHour);
    // For 3 days: -P2DT15H, so 00:00 of the end day minus 2 days and 15 hours is 09:00 three days
    // before.
    return QStringLiteral("-P%1DT%2H").arg(days - 1).arg(24 - kAlarmHour);
}

QString reminderText(int days) {
    return days == 0 ? QStringLiteral("今天过期") : QStringLiteral("还有%1天过期").arg(days);
}

QString eventUid(const TuanData& deal) {
    const QByteArray digest = QCryptographicHash::hash(
        deal.tuanContent().value_or(QString()).toUtf8(), QCryptographicHash::Sha1);
    return QString::fromLatin1(digest.toHex()) + QStringLiteral("@vidi");
}

void appendEvent(QByteArray& out, const TuanData& deal, const QList<int>& reminderDays,
                 const QString& stamp) {
    const QDate day = localDay(deal.endDate());
    const QString summary =
        icsText(deal.tuanWebsite().value_or(QString()) + u' ' + DealExport::title(deal));
    out += icsLine(QStringLiteral("BEGIN:VEVENT"));
    out += icsLine(QStringLiteral("UID:") + eventUid(deal));
    out += icsLine(QStringLiteral("DTSTAMP:") + stamp);
    out +=
        icsLine(QStringLiteral("DTSTART;VALUE=DATE:") + day.toString(QStringLiteral("yyyyMMdd")));
    out += icsLine(QStringLiteral("DTEND;VALUE=DATE:") +
                   day.addDays(1).toString(QStringLiteral("yyyyMMdd")));
    out += icsLine(QStringLiteral("SUMMARY:") + summary.trimmed());
    out +=
        icsLine(QStringLiteral("DESCRIPTION:") + icsText(deal.tuanContent().value_or(QString())));
    out += icsLine(QStringLiteral("TRANSP:TRANSPARENT"));
    // One alarm per entry, in the order given; a repeated entry gives a repeated alarm.
    for (const int days : reminderDays) {
        out += icsLine(QStringLiteral("BEGIN:VALARM"));
        out += icsLine(QStringLiteral("ACTION:DISPLAY"));
        out += icsLine(QStringLiteral("DESCRIPTION:") +
                       icsText(summary.trimmed() + u' ' + reminderText(days)));
        out += icsLine(QStringLiteral("TRIGGER;RELATED=START:") + alarmTrigger(days));
        out += icsLine(QStringLiteral("END:VALARM"));
    }
    out += icsLine(QStringLiteral("END:VEVENT"));
}

}  // namespace

namespace DealExport {

Json record(const TuanData& deal) {
    return Json{{"usedTime", jsonValue(deal.usedTime())},
                {"recordid", jsonValue(deal.recordid())},
                {"comments", jsonValue(deal.comments())},
                {"synchronized", jsonValue(deal.synchronized())},
                {"tuanWebsite", jsonValue(deal.tuanWebsite())},
                {"endDate", jsonValue(deal.endDate())},
                {"startDate", jsonValue(deal.startDate())},
                {"tuanPicture", jsonValue(deal.tuanPicture())},
                {"tuanState", jsonValue(deal.tuanState())},
                {"tuanContent", jsonValue(deal.tuanContent())}};
}

QByteArray toJson(const QList<TuanData*>& deals) {
    Json array = Json::array();
    for (const TuanData* deal : deals) array.push_back(record(*deal));
    // Two-space indentation, with invalid UTF-8 replaced instead of throwing.
    return QByteArray::fromStdString(array.dump(2, ' ', false, Json::error_handler_t::replace)) +
           '\n';
}

QByteArray toCsv(const QList<TuanData*>& deals) {
    // The header's column order matches the order of the fields below.
    QByteArray out = "state,reminder,shop,start,end,used,memo,message,recordid,synchronized\r\n";
    for (const TuanData* deal : deals) {
        const QStringList fields = {
            deal->tuanState() ? QString::number(*deal->tuanState()) : QString(),
            deal->getTipText(),
            deal->tuanWebsite().value_or(QString()),
            isoDay(deal->startDate()),
            isoDay(deal->endDate()),
            isoDay(deal->usedTime()),
            deal->comments().value_or(QString()),
            deal->tuanContent().value_or(QString()),
            deal->recordid().value_or(QString()),
            deal->synchronized() ? QString::number(int(*deal->synchronized())) : QString()};
        QStringList quoted;
        for (const QString& field : fields) quoted << csvField(field);
        out += quoted.join(u',').toUtf8() + "\r\n";
    }
    return out;
}

QByteArray toIcs(const QList<TuanData*>& deals, const QList<int>& reminderDays) {
    // UTC time in the basic format with a Z suffix, shared by every event.
    const QString stamp = QDateTime::fromSecsSinceEpoch(platform::Clock::now(), QTimeZone::utc())
                              .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QByteArray out;
    out += icsLine(QStringLiteral("BEGIN:VCALENDAR"));
    out += icsLine(QStringLiteral("VERSION:2.0"));
    out += icsLine(QStringLiteral("PRODID:-//vidi//vidi " VIDI_VERSION "//ZH"));
    out += icsLine(QStringLiteral("CALSCALE:GREGORIAN"));
    for (const TuanData* deal : deals) {
        // A deal whose state is absent is not equal to active, so it is left out too.
        if (deal->tuanState() != TuanData::kStateActive) continue;
        if (!localDay(deal->endDate()).isValid()) continue;
        appendEvent(out, *deal, reminderDays, stamp);
    }
    out += icsLine(QStringLiteral("END:VCALENDAR"));
    return out;
}

QString title(const TuanData& deal) {
    const QString message = deal.tuanContent().value_or(QString());
    const ParsedSMS parsed = ParserSMS::parse(message.toUtf8().constData());
    QString found = QString::fromUtf8(parsed.title).trimmed();
    while (!found.isEmpty() && QStringLiteral("，,。.；;：:").contains(found.back())) found.chop(1);
    if (!found.isEmpty()) return found;
    // Whitespace runs collapse to one space before the first 20 characters are taken.
    return message.simplified().left(kTitleFallbackLength);
}

}  // namespace DealExport
