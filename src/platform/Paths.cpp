#include "platform/Paths.h"

#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QString kResourcesSetting = QStringLiteral("VIDI_RESOURCES");
const QString kDataDirSetting = QStringLiteral("VIDI_DATA_DIR");

// The executable's folder, also before a QCoreApplication exists.
QString executableDir() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

}  // namespace

QString Paths::resourcesDir() {
    const QString configured = Settings::value(kResourcesSetting);
    if (!configured.isEmpty()) return configured;
    return defaultResourcesDir(executableDir());
}

QString Paths::defaultResourcesDir(const QString& executableDir) {
    // The build passes the installed layout in: the data folder relative to the programs'
    // folder, and its absolute path under the install prefix.
    const QDir exeDir(executableDir);
    const QStringList candidates = {
        exeDir.filePath(QStringLiteral("resources")),
        QDir::cleanPath(exeDir.filePath(QStringLiteral(VIDI_RESOURCES_FROM_BINDIR))),
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isDir()) return candidate;
    }
    return QStringLiteral(VIDI_INSTALLED_RESOURCES);
}

void Paths::setResourcesDir(const QString& dir) { Settings::set(kResourcesSetting, dir); }

QString Paths::documentsDir() {
    const QString dir = Settings::value(
        kDataDirSetting,
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
            QStringLiteral("/vidi"));
    if (!QFileInfo::exists(dir) && QDir().mkpath(dir)) {
        // mkpath honours the umask; the data folder holds the device id, a credential.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
    }
    return dir;
}

bool Paths::makePrivate(const QString& file) {
    return QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool Paths::createPrivateFile(const QString& file) {
    // O_EXCL: never truncates or re-permissions a file someone else just made.
    const int fd = ::open(QFile::encodeName(file).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST;
    const bool made = ::fchmod(fd, 0600) == 0;  // the umask may have taken bits away; not added
    ::close(fd);
    return made;
}

void Paths::setDocumentsDir(const QString& dir) { Settings::set(kDataDirSetting, dir); }

QString Paths::dataDirProblem(const std::optional<QString>& flagValue) {
    if (flagValue) {
        return flagValue->isEmpty() ? QStringLiteral("--data-dir needs a folder name, not an "
                                                     "empty text")
                                    : QString();
    }
    if (qEnvironmentVariableIsSet("VIDI_DATA_DIR") &&
        qEnvironmentVariableIsEmpty("VIDI_DATA_DIR")) {
        return QStringLiteral("VIDI_DATA_DIR is set but empty; unset it for the default data "
                              "folder");
    }
    return QString();
}

QString Paths::pathForResource(const QString& fileName) {
    const QString path = QDir(resourcesDir()).filePath(fileName);
    return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace platform
