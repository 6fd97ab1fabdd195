#pragma once

#include <QString>

namespace platform {

// The device the program runs on.
class Device {
public:
    Device() = delete;

    // A stable identifier of this installation: a UUID (lower-case, without braces) made on
    // first use and kept in the file "device-id" of the data folder (Paths::documentsDir),
    // so that it stays the same from one start to the next. A missing or unreadable file
    // gets a new identifier; when the file cannot be written, the new identifier still
    // serves this process.
    static QString uniqueIdentifier();

    // Makes identifier (a UUID) this installation's identifier from now on, as a restore
    // does: written to "device-id" (owner-only) first, used once written. False, with
    // nothing changed, when it is not a UUID or the file cannot be written.
    static bool adoptIdentifier(const QString& identifier);

    // The operating system's version text (e.g. "12" on Debian 12).
    static QString systemVersion();
};

}  // namespace platform
