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

    // The operating system's version text (e.g. "12" on Debian 12).
    static QString systemVersion();
};

}  // namespace platform
