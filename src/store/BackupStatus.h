#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Where this device's backup stands, for the backup screen and "vidi-cli backup".
struct BackupStatus {
    int backedUp = 0;  // listed deals the service holds as they are (synchronised)
    int waiting = 0;   // listed deals with a change the service has not acknowledged
    int refused = 0;   // listed deals whose last upload the service refused
    std::optional<qint64> lastBackup;  // when the service last acknowledged a backup
    QString service;                   // the service base address

    // The status now; deleted deals are not counted.
    static BackupStatus current();

    // Notes that the service acknowledged a backup at when (seconds since 1970): kept in the
    // file "last-backup" of the data folder, owner-only. A failed write is logged only.
    static void noteSuccessfulBackup(qint64 when);
};
