// How the deal cell shows a deal: its height, the reminder colours, the icon, the labels
// and the pressed look.

#include <QImage>
#include <QLabel>
#include <QTest>

#include "CellStage.h"
#include "support/EventLoopWait.h"
#include "ui/text/LineBreakLabel.h"
#include "util/widgets/GeneralToolView.h"
#include "util/widgets/ImageMaker.h"

namespace {

// Short enough that, with no memo, the cell needs exactly the 72-point minimum, as the second test
// checks; kLong wraps over enough lines to go past it.
const QString kShort = QStringLiteral("美团网：券号 1234");
const QString kLong = QStringLiteral(
    "【美团网】您购买的双人套餐已成功，序列号 8273 6612 9034，密码 551203，请于有效期内到店"
    "使用，详见 http://www.meituan.com/deal 本券不与其他优惠同享，每桌限用一张，节假日通用，"
    "欢迎再次光临。");

// Only labels that are direct children of the head image view count as icons, so an empty list
// means the cell added no icon at all.
QList<QLabel*> iconViews(const UserContentCell& cell) {
    return cell.headImageView()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
}

// The fixture adds nothing: the cell, addDeal, endOfDay, kNow and kDay used below come from
// CellStage.
class UserContentCellTest : public CellStage {};

// The height the list asks for is the height of what the cell draws: the message starts
// 26 points down, 6 follow it, then the memo.
TEST_F(UserContentCellTest, MeasuredHeightIsTheHeightOfTheDrawnLayout) {
    // The cases cover short and long text, each with and without a memo, and an empty text.
    const struct {
        const char* name;
        QString text;
        std::optional<QString> memo;
    } cases[] = {
        {"short, no memo", kShort, std::nullopt},
        {"short, memo", kShort, QStringLiteral("备注：和小王一起去")},
        {"long, no memo", kLong, std::nullopt},
        {"long, long memo", kLong,
         QStringLiteral("备注：周末和小王一起去，记得带上身份证和打印好的券，停车场在地下二层")},
        {"empty text", QString(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // addDeal gets a single blank in place of an empty text, and the stored content is emptied
        // after it, so the cell is handed a deal whose text really is empty.
        TuanData* deal = addDeal(c.text.isEmpty() ? QStringLiteral(" ") : c.text, endOfDay(20),
                                 TuanData::kStateActive, c.memo);
        ASSERT_NE(deal, nullptr);
        // Sets the memo on the deal as well, so the cell shows the same memo that
        // measureCellHeight is given below.
        deal->setComments(c.memo);
        if (c.text.isEmpty()) deal->setTuanContent(QString());
        cell->setContent(deal);

        // measureCellHeight is static and works from the text and memo alone, with no cell, so the
        // list can ask for row heights before any cell is laid out; the checks below tie it to
        // what the laid-out cell actually draws.
        const qreal measured = UserContentCell::measureCellHeight(c.text, c.memo);
        const QRect text = cell->urlView()->geometry();
        EXPECT_EQ(text.y(), 26);
        EXPECT_EQ(text.x(), cell->nameLabel()->x() + 2);
        EXPECT_EQ(text.width(), 232);
        const qreal memo = c.memo ? GeneralTool::getTextViewHeight(*c.memo, 232) : 0;
        // For kShort with no memo, 26 plus the text height plus 6 stays under 72, so the max
        // yields exactly 72; with a memo, its height at width 232 is added on top.
        EXPECT_EQ(measured, std::max(72.0, text.y() + text.height() + 6.0 + memo));
        // The touch background spans the whole row from its top edge, so a press anywhere in the
        // measured height reaches it.
        EXPECT_EQ(cell->touchBackground()->height(), measured);
        EXPECT_EQ(cell->touchBackground()->y(), 0);
        if (c.memo) {
            const QRect label = cell->commentsLabel()->geometry();
            // The memo starts right at the bottom of the message, so the 6 points of the formula
            // end up below the memo; that is why its bottom is only required to stay within the
            // measured height.
            EXPECT_EQ(label.y(), text.y() + text.height());
            EXPECT_EQ(label.height(), memo);
            EXPECT_LE(label.y() + label.height(), measured);
        }
        // The next case may show the same text again: take this one out of the list.
        ASSERT_TRUE(TuanData::removeTuanData(deal->tuanContent().value_or(QString())) ||
                    c.text.isEmpty());
    }
}

TEST_F(UserContentCellTest, ShortMessageWithoutMemoIsExactlyTheMinimumAndAMemoAddsItsHeight) {
    EXPECT_EQ(UserContentCell::measureCellHeight(kShort, std::nullopt), 72.0);
    const QString memo = QStringLiteral("备注：带上身份证");
    const qreal without = UserContentCell::measureCellHeight(kLong, std::nullopt);
    EXPECT_GT(without, 72.0);
    // kLong is used because it already exceeds the minimum, so the max cannot absorb the memo and
    // the memo must add exactly its own height at width 232.
    EXPECT_EQ(UserContentCell::measureCellHeight(kLong, memo),
              without + GeneralTool::getTextViewHeight(memo, 232));
}

TEST_F(UserContentCellTest, LabelsShowShopTipAndMemoInTheirColours) {
    cell->setContent(
        addDeal(kShort, endOfDay(20), TuanData::kStateActive, QStringLiteral("备注：带上身份证")));
    EXPECT_EQ(cell->nameLabel()->text(), QStringLiteral("美团网"));
    // endOfDay(20) yields a tip counting 20 whole days.
    EXPECT_EQ(cell->timeLabel()->text(), QStringLiteral("还有20天过期"));
    EXPECT_EQ(cell->commentsLabel()->text(), QStringLiteral("备注：带上身份证"));
    // Colours as the screen shows them: 8 bits a channel.
    EXPECT_EQ(cell->nameLabel()->palette().color(QPalette::WindowText).rgba(),
              QColor::fromRgbF(0.992f, 0.431f, 0.141f).rgba());
    // The memo label exposes its colour through textColor() rather than its palette, so it is
    // compared as a full QColor.
    EXPECT_EQ(cell->commentsLabel()->textColor(), QColor::fromRgbF(0.984f, 0.506f, 0.231f));
    // The panel reports its touches to the cell that owns it.
    EXPECT_EQ(cell->touchBackground()->touchDelegate(), cell.data());

    // A deal without shop name or memo shows empty labels, not the previous deal's.
    TuanData* bare = addDeal(QStringLiteral("无名 券号 5"), endOfDay(3));
    bare->setTuanWebsite(std::nullopt);
    bare->setComments(std::nullopt);
    // Reset, then new content: the order a list uses when it reuses a cell, which is what could
    // leave the previous deal's texts behind.
    cell->prepareForReuse();
    cell->setContent(bare);
    EXPECT_EQ(cell->nameLabel()->text(), QString());
    EXPECT_EQ(cell->commentsLabel()->text(), QString());
}

TEST_F(UserContentCellTest, ADealNotBackedUpIsMarkedQuietlyAfterItsShopName) {
    TuanData* deal = addDeal(kShort, endOfDay(20));
    // A newly added deal is not synchronized; the value is either false or not set.
    ASSERT_NE(deal->synchronized(), true);
    cell->setContent(deal);
    QLabel* mark = cell->backupMark();
    EXPECT_TRUE(mark->isVisibleTo(cell));
    EXPECT_EQ(mark->text(), QStringLiteral("未备份"));
    // Grey, after the name, inside the name's own box (nothing else moves).
    const QColor colour = mark->palette().color(QPalette::WindowText);
    // Equal red, green and blue channels are what make the colour grey.
    EXPECT_EQ(colour.red(), colour.green());
    EXPECT_EQ(colour.green(), colour.blue());
    const QRect name = cell->nameLabel()->geometry();
    // The mark has to start past the end of the drawn name text, not just past the label's left
    // edge.
    EXPECT_GT(mark->x(), name.x() + cell->nameLabel()->fontMetrics().horizontalAdvance(
                                        cell->nameLabel()->text()));
    EXPECT_LE(mark->geometry().right(), name.right());

    // Synchronization is looked up by the message text, so showing the same deal again now hides
    // the mark; the mark widget itself is the same object across reuse.
    ASSERT_TRUE(TuanData::markSynchronized(kShort));
    cell->prepareForReuse();
    cell->setContent(deal);
    EXPECT_FALSE(mark->isVisibleTo(cell));

    // A name that fills its box leaves no room: no mark rather than an overlap.
    TuanData* longName = addDeal(QStringLiteral("长名 券号 6"), endOfDay(3));
    // A name this long fills the name box, so the mark is hidden rather than laid over it.
    longName->setTuanWebsite(QStringLiteral("非常非常长的团购网站名字"));
    cell->prepareForReuse();
    cell->setContent(longName);
    EXPECT_FALSE(mark->isVisibleTo(cell));
}

TEST_F(UserContentCellTest, TipColourFollowsStateAndWholeDaysLeft) {
    // The colour used when more than a week remains.
    const QColor far = QColor::fromRgbF(0.0f, 0.702f, 0.133f);
    const struct {
        const char* name;
        int state;
        qint64 endDate;
        QString tip;
        std::optional<QColor> colour;
    } cases[] = {
        {"8 days and 1 second", TuanData::kStateActive, kNow + 8 * kDay + 1,
         QStringLiteral("还有8天过期"), far},
        {"7 days 23 hours", TuanData::kStateActive, kNow + 7 * kDay + 23 * 3600,
         QStringLiteral("还有7天过期"), QColor(Qt::red)},
        {"under a day", TuanData::kStateActive, kNow + kDay - 1, QStringLiteral("今天过期"),
         QColor(Qt::red)},
        {"no end date", TuanData::kStateActive, 0, QString(), std::nullopt},
        {"reminder cancelled", TuanData::kStateReminderCancelled, kNow + 30 * kDay,
         QStringLiteral("已取消提醒"), QColor(Qt::gray)},
        {"expired", TuanData::kStateExpired, kNow - kDay, QStringLiteral("已过期"),
         QColor(Qt::gray)},
        {"used, far end", TuanData::kStateUsed, kNow + 30 * kDay, QStringLiteral("已使用"),
         QColor(Qt::gray)},
        {"deleted", TuanData::kStateDeleted, kNow + 30 * kDay, QString(), std::nullopt},
        {"unknown state", 42, kNow + 3 * kDay, QStringLiteral("还有999天过期"), QColor(Qt::green)},
    };
    // The counter gives each deal its own text, since deals are looked up by their text.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Days left are counted as whole days, rounded down: 7 days 23 hours shows 7 and is
        // already red, while 8 days and a second shows 8 and is green. States other than active
        // show grey whatever the date, and a deleted deal or a deal with no end date shows no tip
        // and has no colour.
        TuanData* deal = addDeal(QStringLiteral("券号 %1").arg(++n), c.endDate, c.state);
        // A fresh cell, so that a colour left by another case cannot pass for this one.
        UserContentCell fresh;
        fresh.setContent(deal);
        EXPECT_EQ(fresh.timeLabel()->text(), c.tip);
        // tipColor is empty exactly when no tip is shown.
        EXPECT_EQ(fresh.tipColor(), c.colour);
        if (c.colour) {
            // The palette is compared by rgba, the 8-bit value that appears on screen.
            EXPECT_EQ(fresh.timeLabel()->palette().color(QPalette::WindowText).rgba(),
                      c.colour->rgba());
        }
    }
}

TEST_F(UserContentCellTest, IconByPictureIdWithDefaultAndWarningWhenMissing) {
    const struct {
        const char* name;
        std::optional<QString> picture;
        QString shown;  // empty: no icon
    } cases[] = {
        {"known id", QStringLiteral("02"), QStringLiteral("02.png")},
        {"empty id", QString(), QStringLiteral("defaultTuanIcon.png")},
        {"no id", std::nullopt, QStringLiteral("defaultTuanIcon.png")},
        {"id without image", QStringLiteral("99"), QString()},
    };
    // Cases: a known id shows its own image, an empty or absent id shows the default icon, and an
    // id with no image shows no icon and logs the warning.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TuanData* deal = addDeal(QStringLiteral("券号 %1").arg(++n), endOfDay(3));
        deal->setTuanPicture(c.picture);
        // Set up before the cell so that the warning logged inside setContent is caught.
        testsupport::LogCapture lines;
        UserContentCell fresh;
        fresh.setContent(deal);
        const QList<QLabel*> icons = iconViews(fresh);
        EXPECT_EQ(lines.hasLine("WARINING: Icon Image is not available!!!"), c.shown.isEmpty());
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(icons.isEmpty());
            continue;
        }
        ASSERT_EQ(icons.size(), 1);
        // The expected icon is built the same way the cell builds it: the named image put in a
        // frame by getPhotoWithFrame.
        const platform::Image expected =
            ImageMaker::getPhotoWithFrame(platform::Image::imageNamed(c.shown), false);
        ASSERT_FALSE(expected.isNull());
        // Both images are converted to ARGB32 so that only the pixels are compared, not how each
        // image stores them.
        EXPECT_EQ(icons.first()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
                  expected.qImage().convertToFormat(QImage::Format_ARGB32));
    }
}

TEST_F(UserContentCellTest, ReuseRemovesTheOldIconSoOnlyTheNewOneIsShown) {
    cell->setContent(addDeal(QStringLiteral("券号 1"), endOfDay(3), TuanData::kStateActive,
                             QStringLiteral("备注："), QStringLiteral("01")));
    ASSERT_EQ(iconViews(*cell).size(), 1);
    // A QPointer goes null when its label is destroyed, which lets the test see whether the old
    // icon is really gone and not just hidden.
    const QPointer<QLabel> old = iconViews(*cell).first();

    cell->prepareForReuse();
    cell->setContent(addDeal(QStringLiteral("券号 2"), endOfDay(3), TuanData::kStateActive,
                             QStringLiteral("备注："), QStringLiteral("99")));
    // Id 99 has no image, so after reuse there must be no icon at all; a leftover would be the old
    // one.
    EXPECT_TRUE(iconViews(*cell).isEmpty());
    // The old label may be deleted later from the event loop, so the test waits for that rather
    // than checking at once.
    EXPECT_TRUE(testsupport::waitUntil([&] { return old.isNull(); }));
}

// The panel darkens while pressed and comes back when the press ends.
TEST_F(UserContentCellTest, PressShowsThePressedBackgroundAndReleaseTheNormalOne) {
    cell->setContent(addDeal(kShort, endOfDay(3)));
    // A normal row: full width, minimum height.
    cell->resize(320, 72);
    TouchableCell* panel = cell->touchBackground();
    const QPoint spot(300, 60);  // clear of icon and texts
    // grab renders the panel offscreen, so its pixels can be read without a real display.
    const QRgb normal = panel->grab().toImage().pixel(spot);

    QTest::mousePress(panel, Qt::LeftButton, {}, spot);
    const QRgb pressed = panel->grab().toImage().pixel(spot);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, spot);
    const QRgb released = panel->grab().toImage().pixel(spot);

    EXPECT_NE(pressed, normal);
    // Pressed is darker, measured by grey level, and not just a different colour.
    EXPECT_LT(qGray(pressed), qGray(normal));
    // Release brings back exactly the same pixel as before the press.
    EXPECT_EQ(released, normal);
}

}  // namespace
