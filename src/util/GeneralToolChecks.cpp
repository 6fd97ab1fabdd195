#include <QSet>

#include <algorithm>
#include <climits>

#include "platform/Settings.h"
#include "util/GeneralTool.h"

namespace {

// The key of the check value when the setting is not given.
constexpr char kDefaultCrcKey[] = "Vq7nT2xLm9";

// The two-digit region codes that an identity number may start with.
const QSet<QString>& regionCodes() {
    static const QSet<QString> codes{"11", "12", "13", "14", "15", "21", "22", "23", "31",
                                     "32", "33", "34", "35", "36", "37", "41", "42", "43",
                                     "44", "45", "46", "50", "51", "52", "53", "54", "61",
                                     "62", "63", "64", "65", "71", "81", "82", "91"};
    return codes;
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool allDigits(QStringView text) {
    return std::all_of(text.begin(), text.end(), isAsciiDigit);
}

bool isRealDay(int month, int day, bool leapYear) {
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return false;
    const int days = (month == 2 && leapYear) ? 29 : kDaysInMonth[month - 1];
    return day <= days;
}

// ISO 7064 MOD 11-2 over the first 17 digits: digit k weighs 2^(18-k) mod 11.
int checkValue(QStringView body) {
    int sum = 0;
    int weight = 1;  // 2^0 for the digit after the last one; doubled going left
    for (qsizetype k = body.size() - 1; k >= 0; --k) {
        weight = (weight * 2) % 11;
        sum += (body[k].unicode() - u'0') * weight;
    }
    return (12 - sum % 11) % 11;
}

}  // namespace

int GeneralTool::intValue(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i) {
        value = std::min<qint64>(value * 10 + (text[i].unicode() - u'0'), qint64(INT_MAX) + 1);
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

bool GeneralTool::verifyIdNumber(const QString& number_) {
    const QStringView id(number_);
    if (id.size() != 15 && id.size() != 18) return false;
    const bool longForm = id.size() == 18;
    // Digits are required of the long form only: its check character covers all of them.
    // The short form has none, and only its date fields are read.
    if (longForm && !allDigits(id.first(17))) return false;
    if (!regionCodes().contains(id.first(2).toString())) return false;

    // On the long form's digits intValue() reads plainly the number they write.
    const int year = intValue(id.sliced(6, longForm ? 4 : 2));
    const qsizetype monthAt = longForm ? 10 : 8;
    const int month = intValue(id.sliced(monthAt, 2));
    const int day = intValue(id.sliced(monthAt + 2, 2));
    const bool leapYear =
        longForm ? (year % 400 == 0 || (year % 4 == 0 && year % 100 != 0)) : year % 4 == 0;
    if (!isRealDay(month, day, leapYear)) return false;
    if (!longForm) return true;

    const QChar last = id[17];
    int given = 0;
    if (last == u'x' || last == u'X') {
        given = 10;
    } else if (isAsciiDigit(last)) {
        given = last.unicode() - u'0';
    } else {
        return false;
    }
    return given == checkValue(id.first(17));
}

bool GeneralTool::varifyPhoneNo(const QString& number_) {
    if (number_.isNull()) return false;
    QString digits = number_;
    digits.remove(u'+');
    digits.remove(u'-');
    if (digits.size() < 11) return false;
    return digits.at(digits.size() - 11) == u'1';
}

QString GeneralTool::getCrcValue(const QString& text) {
    QByteArray bytes = text.toUtf8();
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);

    const QByteArray key = platform::Settings::value(QString::fromLatin1(kCrcKeySetting),
                                                     QString::fromLatin1(kDefaultCrcKey))
                               .toUtf8();
    const QString keyDigest = md5encodeString(key.constData(), key.size());
    // Combining a byte with each of the 32 digest characters in turn is one exclusive or
    // with their combination.
    char mask = 0;
    for (QChar c : keyDigest) mask = char(mask ^ char(c.unicode()));
    for (char& byte : bytes) byte = char(byte ^ mask);
    return md5encodeString(bytes.constData(), bytes.size());
}

QString GeneralTool::decodeXMLString(const QString& text) {
    QString decoded = text;
    decoded.replace(QLatin1String("&lt;"), QLatin1String("<"));
    decoded.replace(QLatin1String("&gt;"), QLatin1String(">"));
    decoded.replace(QLatin1String("&quot;"), QLatin1String("\""));
    decoded.replace(QLatin1String("&apos;"), QLatin1String("'"));
    decoded.replace(QLatin1String("&amp;"), QLatin1String("&"));  // last: never decoded twice
    return decoded;
}
