#include "text/LinkSplitter.h"

#include <QChar>

namespace {

constexpr qsizetype kLinkDigits = 7;  // a digit run this long or longer is a link

// The code point at i, with its length in UTF-16 units. A surrogate pair is one code point,
// so a digit outside the basic plane is recognised and a pair is never cut in two.
char32_t codePointAt(const QString& s, qsizetype i, qsizetype* units) {
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, s.at(i + 1));
    }
    *units = 1;
    return c.unicode();
}

// The first position at or after from whose character is (isDigit true) or is not
// (isDigit false) a decimal digit; -1 when there is none.
qsizetype findDigitBoundary(const QString& s, qsizetype from, bool isDigit) {
    qsizetype units = 1;
    for (qsizetype i = from; i < s.size(); i += units) {
        if (QChar::isDigit(codePointAt(s, i, &units)) == isDigit) return i;
    }
    return -1;
}

// Appends a plain piece as splitArrayByNumber leaves it: its digit-run cutting when that
// has more than one segment, else the piece itself (a text without a digit cuts into itself
// alone, so that one-entry list is not built).
void appendPlain(QList<DSStyleString>& segments, QString piece) {
    if (findDigitBoundary(piece, 0, true) >= 0) {
        QList<DSStyleString> cut = LinkSplitter::splitStringByNumber(piece);
        if (cut.size() > 1) {
            segments.append(std::move(cut));
            return;
        }
    }
    segments.append({std::move(piece), false});
}

}  // namespace

QList<DSStyleString> LinkSplitter::splitStringByUrl(const QString& text) {
    QList<DSStyleString> segments;
    qsizetype i = 0;
    // The first "www." and the first "http://" at or after i. Each is looked for again only
    // once the scan has passed it, so a text with many links of one kind and none (or one far
    // away) of the other is read once, not once per link.
    qsizetype www = text.indexOf(u"www.", 0, Qt::CaseInsensitive);
    qsizetype http = text.indexOf(u"http://", 0, Qt::CaseInsensitive);
    while (i < text.size()) {
        if (www >= 0 && www < i) www = text.indexOf(u"www.", i, Qt::CaseInsensitive);
        if (www < 0) {
            appendPlain(segments, text.mid(i));
            break;
        }
        if (http >= 0 && http < i) http = text.indexOf(u"http://", i, Qt::CaseInsensitive);
        const qsizetype start = http >= 0 ? http : www;
        if (start > i) appendPlain(segments, text.mid(i, start - i));
        const qsizetype space = text.indexOf(u' ', start);
        if (space < 0) {
            segments.append({text.mid(start), true});
            break;
        }
        segments.append({text.mid(start, space - start), true});
        i = space;
    }
    // Each plain piece was cut by digits as it was appended: the list splitArrayByNumber
    // would give, built once.
    return segments;
}

QList<DSStyleString> LinkSplitter::splitArrayByNumber(const QList<DSStyleString>& segments) {
    QList<DSStyleString> result;
    result.reserve(segments.size());
    for (const DSStyleString& segment : segments) {
        if (segment.isUrl()) {
            result.append(segment);
        } else {
            appendPlain(result, segment.string());
        }
    }
    return result;
}

QList<DSStyleString> LinkSplitter::splitStringByNumber(const QString& string) {
    QList<DSStyleString> segments;
    qsizetype i = 0;
    while (i < string.size()) {
        const qsizetype digit = findDigitBoundary(string, i, true);
        if (digit < 0) {
            segments.append({string.mid(i), false});
            break;
        }
        if (digit > i) segments.append({string.mid(i, digit - i), false});
        qsizetype end = findDigitBoundary(string, digit, false);
        if (end < 0) end = string.size();
        const qsizetype length = end - digit;
        segments.append({string.mid(digit, length), length >= kLinkDigits});
        i = end;
    }
    return segments;
}

bool LinkSplitter::containsDigit(const QString& text) {
    return findDigitBoundary(text, 0, true) >= 0;
}
