/*
 * Checks the Qt-backed measurer, and the label that draws with it, against Qt's own layout. A line
 * is a whole number of pixels tall, a width is Qt's advance rounded up, and lines break at line
 * feeds and at the box width. Word wrap keeps words whole, and sizes never shrink as characters
 * are added. The shared measurer can be replaced and restored, and a label's line limit bounds
 * what it draws. The first test pins the installed font families that every later number assumes.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <random>

#include "platform/widgets/TextMeasure.h"
#include "ui/text/LineBreakLabel.h"

namespace {

using platform::LineBreakMode;
using platform::TextFont;
using platform::TextMeasure;

const TextFont kSystem14 = TextFont::systemFontOfSize(14);
const TextFont kHelvetica15 = TextFont::fontWithName("Helvetica", 15);

// A width or height of zero leaves the box unbounded that way, as the one-line results for "" and
// ten "团" below rely on.
QSizeF measure(const QString& text, const TextFont& font = kSystem14, qreal width = 0,
               LineBreakMode mode = LineBreakMode::CharacterWrap, qreal height = 0) {
    return TextMeasure::qt().sizeWithFont(text, font, QSizeF(width, height), mode);
}

TEST(TextFonts, ResolveToTheInstalledFamilies) {
    // Helvetica resolves to a substitute family, so only the name's prefix is checked.
    EXPECT_TRUE(QFontInfo(kHelvetica15.toQFont()).family().startsWith("Nimbus Sans"));
    EXPECT_EQ(QFontInfo(kSystem14.toQFont()).family(), "Noto Sans CJK SC");
    EXPECT_EQ(kSystem14.toQFont().pixelSize(), 14);
}

TEST(QtTextMeasure, MeasuresOneLineOneLineHeightTall) {
    // A single space's height serves as the one-line height h1 for every comparison in this file.
    const qreal h1 = measure(" ").height();
    EXPECT_GT(h1, 14);
    // The line height is already whole pixels, so multiples like 2 * h1 compare exactly.
    EXPECT_EQ(h1, std::ceil(h1));
    for (const char* text : {"a", "Wi", "团购", "１２３", "www.tuan.cn", "😀", "Ég", "a\tb"}) {
        EXPECT_EQ(measure(QString::fromUtf8(text), kSystem14, 300).height(), h1) << text;
    }
    const qreal helveticaLine = measure(" ", kHelvetica15).height();
    EXPECT_EQ(measure(QString::fromUtf8("团购 Shop"), kHelvetica15).height(), helveticaLine);
}

// What is drawn is what is measured: a line is as wide as Qt lays the same text out.
TEST(QtTextMeasure, MeasuresALineAsWideAsQtDrawsIt) {
    for (const TextFont& font : {kSystem14, kHelvetica15}) {
        const QFontMetricsF metrics(font.toQFont());
        for (const char* text :
             {"AVATAR office fi", "团购券：１２３４５", "www.tuan.cn/a?b=1", "Shop 团购 1234567"}) {
            const QString s = QString::fromUtf8(text);
            // The samples hold pairs such as "AV" and "fi" whose advance Qt may adjust, so the
            // width must come from the whole string, not from summed characters.
            EXPECT_EQ(measure(s, font).width(), std::ceil(metrics.horizontalAdvance(s)))
                << font.family.toStdString() << ": " << text;
        }
    }
}

TEST(QtTextMeasure, BreaksLinesAtLineFeedsAndAtTheWidth) {
    const qreal h1 = measure(" ").height();
    EXPECT_EQ(measure(""), QSizeF(0, 0));
    EXPECT_EQ(measure("ab\ncd").height(), 2 * h1);
    // A trailing line feed opens an empty second line.
    EXPECT_EQ(measure("ab\n").height(), 2 * h1);
    EXPECT_EQ(measure("ab\r\ncd"), measure("ab\ncd"));
    // The width is that of the widest line, "cdef", not of both lines together.
    EXPECT_EQ(measure("ab\ncdef").width(), measure("cdef").width());

    const QString chinese = QString::fromUtf8("团").repeated(10);
    const qreal one = measure(QString::fromUtf8("团")).width();
    // Unbounded, ten characters stay on one line, and the width is rounded up once for all ten,
    // not per character.
    EXPECT_EQ(
        measure(chinese).width(),
        std::ceil(10 *
                  QFontMetricsF(kSystem14.toQFont()).horizontalAdvance(QString::fromUtf8("团"))));
    // Four characters fit in 4.5 characters' width: three lines of 4, 4 and 2.
    const QSizeF wrapped = measure(chinese, kSystem14, one * 4.5);
    EXPECT_EQ(wrapped.height(), 3 * h1);
    EXPECT_LE(wrapped.width(), std::ceil(one * 4.5));
    // A character wider than the box still takes a line of its own.
    EXPECT_EQ(measure("WWW", kSystem14, 1).height(), 3 * h1);
    // The box's height limits the height.
    EXPECT_EQ(measure(chinese, kSystem14, one * 4.5, LineBreakMode::CharacterWrap, 30).height(),
              30);
}

TEST(QtTextMeasure, KeepsWordsWholeInWordWrap) {
    const QString text = "hello world";
    const qreal helloWidth = measure("hello").width();
    // The box fits "hello wo". Character wrap would fill line one with it, but word wrap moves
    // "wo" down, giving "hello" and "world".
    const QSizeF wrapped =
        measure(text, kSystem14, measure("hello wo").width(), LineBreakMode::WordWrap);
    EXPECT_EQ(wrapped.height(), 2 * measure(" ").height());
    EXPECT_EQ(wrapped.width(), std::max(helloWidth, measure("world").width()));
    // Character wrap fills the first line instead.
    EXPECT_EQ(measure(text, kSystem14, measure("hello wo").width()).width(),
              measure("hello wo").width());
    // A word longer than the line breaks between characters.
    EXPECT_EQ(
        measure("abcdefgh", kSystem14, measure("abcd").width(), LineBreakMode::WordWrap).height(),
        2 * measure(" ").height());
}

// The promises the linked-text layout relies on, over generated texts and boxes.
TEST(QtTextMeasure, NeverGetsNarrowerOrShorterAsCharactersAreAdded) {
    const QStringList alphabet{"团", "a",  "W", "i", " ",  "1", "１",  "，",
                               "\n", "\t", "😀", "é", "\r", ".", "www."};
    std::mt19937 random(42);
    std::uniform_int_distribution<qsizetype> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> boxes(20, 320);
    for (int round = 0; round < 200; ++round) {
        const qreal width = boxes(random);
        QString text;
        QSizeF previous(0, 0);
        for (int n = 0; n < 60; ++n) {
            text += alphabet[pick(random)];
            // Each step remeasures the last alphabet.size() prefixes, 15 here. A 20-unit text
            // gives cuts 5 to 20, and cuts below 1 are skipped.
            for (qsizetype cut = text.size() - alphabet.size(); cut <= text.size(); ++cut) {
                if (cut < 1) continue;
                const QSizeF size = measure(text.left(cut), kSystem14, width);
                ASSERT_EQ(size, measure(text.left(cut), kSystem14, width));  // same every time
                // Growth is checked only between whole texts, once per appended piece, not across
                // cuts.
                if (cut == text.size()) {
                    ASSERT_GE(size.width(), previous.width()) << text.toStdString();
                    ASSERT_GE(size.height(), previous.height()) << text.toStdString();
                    previous = size;
                }
            }
        }
    }
}

TEST(TextMeasureShared, IsTheQtMeasurerUnlessReplaced) {
    struct Fixed : TextMeasure {
        QSizeF sizeWithFont(const QString&, const TextFont&, const QSizeF&,
                            LineBreakMode) const override {
            return {1, 2};
        }
    } fixed;
    EXPECT_EQ(&TextMeasure::shared(), &TextMeasure::qt());
    TextMeasure::setShared(&fixed);
    EXPECT_EQ(TextMeasure::shared().sizeWithFont("x", kSystem14, {}, LineBreakMode::WordWrap),
              QSizeF(1, 2));
    // Null restores the Qt measurer rather than leaving none.
    TextMeasure::setShared(nullptr);
    EXPECT_EQ(&TextMeasure::shared(), &TextMeasure::qt());
}

// Rows of the image that hold any ink.
int inkedRows(const QImage& image) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Images are filled transparent first, so any non-zero alpha is drawn ink.
            if (qAlpha(image.pixel(x, y)) != 0) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

TEST(LineBreakLabel, DrawsNoMoreLinesThanItsNumberOfLines) {
    const QString text = QString::fromUtf8("团购券").repeated(8);
    const qreal h1 = measure(" ").height();
    LineBreakLabel label;
    label.setTextFont(kSystem14);
    label.setLineBreakMode(LineBreakMode::CharacterWrap);
    label.setText(text);
    label.resize(100, int(4 * h1));

    auto render = [&](int lines) {
        // Zero means no limit here, as the fourth-band ink in the render(0) image shows.
        label.setNumberOfLines(lines);
        QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const QImage one = render(1);
    const QImage all = render(0);
    EXPECT_GT(inkedRows(one), 0);
    // With one line allowed, everything below the first h1 rows must be blank.
    EXPECT_EQ(inkedRows(one.copy(0, int(h1), one.width(), one.height() - int(h1))), 0);
    // With no limit, ink in the band from 3 * h1 to 4 * h1 shows the text runs to at least four
    // lines.
    EXPECT_GT(inkedRows(all.copy(0, int(3 * h1), all.width(), int(h1))), 0);
}

}  // namespace
