#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

#include "service/RecordPage.h"

// What a restore compares and writes of one deal: the attributes the backup also holds, and
// the deal's standing with the service.
struct DealValues {
    QString sms;  // tuanContent, the key both sides are matched by
    std::optional<QString> recordid;
    bool synchronized = false;
    std::optional<int> state;
    std::optional<qint64> valid;       // startDate
    std::optional<qint64> expire;      // endDate
    std::optional<qint64> usetime;     // usedTime
    std::optional<QString> memo;       // comments
    std::optional<QString> storename;  // tuanWebsite

    bool operator==(const DealValues&) const = default;
};

enum class RestoreOutcome { Added, Updated, Kept };

struct RestoreStep {
    RestoreOutcome outcome = RestoreOutcome::Kept;
    // The deal as it is to be stored; equal to the local one when nothing changes.
    DealValues values;
};

// The merge rule of a restore for one message text, with the deal on this device (null when
// it has none) and the backup's record (null when the backup has none, deleted ones
// included). At least one of the two is given.
// - only in the backup: added, synchronised, with the record's id, state, memo and use time;
// - on both, with a local change not backed up yet (not synchronised): the local values stay
//   and stay unsynchronised, but take the record's id, so that the change reaches that record;
// - on both, synchronised: the backup's values and id (updated when any differs, else kept);
// - only on this device: kept without a record id, so that it is uploaded under the adopted
//   device id; a deleted one is not uploaded (marked synchronised: there is nothing to keep).
RestoreStep mergeRestoredDeal(const std::optional<DealValues>& local,
                              const std::optional<BackupRecord>& remote);
