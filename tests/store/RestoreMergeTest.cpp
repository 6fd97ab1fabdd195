// The merge rule of a restore, one message text at a time.

#include <gtest/gtest.h>

#include "store/RestoreMerge.h"

namespace {

// Builds the local side of a pairing. It has the same message text as record() but its own record
// id "3", its own memo and no use time. Each table row picks the synchronized flag and the state
// it needs.
DealValues localDeal(bool synchronized, int state = 100) {
    DealValues values;
    values.sms = QStringLiteral("甲券 1234567");
    values.recordid = QStringLiteral("3");  // the old device's record
    values.synchronized = synchronized;
    values.state = state;
    values.valid = 0;
    values.expire = 1341071999;
    values.memo = QStringLiteral("备注：本地");
    values.storename = QStringLiteral("美团网");
    return values;
}

// Builds the backup side under record id "81". A use time is set only for state 10000, the state
// of the `used` record, so the default record carries none.
BackupRecord record(int state = 100) {
    BackupRecord remote;
    remote.recordId = QStringLiteral("81");
    remote.sms = QStringLiteral("甲券 1234567");
    remote.valid = 0;
    remote.expire = 1341071999;
    remote.memo = QStringLiteral("备注：备份");
    remote.storename = QStringLiteral("美团网");
    remote.state = state;
    if (state == 10000) remote.usetime = 1337479200;
    return remote;
}

// The backup's record as the deal it becomes.
DealValues restored(const BackupRecord& remote) {
    DealValues values;
    values.sms = remote.sms;
    values.recordid = remote.recordId;
    // A restored deal counts as synchronized. This is why the "already the same" row, which starts
    // from restored(record()), has nothing left to change.
    values.synchronized = true;
    values.state = remote.state;
    values.valid = remote.valid;
    values.expire = remote.expire;
    values.usetime = remote.usetime;
    values.memo = remote.memo;
    values.storename = remote.storename;
    return values;
}

// Copies the deal and replaces only the record id and the synchronized flag. Passing std::nullopt
// drops the id, which is what the "only here" rows expect after a merge.
DealValues with(DealValues values, std::optional<QString> recordid, bool synchronized) {
    values.recordid = std::move(recordid);
    values.synchronized = synchronized;
    return values;
}

// Each row gives an optional local deal and an optional backup record. No row leaves both empty.
// The row names the outcome and the complete values the merge must produce.
TEST(RestoreMergeTest, FollowsTheRuleForEachPairing) {
    const BackupRecord used = record(10000);
    const struct {
        const char* name;
        std::optional<DealValues> local;
        std::optional<BackupRecord> remote;
        RestoreOutcome outcome;
        // The values are compared with == on DealValues, so every field, usetime and memo
        // included, has to match, not only the state.
        DealValues expected;
    } cases[] = {
        {"only in the backup", std::nullopt, record(), RestoreOutcome::Added, restored(record())},
        {"only in the backup, used", std::nullopt, used, RestoreOutcome::Added, restored(used)},
        {"on both, synchronised: the backup's values", localDeal(true), record(),
         RestoreOutcome::Updated, restored(record())},
        {"on both, synchronised, another state", localDeal(true, 1000), used,
         RestoreOutcome::Updated, restored(used)},
        {"on both, deleted here and synchronised: revived", localDeal(true, 20000), record(),
         RestoreOutcome::Updated, restored(record())},
        {"on both, already the same", restored(record()), record(), RestoreOutcome::Kept,
         restored(record())},
        {"on both, local change: kept, with the backup's id", localDeal(false, 10000), record(),
         RestoreOutcome::Kept, with(localDeal(false, 10000), QStringLiteral("81"), false)},
        {"only here (or deleted in the backup): uploaded again", localDeal(true), std::nullopt,
         RestoreOutcome::Kept, with(localDeal(true), std::nullopt, false)},
        {"only here, never backed up", with(localDeal(false), std::nullopt, false), std::nullopt,
         RestoreOutcome::Kept, with(localDeal(false), std::nullopt, false)},
        {"only here and deleted: nothing to upload", localDeal(false, 20000), std::nullopt,
         RestoreOutcome::Kept, with(localDeal(false, 20000), std::nullopt, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table reads as follows. A local deal the backup lacks loses its record id. If it was
        // synchronized it becomes unsynchronized, so it is uploaded again. A locally deleted deal
        // becomes synchronized instead, so nothing is sent.
        const RestoreStep step = mergeRestoredDeal(c.local, c.remote);
        EXPECT_EQ(step.outcome, c.outcome);
        EXPECT_TRUE(step.values == c.expected);
        // Merging the result with the same backup again changes nothing.
        const RestoreStep again = mergeRestoredDeal(step.values, c.remote);
        // The second pass must be a no-op. For example, the "local change" row first yields the
        // local values with id "81" and synchronized false. Merging those with record() again must
        // report Kept and return them unchanged.
        EXPECT_EQ(again.outcome, RestoreOutcome::Kept);
        EXPECT_TRUE(again.values == step.values);
    }
}

}  // namespace
