#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

QString& resourcesOverride() {
    static QString dir;
    return dir;
}

QString& documentsOverride() {
    static QString dir;
    return dir;
}

// The executable's folder, also before a QCoreApplication exists.
QString executableDir() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

}  // namespace

QString Paths::resourcesDir() {
    if (!resourcesOverride().isEmpty()) return resourcesOverride();
    const QString fromEnv = qEnvironmentVariable("VIDI_RESOURCES");
    if (!fromEnv.isEmpty()) return fromEnv;
    const QDir exeDir(executableDir());
    const QString beside = exeDir.filePath(QStringLiteral("resources"));
    if (QFileInfo(beside).isDir()) return beside;
    return QDir::cleanPath(exeDir.filePath(QStringLiteral("../share/vidi/resources")));
}

void Paths::setResourcesDir(const QString& dir) { resourcesOverride() = dir; }

QString Paths::documentsDir() {
    QString dir = documentsOverride();
    if (dir.isEmpty()) dir = qEnvironmentVariable("VIDI_DATA_DIR");
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
              QStringLiteral("/vidi");
    }
    QDir().mkpath(dir);
    return dir;
}

void Paths::setDocumentsDir(const QString& dir) { documentsOverride() = dir; }

QString Paths::pathForResource(const QString& fileName) {
    const QString path = QDir(resourcesDir()).filePath(fileName);
    return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace platform
