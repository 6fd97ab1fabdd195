#include "platform/Paths.h"

#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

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
    QDir().mkpath(dir);
    return dir;
}

void Paths::setDocumentsDir(const QString& dir) { Settings::set(kDataDirSetting, dir); }

QString Paths::pathForResource(const QString& fileName) {
    const QString path = QDir(resourcesDir()).filePath(fileName);
    return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace platform
