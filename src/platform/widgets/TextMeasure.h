#pragma once

#include <QSizeF>
#include <QString>

class QFont;
class QPainter;
class QRectF;

namespace platform {

// How a text wider than its box is broken into lines. The values are the platform's.
enum class LineBreakMode {
    WordWrap = 0,       // at word boundaries; a word longer than a line breaks anywhere
    CharacterWrap = 1,  // between any two characters
};

// A font: a family and a size in points. A point is one pixel of the application window;
// sizes are rounded to whole points.
struct TextFont {
    QString family;
    qreal size = 0;

    // The system font of the given size: the one family that every screen uses for its
    // running text. It covers Latin and Chinese alike.
    static TextFont systemFontOfSize(qreal size);

    // The font with the given family name, as fontconfig resolves it ("Helvetica" is its
    // metric twin, Nimbus Sans). Characters the family lacks (Chinese) come from the
    // system font's family.
    static TextFont fontWithName(const QString& family, qreal size);

    // The Qt font that draws what the measurer measures: kerning and shaping of simple
    // scripts off, no hinting, so a line is exactly as wide as the sum of its characters.
    QFont toQFont() const;

    friend bool operator==(const TextFont&, const TextFont&) = default;
};

// The one way the program measures text. Needs a QGuiApplication (fonts) for the Qt
// measurer; an implementation with fixed widths can stand in for it in tests.
//
// Every implementation keeps these promises, on which the linked-text layout relies:
// - the same text in the same font and box always measures the same;
// - a non-empty text that fits on one line measures exactly one line height tall;
// - in character wrap, appending characters never makes a text narrower or shorter.
// Sizes are whole points (rounded up).
class TextMeasure {
public:
    virtual ~TextMeasure() = default;

    // The size of text drawn in font and wrapped at constrainedToSize's width: the width
    // of its widest line and the height of all its lines, the height being at most
    // constrainedToSize's height. A line feed starts a new line. A width or height of 0
    // or less sets no limit. The empty text measures (0, 0).
    virtual QSizeF sizeWithFont(const QString& text, const TextFont& font,
                                const QSizeF& constrainedToSize,
                                LineBreakMode lineBreakMode) const = 0;

    // The measurer the program uses: the Qt measurer unless a test installed another.
    static const TextMeasure& shared();

    // Installs the measurer that shared() answers (not owned; the caller keeps it alive
    // while installed); nullptr restores the Qt measurer.
    static void setShared(const TextMeasure* measure);

    // The Qt measurer itself.
    static const TextMeasure& qt();

    // Draws text in rect's top-left corner, broken into lines exactly as the Qt measurer
    // breaks it at rect's width, at most numberOfLines lines (0: no limit). Lines below
    // rect are left to the painter's clipping.
    static void drawText(QPainter& painter, const QRectF& rect, const QString& text,
                         const TextFont& font, LineBreakMode lineBreakMode, int numberOfLines);
};

}  // namespace platform
