#include "platform/PrivateFile.h"

#include <QSaveFile>

namespace platform {

bool writePrivateFile(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    // The permissions go on the temporary file before a byte is written, so the content is
    // never readable by others, not even for a moment.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                         file.write(bytes) == bytes.size() && file.commit();
    if (!written && error) *error = file.errorString();
    return written;
}

}  // namespace platform
