#include "platform/Device.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSysInfo>
#include <QUuid>

#include "platform/Log.h"
#include "platform/Paths.h"

namespace platform {

namespace {

const QString kIdentifierFile = QStringLiteral("device-id");

struct CachedIdentifier {
    QString folder;
    QString identifier;
};

QString readIdentifier(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromLatin1(file.read(64)).trimmed();
    return QUuid::fromString(text).isNull() ? QString() : text;
}

}  // namespace

QString Device::uniqueIdentifier() {
    // The data folder can be changed (flag, tests), so the cache remembers whose it is.
    static CachedIdentifier cache;
    const QString folder = Paths::documentsDir();
    if (cache.folder == folder && !cache.identifier.isEmpty()) return cache.identifier;

    const QString path = QDir(folder).filePath(kIdentifierFile);
    QString identifier = readIdentifier(path);
    if (identifier.isEmpty()) {
        identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
            file.write(identifier.toLatin1() + '\n') < 0 ||
            !file.commit()) {
            log("WARNING: cannot keep the device identifier in " + path.toStdString());
        }
    }
    // The only credential the service checks: the owner's alone (also one an older vidi made).
    Paths::makePrivate(path);
    cache = {folder, identifier};
    return identifier;
}

QString Device::systemVersion() {
    return QSysInfo::productVersion();
}

}  // namespace platform
