#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include "parser/ParserSMS.h"

// The deal dictionary of one parsed message, as TuanData::addTuanData takes it:
// "sms" the message text, "valid" and "expire" the parsed dates (seconds since 1970),
// "comments" the memo as given (the caller adds the "备注：" prefix), "storename" and
// "pictureID" the parsed shop name and icon id, in that order.
// Like the list of values it is built from, it ends at the first missing value and leaves
// the later keys out: a null text or memo, or a shop name or icon id that is not UTF-8
// (a name cut inside a character, say). The parsed fields are read up to their first NUL
// or their capacity, whichever comes first.
nlohmann::ordered_json makeDealDictionary(const ParsedSMS& parsed, const QString& text,
                                          const QString& memo);
