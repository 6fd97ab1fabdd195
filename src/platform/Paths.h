#pragma once

#include <QString>

#include <optional>

namespace platform {

// The program's two folders.
// - Resources (keyword files, images, layouts): set by --resources DIR, else the
//   environment variable VIDI_RESOURCES, else found from the executable's folder
//   (see defaultResourcesDir).
// - Documents (the data folder: store file, counters, device id): set by --data-dir DIR,
//   else VIDI_DATA_DIR, else the per-user application data folder.
// Never the working directory.
class Paths {
public:
    Paths() = delete;

    static QString resourcesDir();
    static void setResourcesDir(const QString& dir);  // empty clears the override

    // The resources folder of a program in `executableDir` when none is set: "resources"
    // beside it (the build folder), else the installed data folder relative to it (an
    // installed or unpacked tree, wherever it was moved), else the installed data folder
    // under the install prefix built in. The first of them that is a folder; the last
    // when none is.
    static QString defaultResourcesDir(const QString& executableDir);

    // The data folder; created on first use when missing, then readable by its owner only
    // (0700, whatever the umask). A folder that exists already keeps its permissions.
    static QString documentsDir();
    static void setDocumentsDir(const QString& dir);  // empty clears the override

    // Why the data folder setting is unusable, empty when it is fine: an empty flag value
    // (flagValue, null when the flag is not given), or an empty VIDI_DATA_DIR without a flag.
    static QString dataDirProblem(const std::optional<QString>& flagValue);

    // Makes a file readable and writable by its owner only (0600). False when it cannot.
    static bool makePrivate(const QString& file);

    // Creates an empty file that is 0600 from its first moment, whatever the umask; does
    // nothing to a file that exists. False when it cannot be created.
    static bool createPrivateFile(const QString& file);

    // Full path of a bundled resource by its file name (with extension), or an empty
    // string when the resources folder holds no such file.
    static QString pathForResource(const QString& fileName);
};

}  // namespace platform
