#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// One deal of an "addsms" upload, as the app's upload dictionary carries it. An absent key
// (or a JSON null) is std::nullopt.
struct UploadEntry {
    QString sms;                       // "sms": the whole message text; never empty
    std::optional<qint64> valid;       // "valid": start of validity, seconds since 1970
    std::optional<qint64> expire;      // "expire": end of validity
    std::optional<QString> memo;       // "memo"
    std::optional<QString> storename;  // "storename"
    std::optional<qint64> usetime;     // "usetime": when the deal was marked used
};
