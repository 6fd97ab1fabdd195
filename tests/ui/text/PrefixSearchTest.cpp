// The linked-text view finds its break points by bisection over prefix lengths. The rules
// it follows are stated as scans of every prefix from the longest down; these tests hold
// the view's answers against literal scans on generated texts, with fixed widths and
// with the Qt fonts.
#include <gtest/gtest.h>

#include <QStringList>

#include <random>

#include "FakeTextMeasure.h"
#include "ui/text/DSURLView.h"

namespace {

// Whether a text may be cut before m (never between the halves of a surrogate pair).
bool isCutPoint(const QString& s, qsizetype m) {
    return !(m > 0 && m < s.size() && s[m - 1].isHighSurrogate() && s[m].isLowSurrogate());
}

qsizetype scanLastLineStart(const DSURLView& view, const QString& s) {
    const qreal height = view.sizeForString(s).height();
    const qreal h1 = view.getHeightWithFontSize(14);
    if (int(height / h1) < 2) return 0;
    for (qsizetype m = s.size(); m >= 1; --m) {
        if (!isCutPoint(s, m)) continue;
        if (view.sizeForString(s.left(m)).height() < height) return m;
    }
    return 0;
}

struct Split {
    QStringList pieces;
    bool needNewLine;
};

Split scanSplit(const DSURLView& view, qreal room, const QString& s, bool needNewLine) {
    const qreal h1 = view.getHeightWithFontSize(14);
    for (qsizetype m = s.size(); m >= 1; --m) {
        if (!isCutPoint(s, m)) continue;
        const QSizeF prefix = view.sizeForString(s.left(m));
        if (m == s.size() && prefix.width() <= room && prefix.height() == h1) return {{s}, false};
        if (prefix.width() < room && prefix.height() == h1)
            return {{s.left(m), s.mid(m)}, needNewLine};
    }
    if (s.isEmpty()) return {{}, needNewLine};
    return {{s}, true};  // not even the first character fits
}

QString generated(std::mt19937& random, const QStringList& alphabet, int maxLength) {
    std::uniform_int_distribution<int> length(0, maxLength);
    std::uniform_int_distribution<qsizetype> pick(0, alphabet.size() - 1);
    QString s;
    for (int n = length(random); n > 0; --n) s += alphabet[pick(random)];
    return s;
}

void expectSameAnswers(DSURLView& view, const QStringList& alphabet, int rounds, int maxLength) {
    std::mt19937 random(1105);
    std::uniform_int_distribution<int> widths(0, 3);
    const int frameWidths[] = {48, 120, 232, 300};
    for (int round = 0; round < rounds; ++round) {
        const QString s = generated(random, alphabet, maxLength);
        const int frameWidth = frameWidths[widths(random)];
        view.setFrameWidth(frameWidth);
        ASSERT_EQ(view.findStartIndexOfLastLineText(s), scanLastLineStart(view, s))
            << "width " << frameWidth << " \"" << s.toStdString() << '"';

        std::uniform_int_distribution<int> rooms(0, frameWidth);
        const qreal room = rooms(random);
        const bool before = view.needNewLine();
        const Split expected = scanSplit(view, room, s, before);
        const QStringList pieces = view.splitStringBylimitWidth(room, s);
        ASSERT_EQ(pieces, expected.pieces)
            << "room " << room << " width " << frameWidth << " \"" << s.toStdString() << '"';
        ASSERT_EQ(view.needNewLine(), expected.needNewLine) << '"' << s.toStdString() << '"';
    }
}

TEST(PrefixSearch, GivesTheScanAnswersWithFixedWidths) {
    FakeTextMeasure measure;
    measure.widths.insert(u'i', 5);
    measure.widths.insert(u'W', 23);
    measure.widths.insert(u' ', 4);
    measure.widths.insert(u'.', 0);
    DSURLView view;
    view.setTextMeasure(&measure);
    expectSameAnswers(view, {"a", "i", "W", " ", ".", "\n", "ab", "iii"}, 3000, 80);
}

TEST(PrefixSearch, GivesTheScanAnswersWithQtFonts) {
    DSURLView view;
    expectSameAnswers(
        view, {"团", "购", "a", "W", "i", "1", "１", " ", "，", "\n", "\t", "😀", "é", "www.", "\r"},
        600, 70);
}

}  // namespace
