#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

class TuanData;

// The deal list written out for other programs. Pure functions of the deals given (and the
// clock where a time is written); the caller picks the deals, usually
// TuanData::getTuanDataList().
namespace DealExport {

// Every attribute of the deal, null when absent, in the order `vidi-cli list --json` prints.
nlohmann::ordered_json record(const TuanData& deal);

// A JSON array of record()s, indented by two, ending with a line break.
QByteArray toJson(const QList<TuanData*>& deals);

// RFC 4180 CSV (UTF-8, no byte-order mark, CRLF line ends): a header row, then one row per
// deal with its state and reminder text; dates are local calendar days (yyyy-MM-dd), empty
// when absent or 0.
QByteArray toCsv(const QList<TuanData*>& deals);

// An RFC 5545 calendar: one all-day event per active deal (state 100) with an end date, on
// that day, named by the shop and the deal's title, the message as its description, and
// one display alarm at 09:00 local time on each reminder day (days before the end date).
// Deals in other states, or without an end date, are left out.
QByteArray toIcs(const QList<TuanData*>& deals, const QList<int>& reminderDays);

// The deal's title as the parser finds it in the message, else the message's first
// characters; used where a deal is named in a line of text (calendar, notifications).
QString title(const TuanData& deal);

}  // namespace DealExport
