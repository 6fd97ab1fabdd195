/*
 * Tests DSURLView, which lays plain and link segments out as a flow of labels across a set width.
 * A segment that does not fit the rest of a line either moves whole to the next line or is split:
 * a first piece fills the line and a remainder starts the next. The LinkedTextLayout fixture
 * measures with fixed character widths, so every frame can be worked out by hand. The last two
 * tests use real fonts, checking random messages against general rules and three edge cases with
 * measured widths. Link pieces light up together on press and report their whole link on release.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <random>

#include "FakeTextMeasure.h"
#include "text/LinkSplitter.h"
#include "ui/text/DSURLLabel.h"
#include "ui/text/DSURLView.h"
#include "ui/text/DSURLViewDelegate.h"
#include "ui/text/LineBreakLabel.h"

namespace {

using platform::LineBreakMode;

// What a placed label shows and where.
struct Placed {
    bool link;
    QRect frame;
    QString text;
    // From the expectations, 1 marks the first piece of a split segment and 0 marks every other
    // label.
    int numberOfLines;
    // A defaulted comparison of all four fields, so a whole layout can be checked in one
    // expectation.
    friend bool operator==(const Placed&, const Placed&) = default;
};

// Lets gtest print a Placed in failure messages as kind, frame, line count and text.
std::ostream& operator<<(std::ostream& out, const Placed& p) {
    return out << (p.link ? "link" : "plain") << " (" << p.frame.x() << ", " << p.frame.y() << ", "
               << p.frame.width() << ", " << p.frame.height() << ") lines " << p.numberOfLines
               << " \"" << p.text.toStdString() << '"';
}

// A link label wraps its text label, which is reached through urlLabel(); a plain label is the
// text label itself.
const LineBreakLabel* textLabelOf(const QWidget* view) {
    if (const auto* link = qobject_cast<const DSURLLabel*>(view)) return link->urlLabel();
    return qobject_cast<const LineBreakLabel*>(view);
}

// Returns one entry per subview, in the view's subview order.
std::vector<Placed> placed(const DSURLView& view) {
    std::vector<Placed> result;
    for (const QWidget* w : view.subviews()) {
        const LineBreakLabel* label = textLabelOf(w);
        result.push_back({qobject_cast<const DSURLLabel*>(w) != nullptr, w->geometry(),
                          label->text(), label->numberOfLines()});
    }
    return result;
}

// A DSStyleString is built from its text and whether it is a link.
DSStyleString plain(const QString& s) {
    return {s, false};
}
DSStyleString link(const QString& s) {
    return {s, true};
}

class ClickRecorder : public DSURLViewDelegate {
public:
    void urlWasClicked(DSURLView* view, const QString& urlString) override {
        clicks.append({view, urlString});
    }
    QList<std::pair<DSURLView*, QString>> clicks;
};

// A phone-sized window holding one linked-text view measured with fixed widths: every
// character 10 wide except "i" and the space (5), lines 18 tall.
class LinkedTextLayout : public testing::Test {
protected:
    // The origin (10, 20) and width 300 set here must survive layout; only the height is set by
    // it.
    void SetUp() override {
        measure.widths.insert(u'i', 5);
        measure.widths.insert(u' ', 5);
        window.resize(320, 480);
        view = new DSURLView(&window);
        view->setTextMeasure(&measure);
        view->setDelegate(&recorder);
        view->setFrameOriginX(10);
        view->setFrameOriginY(20);
        view->setFrameWidth(300);
    }

    void showWindow() {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Presses and releases the left button over the middle of a view's child, through the
    // window as a user's click arrives.
    void pressOn(const QWidget* child) {
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {},
                          child->mapTo(&window, child->rect().center()));
    }
    void releaseOn(const QWidget* child) {
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {},
                            child->mapTo(&window, child->rect().center()));
    }

    // Use this only for link pieces, since the cast fails for a plain label.
    static QColor colourOf(const QWidget* piece) {
        return qobject_cast<const DSURLLabel*>(piece)->urlLabel()->textColor();
    }

    FakeTextMeasure measure;
    ClickRecorder recorder;
    QWidget window;
    DSURLView* view = nullptr;
};

TEST_F(LinkedTextLayout, PlacesTheWorkedExample) {
    const QString p1 = "abcd";                  // 40 wide
    const QString l1 = "www.abcdefghjklmnopq";  // 200 wide
    const QString p2(35, u'i');                 // 175 wide; 11 characters are 55
    view->layoutURLViewWithElements({plain(p1), link(l1), plain(p2)});

    // "abcd" ends at 40 and the link ends at 240, leaving 60. The plain 175 does not fit, so it
    // splits at the longest prefix narrower than 60: 11 i's (55, since 12 would be exactly 60).
    // That piece is widened to fill the line and marked as one line, while the other 24 i's (120)
    // start the next line at y 18, making the view 36 tall.
    const std::vector<Placed> expected{
        {false, QRect(0, 0, 40, 18), p1, 0},
        {true, QRect(40, 0, 200, 18), l1, 0},
        {false, QRect(240, 0, 60, 18), p2.left(11), 1},
        {false, QRect(0, 18, 120, 18), p2.mid(11), 0},
    };
    EXPECT_EQ(placed(*view), expected);
    // Layout sets the height but keeps the origin and width given in SetUp.
    EXPECT_EQ(view->geometry(), QRect(10, 20, 300, 36));
}

TEST_F(LinkedTextLayout, GivesLabelsTheirTextAttributes) {
    view->layoutURLViewWithElements({plain("ab"), link("www.a.cn")});
    ASSERT_EQ(view->subviews().size(), 2);
    const auto* link = qobject_cast<const DSURLLabel*>(view->subviews()[1]);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->urlString(), "www.a.cn");
    EXPECT_EQ(link->delegate(), view);
    EXPECT_EQ(link->urlLabel()->geometry(), QRect(QPoint(0, 0), link->size()));
    for (const QWidget* w : view->subviews()) {
        const LineBreakLabel* label = textLabelOf(w);
        EXPECT_EQ(label->textFont(), platform::TextFont::systemFontOfSize(14));
        EXPECT_EQ(label->font(), platform::TextFont::systemFontOfSize(14).toQFont());
        EXPECT_EQ(label->lineBreakMode(), LineBreakMode::CharacterWrap);
        EXPECT_FALSE(w->autoFillBackground());
        EXPECT_FALSE(label->autoFillBackground());
        EXPECT_EQ(w->parentWidget(), view);
    }
    // Links are blue, while plain text keeps a default label's text colour.
    EXPECT_EQ(link->urlLabel()->textColor(), QColor(0, 0, 255));
    EXPECT_EQ(textLabelOf(view->subviews()[0])->textColor(),
              LineBreakLabel().palette().color(QPalette::WindowText));
}

TEST_F(LinkedTextLayout, AnEmptyListChangesNothing) {
    view->setGeometry(1, 2, 3, 4);
    view->layoutURLViewWithElements({});
    EXPECT_TRUE(view->subviews().isEmpty());
    EXPECT_EQ(view->geometry(), QRect(1, 2, 3, 4));
}

TEST_F(LinkedTextLayout, ShowsATextWithoutLinksInOneLabel) {
    const QString text = QString(25, u'a') + "123456" + QString(6, u'b');  // 370 wide
    view->setSourceText(text);
    const QList<DSStyleString> segments = LinkSplitter::splitStringByUrl(text);
    ASSERT_EQ(segments.size(), 3);  // six digits: cut out, but plain
    view->layoutURLViewWithElements(segments);
    // With no link among the segments, the whole text goes into one plain label sized for it: 370
    // across 300 wraps to two lines, 36 tall.
    const std::vector<Placed> expected{{false, QRect(0, 0, 300, 36), text, 0}};
    EXPECT_EQ(placed(*view), expected);
    EXPECT_EQ(view->geometry(), QRect(10, 20, 300, 36));
}

TEST_F(LinkedTextLayout, ShowsASingleLinkInOneLinkLabel) {
    const QString text = "www." + QString(30, u'a');  // 340 wide: two lines
    view->setSourceText(text);
    view->layoutURLViewWithElements(view->splitStringByUrl(text));
    // A text that is a single link gets one link label of its own size, 300 by 36, with no split.
    const std::vector<Placed> expected{{true, QRect(0, 0, 300, 36), text, 0}};
    EXPECT_EQ(placed(*view), expected);
}

struct PlacementCase {
    const char* what;
    QList<DSStyleString> elements;
    std::vector<Placed> expected;
    int height;
};

TEST_F(LinkedTextLayout, PlacesEachSegmentAfterTheLastLine) {
    // At 10 per character, a10 is 100, a29 is 290 and a30 is 300; a45 is 450, which wraps to two
    // lines with a last line of 15 characters, 150 wide.
    const QString a10(10, u'a'), a29(29, u'a'), a30(30, u'a'), a45(45, u'a');
    const QString link20 = "www." + QString(16, u'b');  // 200 wide
    const QString b25(25, u'b');                        // 250 wide
    const QString long35 = "www." + QString(31, u'c');  // 350 wide
    // The room left decides each case. After a10 there are 200, which takes link20 whole; b25
    // needs 250, so its longest prefix narrower than 200 is 19 characters (190) and the other 6
    // (60) go down. After a29 only 10 is left, not more than one character, so long35 moves down
    // whole and wraps to 300 by 36. After a45 the room is 150, which fits 14 b's (140). In the
    // last case 280 is left after "ab", so 27 characters (270) fit and the other 37 (370) wrap
    // below.
    const PlacementCase cases[] = {
        {"a segment exactly as wide as the room stays on the line",
         {plain(a10), link(link20)},
         {{false, QRect(0, 0, 100, 18), a10, 0}, {true, QRect(100, 0, 200, 18), link20, 0}},
         18},
        {"a prefix must be narrower than the room, not as wide",
         {plain(a10), link(b25)},
         {{false, QRect(0, 0, 100, 18), a10, 0},
          {true, QRect(100, 0, 200, 18), b25.left(19), 1},
          {true, QRect(0, 18, 60, 18), b25.mid(19), 0}},
         36},
        {"a full line sends the next segment to the next line",
         {plain(a30), link("www.a")},
         {{false, QRect(0, 0, 300, 18), a30, 0}, {true, QRect(0, 18, 50, 18), "www.a", 0}},
         36},
        {"room narrower than one character sends the whole segment down",
         {plain(a29), link(long35)},
         {{false, QRect(0, 0, 290, 18), a29, 0}, {true, QRect(0, 18, 300, 36), long35, 0}},
         54},
        {"after a label of several lines, the end of its last line",
         {plain(a45), link("www.ab")},
         {{false, QRect(0, 0, 300, 36), a45, 0}, {true, QRect(150, 18, 60, 18), "www.ab", 0}},
         36},
        {"a broken segment after a label of several lines",
         {plain(a45), link(b25)},
         {{false, QRect(0, 0, 300, 36), a45, 0},
          {true, QRect(150, 18, 150, 18), b25.left(14), 1},
          {true, QRect(0, 36, 110, 18), b25.mid(14), 0}},
         54},
        {"the broken segment's second piece may wrap again",
         {plain("ab"), link("www." + QString(60, u'x'))},
         {{false, QRect(0, 0, 20, 18), "ab", 0},
          {true, QRect(20, 0, 280, 18), "www." + QString(23, u'x'), 1},
          {true, QRect(0, 18, 300, 36), QString(37, u'x'), 0}},
         54},
    };
    for (const PlacementCase& c : cases) {
        // Each case gets a fresh view, so nothing from an earlier layout carries over; no origin
        // is set, so only the height is compared.
        DSURLView fresh;
        fresh.setTextMeasure(&measure);
        fresh.setFrameWidth(300);
        fresh.layoutURLViewWithElements(c.elements);
        EXPECT_EQ(placed(fresh), c.expected) << c.what;
        EXPECT_EQ(fresh.geometry().height(), c.height) << c.what;
    }
}

TEST_F(LinkedTextLayout, LightsUpBothPiecesOfABrokenLinkAndReportsTheWholeLink) {
    const QString url = "www.abcdefghjk";  // 140 wide, 50 of room: "www." fits
    view->layoutURLViewWithElements({plain(QString(25, u'a')), link(url)});
    showWindow();
    ASSERT_EQ(view->subviews().size(), 3);
    const QWidget* first = view->subviews()[1];
    const QWidget* second = view->subviews()[2];
    ASSERT_EQ(textLabelOf(first)->text(), "www.");
    ASSERT_EQ(textLabelOf(second)->text(), "abcdefghjk");

    // Both pieces are tried, the second first. Pressing either turns both red and reports nothing
    // until release, which turns both blue and reports the whole link once along with the view.
    for (const QWidget* touched : {second, first}) {
        recorder.clicks.clear();
        pressOn(touched);
        EXPECT_EQ(colourOf(first), QColor(255, 0, 0));
        EXPECT_EQ(colourOf(second), QColor(255, 0, 0));
        EXPECT_TRUE(recorder.clicks.isEmpty());
        releaseOn(touched);
        EXPECT_EQ(colourOf(first), QColor(0, 0, 255));
        EXPECT_EQ(colourOf(second), QColor(0, 0, 255));
        ASSERT_EQ(recorder.clicks.size(), 1);
        EXPECT_EQ(recorder.clicks[0].first, view);
        EXPECT_EQ(recorder.clicks[0].second, url);
    }
}

TEST_F(LinkedTextLayout, LightsUpSeparateLinksWithTheSameTextTogether) {
    view->layoutURLViewWithElements(
        {link("www.a.cn"), plain(" "), link("www.a.cn"), plain(" "), link("www.b.cn")});
    showWindow();
    const QList<QWidget*>& labels = view->subviews();
    ASSERT_EQ(labels.size(), 5);
    // Highlighting goes by link text: labels 0 and 2 hold the same text and light up together,
    // while the different link at 4 stays blue; one release reports one click.
    pressOn(labels[2]);
    EXPECT_EQ(colourOf(labels[0]), QColor(255, 0, 0));
    EXPECT_EQ(colourOf(labels[2]), QColor(255, 0, 0));
    EXPECT_EQ(colourOf(labels[4]), QColor(0, 0, 255));
    releaseOn(labels[2]);
    EXPECT_EQ(colourOf(labels[0]), QColor(0, 0, 255));
    ASSERT_EQ(recorder.clicks.size(), 1);
    EXPECT_EQ(recorder.clicks[0].second, "www.a.cn");
}

TEST_F(LinkedTextLayout, PlainTextAndOtherButtonsReportNothing) {
    view->layoutURLViewWithElements({plain("abc"), link("www.a.cn")});
    showWindow();
    pressOn(view->subviews()[0]);
    releaseOn(view->subviews()[0]);
    // A right click inside the link must report nothing and leave no highlight behind.
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {},
                      view->subviews()[1]->mapTo(&window, QPoint(2, 2)));
    EXPECT_TRUE(recorder.clicks.isEmpty());
    EXPECT_EQ(colourOf(view->subviews()[1]), QColor(0, 0, 255));

    view->setDelegate(nullptr);  // no delegate: the link still lights up and goes back
    pressOn(view->subviews()[1]);
    EXPECT_EQ(colourOf(view->subviews()[1]), QColor(255, 0, 0));
    releaseOn(view->subviews()[1]);
    EXPECT_EQ(colourOf(view->subviews()[1]), QColor(0, 0, 255));
}

TEST_F(LinkedTextLayout, SplitsNeverCutASurrogatePair) {
    const QString emoji = QString::fromUtf8("😀");  // two UTF-16 units
    measure.widths.insert(emoji[0], 0);            // the halves measure 0 and 20:
    measure.widths.insert(emoji[1], 20);           // a cut between them would fit
    view->setFrameWidth(100);
    // Because the pair is kept whole, the first piece ends at "ab" (20 of 25) and the remainder
    // starts with the full emoji.
    const QStringList pieces = view->splitStringBylimitWidth(25, "ab" + emoji + "cd");
    EXPECT_EQ(pieces, QStringList({"ab", emoji + "cd"}));
}

// 5 is narrower than one character (10), so "abc" comes back whole and the flag is set. 25 splits
// the string into "ab" and "c" and leaves the flag alone. 30 equals the width of "abc", so the
// string fits whole and the flag is cleared, as it is for an empty string, which gives no pieces.
TEST_F(LinkedTextLayout, KeepsNeedNewLineUntilAWholeSegmentDecidesIt) {
    EXPECT_FALSE(view->needNewLine());
    EXPECT_EQ(view->splitStringBylimitWidth(5, "abc"), QStringList{"abc"});
    EXPECT_TRUE(view->needNewLine());
    EXPECT_EQ(view->splitStringBylimitWidth(25, "abc"), QStringList({"ab", "c"}));
    EXPECT_TRUE(view->needNewLine());  // a split leaves it alone
    EXPECT_EQ(view->splitStringBylimitWidth(30, "abc"), QStringList{"abc"});
    EXPECT_FALSE(view->needNewLine());
    EXPECT_TRUE(view->splitStringBylimitWidth(30, "").isEmpty());
    EXPECT_FALSE(view->needNewLine());
}

TEST_F(LinkedTextLayout, FindsWhereTheLastLineStarts) {
    EXPECT_EQ(view->findStartIndexOfLastLineText("abc"), 0);
    // With lines of 30 characters, 45 a's put the last line at 30, and 60 a's, exactly two full
    // lines, also put it at 30.
    EXPECT_EQ(view->findStartIndexOfLastLineText(QString(45, u'a')), 30);
    EXPECT_EQ(view->findStartIndexOfLastLineText(QString(60, u'a')), 30);
    // "ab\n" is two lines already, so the last line is taken to start at the line feed.
    EXPECT_EQ(view->findStartIndexOfLastLineText("ab\ncd"), 2);
    // FakeTextMeasure gives 18 per line whatever font size is asked for.
    EXPECT_EQ(view->getHeightWithFontSize(99), 18);
}

// --- With the real measurer -------------------------------------------------------------

// What every layout must satisfy, whatever the text's measurements.
void expectLayoutRules(const DSURLView& view, const QString& text) {
    // h1 is one line's height at 14, the font size the labels use.
    const qreal h1 = view.getHeightWithFontSize(14);
    const int width = int(view.frameWidth());
    const QList<DSStyleString> segments = LinkSplitter::splitStringByUrl(text);
    const std::vector<Placed> labels = placed(view);
    ASSERT_FALSE(labels.empty());
    // Text without links must stay a single plain label holding the whole text, sized as
    // sizeForString measures it.
    if (std::none_of(segments.cbegin(), segments.cend(),
                     [](const DSStyleString& s) { return s.isUrl(); })) {
        const std::vector<Placed> one{
            {false, QRect(QPoint(0, 0), view.sizeForString(text).toSize()), text, 0}};
        EXPECT_EQ(labels, one);
        return;
    }

    // Pieces in order give back each segment, with its kind and whole link text.
    size_t next = 0;
    for (const DSStyleString& segment : segments) {
        QString joined;
        // Labels are consumed until their texts reach the segment's length; a piece that crosses a
        // segment boundary shows up in the joined comparison below.
        while (joined.size() < segment.string().size() && next < labels.size()) {
            EXPECT_EQ(labels[next].link, segment.isUrl()) << labels[next];
            if (segment.isUrl()) {
                const auto* piece = qobject_cast<const DSURLLabel*>(view.subviews()[next]);
                EXPECT_EQ(piece->urlString(), segment.string());
            }
            joined += labels[next++].text;
        }
        EXPECT_EQ(joined, segment.string());
    }
    // Every label must belong to some segment.
    EXPECT_EQ(next, labels.size());

    for (size_t k = 0; k < labels.size(); ++k) {
        const Placed& p = labels[k];
        EXPECT_GE(p.frame.x(), 0) << p;
        EXPECT_LE(p.frame.right() + 1, width) << p;
        EXPECT_GT(p.frame.height(), 0) << p;
        // Heights must be whole lines: with h1 at 18, 36 passes and 27 would not.
        EXPECT_EQ(std::fmod(p.frame.height(), h1), 0) << p;
        if (p.numberOfLines == 1) {  // a first piece fills its line and is one line tall
            EXPECT_EQ(p.frame.right() + 1, width) << p;
            EXPECT_EQ(p.frame.height(), h1) << p;
        } else {
            // Any other label is exactly as large as its text measures.
            EXPECT_EQ(QSizeF(p.frame.size()), view.sizeForString(p.text)) << p;
        }
        // A label that starts mid-line fits on that line, so it must be one line tall.
        if (p.frame.x() > 0) {
            EXPECT_EQ(p.frame.height(), h1) << p;
        }
        if (k == 0) {
            EXPECT_EQ(p.frame.topLeft(), QPoint(0, 0));
            continue;
        }
        // Each label continues the last line of the one before, or starts the next line.
        const QRect& r = labels[k - 1].frame;
        // bottom() + 1 is the exclusive bottom. After a frame of (0, 0, 300, 36) with h1 at 18, y
        // 18 continues its last line, and y 36 with x 0 starts the next line.
        const bool sameLine = p.frame.y() == r.bottom() + 1 - h1;
        const bool nextLine = p.frame.y() == r.bottom() + 1 && p.frame.x() == 0;
        EXPECT_TRUE(sameLine || nextLine) << labels[k - 1] << " then " << p;
        // x is known only after a one-line label; after a taller label it depends on the width of
        // that label's last line.
        if (sameLine && r.height() == h1) {
            EXPECT_EQ(p.frame.x(), r.right() + 1) << labels[k - 1] << " then " << p;
        }
    }
    // The view grows to the bottom of the last label and keeps the width it was given.
    EXPECT_EQ(view.geometry().height(), labels.back().frame.bottom() + 1);
    EXPECT_EQ(view.geometry().width(), width);
}

QString generatedMessage(std::mt19937& random) {
    // The pieces mix CJK text, one and two spaces, ASCII and full-width digits, a phone-like
    // number, link-like text, line feeds, a surrogate-pair emoji and "Wi", which pairs a wide
    // letter with a narrow one.
    const QStringList pieces{"团购",
                             "券号",
                             "，",
                             "。",
                             "请于",
                             " ",
                             "  ",
                             "abc",
                             "Shop",
                             "1234567",
                             "138-1234-5678",
                             "１２３４５６７",
                             "www.tuan.cn/a?b=1",
                             "http://x.cn",
                             "\n",
                             "😀",
                             "Wi"};
    // Each message has 1 to 30 pieces, each drawn uniformly.
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> count(1, 30);
    QString text;
    for (int n = count(random); n > 0; --n) text += pieces[pick(random)];
    return text;
}

TEST(LinkedTextWithQtFonts, FollowsThePlacementRules) {
    // The fixed seed gives the same 150 texts on every run, so a failure repeats.
    std::mt19937 random(7);
    for (int round = 0; round < 150; ++round) {
        const QString text = generatedMessage(random);
        for (int width : {232, 300, 120}) {
            DSURLView view;
            view.setFrameWidth(width);
            view.setSourceText(text);
            view.layoutURLViewWithElements(view.splitStringByUrl(text));
            expectLayoutRules(view, text);
            // HasFailure covers the whole test, so the run stops at the first bad layout and names
            // its width and text.
            if (testing::Test::HasFailure()) {
                FAIL() << "width " << width << ", text \"" << text.toStdString() << '"';
            }
        }
    }
}

TEST(LinkedTextWithQtFonts, ExactFitFullLineAndMultiLinePrevious) {
    DSURLView probe;
    // A wide probe measures each string on a single line.
    probe.setFrameWidth(1000);
    const QString shop = QString::fromUtf8("美味餐厅团购券");
    const QString url = "www.tuan.cn/abc";
    const int shopWidth = int(probe.sizeForString(shop).width());
    const int urlWidth = int(probe.sizeForString(url).width());
    const qreal h1 = probe.getHeightWithFontSize(14);

    {  // the link is exactly as wide as the room left
        DSURLView view;
        // With the frame exactly as wide as shop plus url, the link fits with no room to spare and
        // stays on the first line.
        view.setFrameWidth(shopWidth + urlWidth);
        view.layoutURLViewWithElements({plain(shop), link(url)});
        const std::vector<Placed> expected{{false, QRect(0, 0, shopWidth, int(h1)), shop, 0},
                                           {true, QRect(shopWidth, 0, urlWidth, int(h1)), url, 0}};
        EXPECT_EQ(placed(view), expected);
    }
    {  // the first segment fills the line: the link goes whole to the next
        DSURLView view;
        // With the frame exactly as wide as shop, no room is left, so the link moves whole to the
        // next line and needNewLine stays set afterwards.
        view.setFrameWidth(shopWidth);
        view.layoutURLViewWithElements({plain(shop), link(url)});
        ASSERT_EQ(view.subviews().size(), 2);
        EXPECT_EQ(view.subviews()[1]->geometry().topLeft(), QPoint(0, int(h1)));
        EXPECT_TRUE(view.needNewLine());
    }
    {  // after a label of several lines, the link follows the end of its last line
        const QString longText = shop.repeated(6);
        DSURLView view;
        view.setFrameWidth(232);
        view.layoutURLViewWithElements({plain(longText), link("www.a")});
        ASSERT_GE(view.subviews().size(), 2);
        const QRect first = view.subviews()[0]->geometry();
        ASSERT_GT(first.height(), h1);
        // The link must start where the measured last line of the long label ends, on that label's
        // last line.
        const qsizetype start = view.findStartIndexOfLastLineText(longText);
        const int lastLineWidth = int(view.sizeForString(longText.mid(start)).width());
        EXPECT_EQ(view.subviews()[1]->geometry().topLeft(),
                  QPoint(lastLineWidth, first.bottom() + 1 - int(h1)));
        // The last line really is the last: one character more goes back a line.
        EXPECT_LT(view.sizeForString(longText.left(start)).height(), first.height());
        EXPECT_EQ(view.sizeForString(longText.left(start + 1)).height(), first.height());
    }
}

}  // namespace
