#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// One deal as the backup service gives it back for a restore.
struct BackupRecord {
    QString recordId;  // the service's id, a decimal text
    QString sms;       // the whole message text; never empty
    std::optional<qint64> valid;
    std::optional<qint64> expire;
    std::optional<QString> memo;
    std::optional<QString> storename;
    std::optional<qint64> usetime;
    int state = 100;
};

// One page of the service's "listsms" answer.
struct RecordPage {
    std::vector<BackupRecord> records;
    // The "after" of the next page; null on the last page.
    std::optional<QString> next;

    // Reads an answer's bytes. Null unless they are a JSON object with "result" "ok" and a
    // "records" array whose every entry has a decimal text "id", a non-empty text "sms", and
    // only whole numbers for "valid", "expire", "usetime" and "state" and texts for "memo"
    // and "storename" (each optional but "state", which defaults to active); "next", when
    // present, is a decimal text. A page with a bad entry is refused whole, so that a restore
    // never applies half of it.
    static std::optional<RecordPage> decode(const QByteArray& bytes);
};
