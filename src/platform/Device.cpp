/*
 * Gives the installation's identifier from the file device-id in the data folder, and makes and
 * writes a new UUID when the file is missing or does not parse. A process-wide cache remembers the
 * identifier together with the folder it came from and is used only while that folder stays the
 * same. adoptIdentifier replaces the file first and updates the cache only once the write
 * succeeds.
 */
#include "platform/Device.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QUuid>

#include "platform/base/Log.h"
#include "platform/Paths.h"
#include "platform/PrivateFile.h"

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
    // At most 64 bytes are read and trimmed, and kept only when they parse as a UUID; anything
    // else gives an empty result, which makes the caller make a new identifier.
    const QString text = QString::fromLatin1(file.read(64)).trimmed();
    return QUuid::fromString(text).isNull() ? QString() : text;
}

// The data folder can be changed (flag, tests), so the cache remembers whose it is.
CachedIdentifier& identifierCache() {
    static CachedIdentifier cached;
    return cached;
}

bool writeIdentifier(const QString& path, const QString& identifier) {
    return writePrivateFile(path, identifier.toLatin1() + '\n');
}

}  // namespace

QString Device::uniqueIdentifier() {
    CachedIdentifier& cache = identifierCache();
    const QString folder = Paths::documentsDir();
    if (cache.folder == folder && !cache.identifier.isEmpty()) return cache.identifier;

    const QString path = QDir(folder).filePath(kIdentifierFile);
    QString identifier = readIdentifier(path);
    if (identifier.isEmpty()) {
        identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!writeIdentifier(path, identifier)) {
            log("WARNING: cannot keep the device identifier in " + path.toStdString());
        }
    }
    // The only credential the service checks: the owner's alone (also one an older vidi made).
    Paths::makePrivate(path);
    // Cached even when the write failed, so this process keeps using the same identifier.
    cache = {folder, identifier};
    return identifier;
}

bool Device::adoptIdentifier(const QString& identifier) {
    const QUuid uuid = QUuid::fromString(identifier);
    if (uuid.isNull()) return false;
    // Normalised to the lower-case, brace-less form that uniqueIdentifier writes.
    const QString text = uuid.toString(QUuid::WithoutBraces);
    const QString folder = Paths::documentsDir();
    if (!writeIdentifier(QDir(folder).filePath(kIdentifierFile), text)) return false;
    identifierCache() = {folder, text};
    return true;
}

QString Device::systemVersion() {
    return QSysInfo::productVersion();
}

}  // namespace platform
