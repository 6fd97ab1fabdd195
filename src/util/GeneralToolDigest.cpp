/*
 * Computes MD5 digests as 32 lower-case hex characters, either from a text's UTF-8 bytes up to any
 * NUL or from raw bytes.
 */
#include <QCryptographicHash>

#include "util/GeneralTool.h"

QString GeneralTool::md5encode(const QString& text) {
    QByteArray bytes = text.toUtf8();
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);
    return md5encodeString(bytes.constData(), bytes.size());
}

QString GeneralTool::md5encodeString(const char* bytes, qsizetype len) {
    // A negative length hashes an empty input.
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(bytes, len < 0 ? 0 : len), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex());  // toHex writes lower case
}
