/*
 * Normalises recovery codes: digitsOf drops blanks and dashes and lower-cases the hexadecimal
 * digits, parse requires exactly 32 of them and writes the dashed device form, and grouped splits
 * them into blocks of four for display.
 */
#include "service/RecoveryCode.h"

#include <QStringList>

namespace {

constexpr int kDigits = 32;

bool isHexDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The id's digits, lower-case, without separators; empty when it has other characters.
QString digitsOf(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c.isSpace() || c == u'-') continue;
        if (!isHexDigit(c)) return {};
        digits += c.toLower();
    }
    return digits;
}

}  // namespace

std::optional<QString> RecoveryCode::parse(const QString& text) {
    // A bound of four characters per digit, 128 in all, leaves room for separators while very long
    // pasted text is refused before it is scanned.
    if (text.size() > 4 * kDigits) return std::nullopt;
    const QString digits = digitsOf(text);
    if (digits.size() != kDigits) return std::nullopt;
    // The form the device keeps: 8-4-4-4-12.
    return digits.left(8) + u'-' + digits.mid(8, 4) + u'-' + digits.mid(12, 4) + u'-' +
           digits.mid(16, 4) + u'-' + digits.mid(20);
}

QString RecoveryCode::grouped(const QString& deviceId) {
    const QString digits = digitsOf(deviceId).toUpper();
    QStringList groups;
    for (int i = 0; i < digits.size(); i += 4) groups << digits.mid(i, 4);
    return groups.join(u' ');
}
