#include "platform/widgets/TextMeasure.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRectF>
#include <QTextBoundaryFinder>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace platform {

// Equal fonts hash alike: the size is rounded as the font rounds it.
size_t qHash(const TextFont& font, size_t seed = 0) {
    return qHashMulti(seed, font.family, qRound(font.size));
}

namespace {

// The system font: one family that has Latin, digits and Chinese, so a message never
// mixes fonts and its widths do not depend on fontconfig's fallback order.
constexpr char kSystemFontFamily[] = "Noto Sans CJK SC";
// Where characters that another family lacks come from.
constexpr char kFallbackFamily[] = "Noto Sans CJK SC";

constexpr char32_t kInvisible = 0;  // a character that takes no room and is not drawn

// What is measured and drawn for a character: a tab shows as a space; other control
// characters (a carriage return, say) take no room. So does half of a surrogate pair: a
// prefix that ends inside a pair is then never wider than the text with the whole pair.
char32_t displayed(char32_t c) {
    if (c == U'\t') return U' ';
    if (QChar::isSurrogate(c)) return kInvisible;
    if (QChar::category(c) == QChar::Other_Control) return kInvisible;
    return c;
}

char32_t codePointAt(const QString& s, qsizetype i, qsizetype* units) {
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, s.at(i + 1));
    }
    *units = 1;
    return c.unicode();
}

// The family that fontconfig answers for a name ("Helvetica" gives Nimbus Sans). Qt
// substitutes a missing family only when it is the font's one family, so the name is
// resolved alone before the fallback family is put behind it.
QString resolvedFamily(const QString& family) {
    static QHash<QString, QString> resolved;
    auto it = resolved.constFind(family);
    if (it == resolved.cend()) {
        const QFont probe(family);
        it = resolved.insert(family, QFontInfo(probe).family());
    }
    return it.value();
}

// The Qt font of a TextFont: kerning and the shaping of simple scripts off and no hinting,
// so each character has one advance wherever it stands and a line is as wide as the sum
// of its characters, both when measured and when drawn.
QFont makeQFont(const TextFont& textFont) {
    QFont font;
    const QString primary = resolvedFamily(textFont.family);
    QStringList families{primary};
    if (primary != QLatin1String(kFallbackFamily)) {
        families.append(QString::fromLatin1(kFallbackFamily));
    }
    font.setFamilies(families);
    font.setPixelSize(std::max(1, qRound(textFont.size)));
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// The advance widths of one font, each character measured once.
class FontMetrics {
public:
    explicit FontMetrics(const TextFont& font)
        : font_(makeQFont(font)),
          metrics_(font_),
          lineHeight_(std::ceil(metrics_.height())),
          ascent_(metrics_.ascent()) {
        ascii_.fill(-1);
    }

    const QFont& font() const { return font_; }
    qreal lineHeight() const { return lineHeight_; }
    qreal ascent() const { return ascent_; }

    // The advance of a displayed() character.
    qreal advance(char32_t c) {
        if (c == kInvisible) return 0;
        if (c < ascii_.size()) {
            qreal& a = ascii_[c];
            if (a < 0) a = measure(c);
            return a;
        }
        auto it = others_.constFind(c);
        if (it == others_.cend()) it = others_.insert(c, measure(c));
        return it.value();
    }

private:
    qreal measure(char32_t c) const { return metrics_.horizontalAdvance(QString::fromUcs4(&c, 1)); }

    QFont font_;
    QFontMetricsF metrics_;
    qreal lineHeight_;
    qreal ascent_;
    std::array<qreal, 128> ascii_;
    QHash<char32_t, qreal> others_;
};

// Fonts in use, kept until the application object goes (fonts must not outlive it).
QHash<TextFont, std::shared_ptr<FontMetrics>>& fontCache() {
    static QHash<TextFont, std::shared_ptr<FontMetrics>> cache;
    static const bool cleanupRegistered = [] {
        qAddPostRoutine([] { fontCache().clear(); });
        return true;
    }();
    Q_UNUSED(cleanupRegistered);
    return cache;
}

FontMetrics& metricsFor(const TextFont& font) {
    auto& cache = fontCache();
    auto it = cache.find(font);
    if (it == cache.end()) it = cache.insert(font, std::make_shared<FontMetrics>(font));
    return *it.value();
}

struct Line {
    qsizetype start;  // [start, end) in UTF-16 units, without the line feed that ends it
    qsizetype end;
    qreal width;
};

// Greedy: a character goes on the current line unless the line already shows something
// and the character would pass the limit. Appending characters never changes the lines
// before the last, which is what keeps measuring monotone.
std::vector<Line> breakAnywhere(const QString& text, FontMetrics& metrics, qreal limit) {
    std::vector<Line> lines;
    qsizetype start = 0;
    qreal width = 0;
    qsizetype units = 1;
    for (qsizetype i = 0; i < text.size(); i += units) {
        const char32_t c = codePointAt(text, i, &units);
        if (c == U'\n') {
            lines.push_back({start, i, width});
            start = i + 1;
            width = 0;
            continue;
        }
        const qreal advance = metrics.advance(displayed(c));
        if (width > 0 && width + advance > limit) {
            lines.push_back({start, i, width});
            start = i;
            width = 0;
        }
        width += advance;
    }
    lines.push_back({start, text.size(), width});
    return lines;
}

bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

// Words stay whole where they can: a line ends at the last break opportunity before the
// character that passes the limit; blanks at a line's end hang past it and do not count
// in its width. A word longer than a line breaks between characters.
std::vector<Line> breakAtWords(const QString& text, FontMetrics& metrics, qreal limit) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    std::vector<Line> lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (true) {
        qreal width = 0;     // all characters of the line so far
        qreal trailing = 0;  // the blanks at its end
        qsizetype wordBreak = -1;
        qreal widthAtBreak = 0;  // the line's width before wordBreak, blanks excluded
        qsizetype units = 1;
        bool ended = false;
        for (i = start; i < text.size(); i += units) {
            const char32_t c = codePointAt(text, i, &units);
            if (c == U'\n') {
                lines.push_back({start, i, width - trailing});
                start = i + 1;
                ended = true;
                break;
            }
            if (i > start) {
                finder.setPosition(i);
                if (finder.isAtBoundary()) {
                    wordBreak = i;
                    widthAtBreak = width - trailing;
                }
            }
            const char32_t shown = displayed(c);
            const qreal advance = metrics.advance(shown);
            if (isBlank(shown)) {
                width += advance;
                trailing += advance;
                continue;
            }
            if (width - trailing > 0 && width + advance > limit) {
                if (wordBreak > start) {
                    lines.push_back({start, wordBreak, widthAtBreak});
                    start = wordBreak;
                } else {
                    lines.push_back({start, i, width - trailing});
                    start = i;
                }
                ended = true;
                break;
            }
            width += advance;
            trailing = 0;
        }
        if (!ended) {
            lines.push_back({start, text.size(), width - trailing});
            return lines;
        }
    }
}

std::vector<Line> breakLines(const QString& text, FontMetrics& metrics, qreal limit,
                             LineBreakMode mode) {
    if (text.isEmpty()) return {};
    if (!(limit > 0)) limit = std::numeric_limits<qreal>::infinity();
    return mode == LineBreakMode::WordWrap ? breakAtWords(text, metrics, limit)
                                           : breakAnywhere(text, metrics, limit);
}

// The characters of a line as they are drawn.
QString shownText(const QString& text, const Line& line) {
    QString shown;
    shown.reserve(line.end - line.start);
    qsizetype units = 1;
    for (qsizetype i = line.start; i < line.end; i += units) {
        const char32_t c = displayed(codePointAt(text, i, &units));
        if (c == kInvisible) continue;
        shown.append(QString::fromUcs4(&c, 1));
    }
    return shown;
}

class QtTextMeasure final : public TextMeasure {
public:
    QSizeF sizeWithFont(const QString& text, const TextFont& font, const QSizeF& constrainedToSize,
                        LineBreakMode lineBreakMode) const override {
        FontMetrics& metrics = metricsFor(font);
        const std::vector<Line> lines =
            breakLines(text, metrics, constrainedToSize.width(), lineBreakMode);
        qreal widest = 0;
        for (const Line& line : lines) widest = std::max(widest, line.width);
        qreal height = metrics.lineHeight() * qreal(lines.size());
        if (constrainedToSize.height() > 0) height = std::min(height, constrainedToSize.height());
        return {std::ceil(widest), height};
    }
};

const TextMeasure*& installed() {
    static const TextMeasure* measure = nullptr;
    return measure;
}

}  // namespace

TextFont TextFont::systemFontOfSize(qreal size) {
    return {QString::fromLatin1(kSystemFontFamily), size};
}

TextFont TextFont::fontWithName(const QString& family, qreal size) {
    return {family, size};
}

QFont TextFont::toQFont() const {
    return metricsFor(*this).font();
}

const TextMeasure& TextMeasure::qt() {
    static const QtTextMeasure measure;
    return measure;
}

const TextMeasure& TextMeasure::shared() {
    const TextMeasure* measure = installed();
    return measure ? *measure : qt();
}

void TextMeasure::setShared(const TextMeasure* measure) {
    installed() = measure;
}

void TextMeasure::drawText(QPainter& painter, const QRectF& rect, const QString& text,
                           const TextFont& font, LineBreakMode lineBreakMode, int numberOfLines) {
    FontMetrics& metrics = metricsFor(font);
    const std::vector<Line> lines = breakLines(text, metrics, rect.width(), lineBreakMode);
    painter.save();
    painter.setFont(metrics.font());
    qreal top = rect.top();
    int drawn = 0;
    for (const Line& line : lines) {
        if (numberOfLines > 0 && drawn == numberOfLines) break;
        painter.drawText(QPointF(rect.left(), top + metrics.ascent()), shownText(text, line));
        top += metrics.lineHeight();
        ++drawn;
    }
    painter.restore();
}

}  // namespace platform
