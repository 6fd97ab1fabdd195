/*
 * Counts the listed deals by backup state and reports them with the current service address and
 * the time of the last successful backup. That time is kept as a decimal number in a small file in
 * the data folder; noteSuccessfulBackup writes it and current reads it back.
 */
#include "store/BackupStatus.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "platform/base/Log.h"
#include "platform/Paths.h"
#include "service/AddressRequestGenerater.h"
#include "store/FetchRequest.h"
#include "store/SingletonMOContext.h"
#include "store/StoreSchema.h"
#include "store/TuanData.h"

namespace {

QString lastBackupPath() {
    return QDir(platform::Paths::documentsDir()).filePath(QStringLiteral("last-backup"));
}

std::optional<qint64> readLastBackup() {
    QFile file(lastBackupPath());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    bool ok = false;
    // At most 32 bytes are read; unreadable or non-numeric content gives no time rather than zero.
    const qint64 when = file.read(32).trimmed().toLongLong(&ok);
    return ok ? std::optional(when) : std::nullopt;
}

}  // namespace

BackupStatus BackupStatus::current() {
    // Every deal but the deleted ones, read without the list's sweep of expired deals: the
    // status only looks.
    const FetchRequest listed = {
        QStringLiteral("%1 IS NOT ?").arg(store::kColumnTuanState),
        {TuanData::kStateDeleted},
        store::kColumnId,
        0,
        [](const TuanData& deal) { return deal.tuanState() != TuanData::kStateDeleted; },
        {}};
    BackupStatus status;
    for (const TuanData* deal :
         SingletonMOContext::singletonManager().executeFetchRequest(listed)) {
        // synchronized is optional, so only an explicit true counts as backed up; of the rest,
        // refused deals are counted as refused and the others as waiting.
        if (deal->synchronized() == true) {
            ++status.backedUp;
        } else if (deal->refused()) {
            ++status.refused;
        } else {
            ++status.waiting;
        }
    }
    status.lastBackup = readLastBackup();
    status.service = AddressRequestGenerater::hostAddress();
    return status;
}

void BackupStatus::noteSuccessfulBackup(qint64 when) {
    // QSaveFile replaces the old file only on commit, so a failed write leaves the previous time
    // readable; the failure is only logged.
    QSaveFile file(lastBackupPath());
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(QByteArray::number(when) + '\n') < 0 || !file.commit()) {
        platform::log("WARNING: cannot note the time of the last backup in " +
                      lastBackupPath().toStdString());
    }
}
