#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Writes bytes to a file readable and writable by its owner only (0600), atomically: a
// reader sees the old file or the whole new one. An existing file is replaced and made
// private too. False, with the reason in *error (when given), when it cannot be written.
bool writePrivateFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace platform
