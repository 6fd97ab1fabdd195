/*
 * Checks TableView: realising only the rows in sight, placing rows across sections, reusing cells,
 * reloads, animated deletion, taps, drags with a spring-back past the top, and swipe-to-delete.
 * Rows is both data source and delegate. It takes row heights per section, reuses cells by the
 * identifier "row", and records how many cells it made and every selection, delete request and
 * drag or deceleration callback. The fixture sets Rows on a 320 x 480 table, shows it and reloads.
 * Its helpers read cells back through the table's own lookups.
 */
#define QTEST_QPA_MOUSE_HANDLING  // mouse events travel through the window, as real ones do
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <vector>

#include "platform/widgets/LongPressRecognizer.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TableViewCell.h"
#include "platform/widgets/TableViewDataSource.h"
#include "platform/widgets/TableViewDelegate.h"

namespace {

using platform::IndexPath;
using platform::TableView;
using platform::TableViewCell;

// Rows of given heights per section; cells show "section:row" and are reused.
class Rows : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    // Outer size is the section count and inner sizes are the row counts. at() throws on a row the
    // table should not ask for.
    std::vector<std::vector<double>> heights;
    int cellsMade = 0;
    bool editable = false;
    bool withButtons = false;  // each new cell gets a button at (200, 5, 100 x 30)
    int buttonClicks = 0;
    std::vector<IndexPath> selected;
    std::vector<IndexPath> deleteRequests;
    std::vector<bool> endDragging;  // willDecelerate of each end of a drag
    int decelerationsEnded = 0;

    int numberOfSectionsInTableView(TableView&) override {
        return static_cast<int>(heights.size());
    }
    int numberOfRowsInSection(TableView&, int section) override {
        return static_cast<int>(heights.at(section).size());
    }
    // A free cell is reused when the table has one. A new cell is made and counted only otherwise,
    // so cellsMade is the most cells the table ever needed at once. The label is set for reused
    // and new cells alike.
    TableViewCell* cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        TableViewCell* cell = table.dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell) {
            cell = new TableViewCell(QStringLiteral("row"));
            ++cellsMade;
            if (withButtons) {
                cell->textLabel();  // below the button
                auto* button = new QPushButton(QStringLiteral("拨打"), cell);
                button->setGeometry(200, 5, 100, 30);
                // Captures this; rows_ outlives the table and its cells because of member order.
                QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
            }
        }
        cell->textLabel()->setText(QStringLiteral("%1:%2").arg(path.section).arg(path.row));
        return cell;
    }
    // Off by default, so a swipe offers delete only in tests that turn it on.
    bool canEditRowAtIndexPath(TableView&, const IndexPath&) override { return editable; }
    // Only Delete requests are recorded, with the path they name.
    void commitEditingStyle(TableView&, EditingStyle style, const IndexPath& path) override {
        if (style == EditingStyle::Delete) deleteRequests.push_back(path);
    }
    double heightForRowAtIndexPath(TableView&, const IndexPath& path) override {
        return heights.at(path.section).at(path.row);
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& path) override {
        selected.push_back(path);
    }
    void scrollViewDidEndDragging(TableView&, bool willDecelerate) override {
        endDragging.push_back(willDecelerate);
    }
    void scrollViewDidEndDecelerating(TableView&) override { ++decelerationsEnded; }
};

class TableViewTest : public ::testing::Test {
protected:
    // One section of count rows of the given height, in a shown 320 x 480 table.
    void showRows(int count, double height) { showSections({std::vector<double>(count, height)}); }
    // Data source and delegate are set before reloadData, and the size before show, so the first
    // layout already uses 320 x 480.
    void showSections(std::vector<std::vector<double>> heights) {
        rows_.heights = std::move(heights);
        table_.setDataSource(&rows_);
        table_.setDelegate(&rows_);
        table_.resize(320, 480);
        table_.show();
        table_.reloadData();
    }
    // Counts every TableViewCell under the viewport, hidden or shown.
    int realisedCells() const {
        return static_cast<int>(table_.viewport()->findChildren<TableViewCell*>().size());
    }
    // Empty when the row has no realised cell. findChild takes the cell's first QLabel, which is
    // the text label.
    QString textOf(const IndexPath& path) const {
        const TableViewCell* cell = table_.cellForRowAtIndexPath(path);
        return cell ? cell->findChild<QLabel*>()->text() : QString();
    }
    QList<int> visibleRows() const {
        QList<int> result;
        for (const IndexPath& path : table_.indexPathsForVisibleRows()) result.append(path.row);
        return result;
    }

    // Declared before table_, so the table is destroyed while its data source and delegate still
    // exist.
    Rows rows_;
    TableView table_;
};

// 10000 × 44 = 440000 points of content. Scrolling its whole length in 97-point steps keeps at
// most 13 cells, so cells are reused rather than made per row. Scrolling to the last row at the
// bottom sets the offset to 440000 − 480.
TEST_F(TableViewTest, TenThousandRowsRealiseOnlyTheRowsInSight) {
    showRows(10000, 44);
    EXPECT_EQ(table_.contentSize().height(), 440000);
    // Rows 0 to 10 reach into the 480 points in sight (row 10 spans 440 to 484).
    EXPECT_EQ(visibleRows().size(), 11);
    EXPECT_EQ(rows_.cellsMade, 11);

    for (double offset = 0; offset <= table_.contentSize().height() - 480; offset += 97) {
        table_.setContentOffset(QPointF(0, offset));
    }
    EXPECT_LE(realisedCells(), 13);
    EXPECT_LE(rows_.cellsMade, 13);

    table_.scrollToRowAtIndexPath({0, 9999}, TableView::ScrollPosition::Bottom, false);
    EXPECT_EQ(table_.contentOffset().y(), 440000 - 480);
    EXPECT_EQ(visibleRows().last(), 9999);
    EXPECT_EQ(textOf({0, 9999}), "0:9999");
}

TEST_F(TableViewTest, HeightsPlaceRowsAcrossSections) {
    showSections({{10, 20, 30}, {}, {40}});
    EXPECT_EQ(table_.numberOfSections(), 3);
    EXPECT_EQ(table_.numberOfRowsInSection(1), 0);
    EXPECT_EQ(table_.contentSize().height(), 100);
    EXPECT_EQ(table_.rectForRowAtIndexPath({2, 0}), QRectF(0, 60, 320, 40));
    EXPECT_EQ(table_.rectForRowAtIndexPath({1, 0}), QRectF());
    EXPECT_EQ(table_.indexPathForRowAtPoint({0, 59.5}), (IndexPath{0, 2}));
    EXPECT_EQ(table_.indexPathForRowAtPoint({0, 60}), (IndexPath{2, 0}));
    EXPECT_FALSE(table_.indexPathForRowAtPoint({0, 100}).has_value());
    EXPECT_EQ(textOf({2, 0}), "2:0");

    // Cells sit at their row's place less the offset, the offset may go above the top.
    table_.setContentOffset(QPointF(0, 15));
    // Row (0, 1) starts at 10, less the offset of 15, so it sits at −5.
    EXPECT_EQ(table_.cellForRowAtIndexPath({0, 1})->geometry(), QRect(0, -5, 320, 20));
    table_.setContentOffset(QPointF(0, -30));
    EXPECT_EQ(table_.cellForRowAtIndexPath({0, 0})->geometry(), QRect(0, 30, 320, 10));
}

// At 50 points a row, 480 points show rows 0–9, with row 9 cut at 480. At offset 500 the same ten
// cells move to rows 10–19, no new cell is made, and row 0 loses its cell.
TEST_F(TableViewTest, ScrollingHandsCellsOnToTheRowsComingIntoSight) {
    showRows(100, 50);
    EXPECT_EQ(visibleRows(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const QList<TableViewCell*> first = table_.visibleCells();

    table_.setContentOffset(QPointF(0, 500));
    EXPECT_EQ(visibleRows(), (QList<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    const QList<TableViewCell*> second = table_.visibleCells();
    EXPECT_EQ(QSet<TableViewCell*>(first.begin(), first.end()),
              QSet<TableViewCell*>(second.begin(), second.end()));
    EXPECT_EQ(rows_.cellsMade, 10);
    EXPECT_EQ(textOf({0, 10}), "0:10");
    EXPECT_EQ(table_.indexPathForCell(table_.cellForRowAtIndexPath({0, 12})), (IndexPath{0, 12}));
    EXPECT_EQ(table_.cellForRowAtIndexPath({0, 0}), nullptr);

    // A row partly in sight at each end is realised too.
    table_.setContentOffset(QPointF(0, 525));
    // Offset 525 shows 525–1005: row 10 (500–550) and row 20 (1000–1050) are both partly in sight.
    EXPECT_EQ(visibleRows().first(), 10);
    EXPECT_EQ(visibleRows().last(), 20);
}

// The new content is 20 × 30 = 600 points, so the old offset of 4520 is clamped to 600 − 480 =
// 120. The first row in sight is then 120 / 30 = 4. With no rows at all, the offset goes to 0 and
// no cell remains.
TEST_F(TableViewTest, ReloadAsksForHeightsAgainAndKeepsTheOffsetInBounds) {
    showRows(100, 50);
    table_.setContentOffset(QPointF(0, 4520));  // the end: 5000 - 480
    rows_.heights = {std::vector<double>(20, 30)};
    table_.reloadData();
    EXPECT_EQ(table_.contentSize().height(), 600);
    EXPECT_EQ(table_.contentOffset().y(), 120);
    EXPECT_EQ(visibleRows().first(), 4);
    EXPECT_EQ(textOf({0, 19}), "0:19");

    rows_.heights = {{}};
    table_.reloadData();
    EXPECT_EQ(table_.contentOffset().y(), 0);
    EXPECT_EQ(table_.visibleCells().size(), 0);
}

// The data source drops the row first, then the table is told. The cell below takes row 2 at 2 ×
// 40 = 80, and twelve 40-point rows fill the 480 points. The removed cell leaves the visible cells
// at once but is hidden only when its slide ends; after that it is queued for reuse.
TEST_F(TableViewTest, DeletedRowSlidesOutAndTheRowsBelowMoveUp) {
    showRows(20, 40);
    TableViewCell* doomed = table_.cellForRowAtIndexPath({0, 2});
    TableViewCell* below = table_.cellForRowAtIndexPath({0, 3});
    rows_.heights[0].erase(rows_.heights[0].begin() + 2);
    table_.deleteRowsAtIndexPaths({{0, 2}}, TableView::RowAnimation::Right);

    EXPECT_EQ(table_.numberOfRowsInSection(0), 19);
    EXPECT_EQ(table_.cellForRowAtIndexPath({0, 2}), below);
    EXPECT_EQ(below->geometry().top(), 80);
    EXPECT_EQ(table_.visibleCells().size(), 12);
    EXPECT_FALSE(table_.visibleCells().contains(doomed));
    ASSERT_TRUE(QTest::qWaitFor([&] { return doomed->isHidden(); }));
    // Once out, the cell waits for reuse.
    EXPECT_EQ(table_.dequeueReusableCellWithIdentifier(QStringLiteral("row")), doomed);
}

// The data source still reports 20 rows, so the table reloads instead of deleting, and row 2 keeps
// its text.
TEST_F(TableViewTest, DeletionTheDataSourceDidNotMakeReloads) {
    showRows(20, 40);
    table_.deleteRowsAtIndexPaths({{0, 2}}, TableView::RowAnimation::None);
    EXPECT_EQ(table_.numberOfRowsInSection(0), 20);
    EXPECT_EQ(textOf({0, 2}), "0:2");
}

// y = 130 falls in 120–160, which is row 3 at 40 points a row.
TEST_F(TableViewTest, TapSelectsTheRowUnderTheFinger) {
    showRows(20, 40);
    QTest::mouseClick(table_.viewport(), Qt::LeftButton, {}, QPoint(100, 130));
    ASSERT_EQ(rows_.selected.size(), 1u);
    EXPECT_EQ(rows_.selected[0], (IndexPath{0, 3}));
    EXPECT_EQ(table_.indexPathForSelectedRow(), (IndexPath{0, 3}));
    EXPECT_TRUE(table_.cellForRowAtIndexPath({0, 3})->isSelected());
}

// Moving from 300 to 200 scrolls by 100. This drag ends with no deceleration and selects nothing.
// The second drag pulls 200 points down from the top for −100, which puts row 0 at y 100. Its
// release reports a deceleration, and that deceleration ends once with the offset back at 0.
TEST_F(TableViewTest, DraggingScrollsAndPullingPastTheTopSpringsBack) {
    showRows(50, 40);
    QWidget* viewport = table_.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(100, 300));
    QTest::mouseMove(viewport, QPoint(100, 250));
    QTest::mouseMove(viewport, QPoint(100, 200));
    EXPECT_EQ(table_.contentOffset().y(), 100);
    EXPECT_TRUE(table_.isDragging());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(100, 200));
    EXPECT_TRUE(rows_.selected.empty());
    EXPECT_EQ(table_.contentOffset().y(), 100);

    // Pulled down 200 points from the top, the content follows at half speed.
    table_.setContentOffset(QPointF(0, 0));
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(viewport, QPoint(100, 200));
    QTest::mouseMove(viewport, QPoint(100, 300));
    EXPECT_EQ(table_.contentOffset().y(), -100);
    EXPECT_EQ(table_.cellForRowAtIndexPath({0, 0})->y(), 100);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(100, 300));
    EXPECT_EQ(rows_.endDragging, (std::vector<bool>{false, true}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows_.decelerationsEnded == 1; }));
    EXPECT_EQ(table_.contentOffset().y(), 0);
    EXPECT_FALSE(table_.isDecelerating());
}

// Row 5 spans 200–240, so the button's (50, 15) is (250, 220) in the viewport. Moving to 180
// scrolls by 220 − 180 = 40 and lets the button go up; moving to 140 scrolls by 80. Releasing
// clicks nothing and ends the drag with no deceleration.
TEST_F(TableViewTest, DragStartingOnAButtonScrollsAndCancelsTheButton) {
    rows_.withButtons = true;
    showRows(50, 40);
    auto* button = table_.cellForRowAtIndexPath({0, 5})->findChild<QPushButton*>();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(50, 15));  // (250, 220) in the table
    EXPECT_TRUE(button->isDown());
    // Positions in the viewport, which stays put while the button moves with its row.
    QWidget* viewport = table_.viewport();
    QTest::mouseMove(viewport, QPoint(250, 210));
    QTest::mouseMove(viewport, QPoint(250, 180));
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(table_.contentOffset().y(), 40);
    QTest::mouseMove(viewport, QPoint(250, 140));
    EXPECT_EQ(table_.contentOffset().y(), 80);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(250, 140));
    EXPECT_EQ(rows_.buttonClicks, 0);
    EXPECT_FALSE(table_.isDragging());
    EXPECT_EQ(rows_.endDragging, std::vector<bool>{false});

    // A plain tap on a button still clicks it.
    QTest::mouseClick(table_.cellForRowAtIndexPath({0, 6})->findChild<QPushButton*>(),
                      Qt::LeftButton);
    EXPECT_EQ(rows_.buttonClicks, 1);
}

// The press starts on the button inside the cell that holds the recognizer. An 8-point move
// already counts as a drag. The 160 ms wait is four times the 40 ms delay, so a report would have
// come had the drag not cancelled the long press.
TEST_F(TableViewTest, DraggingCancelsALongPressOnTheCell) {
    rows_.withButtons = true;
    showRows(50, 40);
    TableViewCell* cell = table_.cellForRowAtIndexPath({0, 5});
    int reports = 0;
    auto* recognizer =
        new platform::LongPressRecognizer(cell, [&](platform::LongPressRecognizer&) { ++reports; });
    recognizer->setMinimumPressDuration(40);
    QTest::mousePress(cell->findChild<QPushButton*>(), Qt::LeftButton, {}, QPoint(50, 15));
    QTest::mouseMove(table_.viewport(), QPoint(250, 212));  // 8 points: a drag, not yet too far
    EXPECT_TRUE(table_.isDragging());
    QTest::qWait(160);
    QTest::mouseRelease(table_.viewport(), Qt::LeftButton, {}, QPoint(250, 212));
    EXPECT_EQ(reports, 0);
}

// The press at y 60 is on row 1 (40–80), and the finger moves 70 points left with almost no
// vertical travel. The cell then shows the button named deleteConfirmationButton, and nothing is
// selected. Clicking it sends one Delete request for row (0, 1), and the button then goes away or
// is hidden.
TEST_F(TableViewTest, SwipeLeftOffersDeleteAndCommitsIt) {
    showRows(20, 40);
    rows_.editable = true;
    QWidget* viewport = table_.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(250, 60));
    QTest::mouseMove(viewport, QPoint(220, 62));
    QTest::mouseMove(viewport, QPoint(180, 62));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(180, 62));
    const QPointer<QPushButton> button =
        table_.cellForRowAtIndexPath({0, 1})->findChild<QPushButton*>(
            QStringLiteral("deleteConfirmationButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(rows_.selected.empty());

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(rows_.deleteRequests.size(), 1u);
    EXPECT_EQ(rows_.deleteRequests[0], (IndexPath{0, 1}));
    EXPECT_TRUE(button.isNull() || button->isHidden());
}

}  // namespace
