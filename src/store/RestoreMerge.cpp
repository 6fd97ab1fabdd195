/*
 * Decides, for one message text, whether a restore adds, updates or keeps a deal, and gives the
 * values to store.
 */
#include "store/RestoreMerge.h"

#include "store/TuanData.h"

namespace {

DealValues fromRecord(const BackupRecord& record) {
    DealValues values;
    values.sms = record.sms;
    values.recordid = record.recordId;
    // Values taken from the backup match the backup, so they count as synchronised.
    values.synchronized = true;
    values.state = record.state;
    values.valid = record.valid;
    values.expire = record.expire;
    values.usetime = record.usetime;
    values.memo = record.memo;
    values.storename = record.storename;
    return values;
}

RestoreStep onlyLocal(const DealValues& local) {
    DealValues values = local;
    values.recordid.reset();
    values.synchronized = local.state != TuanData::kStateDeleted ? false : true;
    return {RestoreOutcome::Kept, values};
}

}  // namespace

RestoreStep mergeRestoredDeal(const std::optional<DealValues>& local,
                              const std::optional<BackupRecord>& remote) {
    // Precondition: remote must be given when local is absent, because it is dereferenced here.
    if (!local) return {RestoreOutcome::Added, fromRecord(*remote)};
    if (!remote) return onlyLocal(*local);
    if (!local->synchronized) {
        DealValues values = *local;
        values.recordid = remote->recordId;
        return {RestoreOutcome::Kept, values};
    }
    const DealValues values = fromRecord(*remote);
    // fromRecord sets synchronized, which matches the local deal here, so the comparison reflects
    // only the backed-up attributes and the id.
    return {values == *local ? RestoreOutcome::Kept : RestoreOutcome::Updated, values};
}
