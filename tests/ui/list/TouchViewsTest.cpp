/*
 * Drives TouchableCell with synthetic mouse events that pass through the window. The checks are
 * that its delegate gets changeBackGround when a press starts and resetBackGround when it ends,
 * whether the button is lifted inside the panel, outside it, or the press is taken over by a table
 * that starts dragging. PanelOwner records each call in order, so every test compares the whole
 * sequence. PanelRows fills a table with cells, each covered by one panel that reports to the same
 * owner. The macro is defined before the QTest include so that the header sees it.
 */
#define QTEST_QPA_MOUSE_HANDLING  // mouse events travel through the window, as real ones do
#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "platform/widgets/TableView.h"
#include "platform/widgets/TableViewCell.h"
#include "platform/widgets/TableViewDataSource.h"
#include "ui/list/TouchableCell.h"

namespace {

// Records each delegate call by name; the tests compare the full list, so a missing or doubled
// call fails.
class PanelOwner : public TouchableCellDelegate {
public:
    std::vector<std::string> calls;
    void changeBackGround() override { calls.push_back("change"); }
    void resetBackGround() override { calls.push_back("reset"); }
};

using Calls = std::vector<std::string>;

TEST(TouchableCell, PressShowsThePressedLookAndItsEndTheNormalOne) {
    PanelOwner owner;
    QWidget window;
    window.resize(320, 480);
    auto* panel = new TouchableCell(QString(), &window);
    panel->setGeometry(0, 0, 300, 80);
    panel->setTouchDelegate(&owner);
    window.show();

    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(owner.calls, Calls{"change"});
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(owner.calls, (Calls{"change", "reset"}));

    // Lifted outside the panel: the normal look all the same.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(10, 10));
    // Released at (200, 300), outside the 300 x 80 panel but still inside the 320 x 480 window,
    // and the reset still comes.
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(200, 300));
    EXPECT_EQ(owner.calls, (Calls{"change", "reset", "change", "reset"}));
}

// Contains no expectations: it passes as long as neither click, first without a delegate and then
// with a plain one, crashes.
TEST(TouchableCell, DelegateWithoutTheOperationsGetsNothing) {
    TouchableCellDelegate plain;  // neither operation
    TouchableCell panel;
    panel.resize(100, 40);
    panel.show();
    QTest::mouseClick(&panel, Qt::LeftButton);  // no delegate
    panel.setTouchDelegate(&plain);
    QTest::mouseClick(&panel, Qt::LeftButton);
}

// One row whose cell is covered by a touchable panel, in a shown table.
class PanelRows : public platform::TableViewDataSource {
public:
    PanelOwner* owner = nullptr;
    // Thirty rows give the table enough content to scroll, so the drag below can begin.
    int numberOfRowsInSection(platform::TableView&, int) override { return 30; }
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView&,
                                                   const platform::IndexPath&) override {
        auto* cell = new platform::TableViewCell;
        // The panel is a child of the returned cell and covers its first 320 x 44 pixels; the test
        // finds it again through findChild.
        auto* panel = new TouchableCell(QString(), cell);
        panel->setGeometry(0, 0, 320, 44);
        panel->setTouchDelegate(owner);
        return cell;
    }
};

TEST(TouchableCell, TableTakingOverADragRestoresTheNormalLook) {
    PanelOwner owner;
    PanelRows rows;
    rows.owner = &owner;
    platform::TableView table;
    table.setDataSource(&rows);
    table.resize(320, 480);
    table.show();
    table.reloadData();

    // Row 3 of section 0, taken from the shown table after reloadData has built the cells.
    auto* panel = table.cellForRowAtIndexPath({0, 3})->findChild<TouchableCell*>();
    ASSERT_NE(panel, nullptr);
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(100, 20));
    EXPECT_EQ(owner.calls, Calls{"change"});
    QWidget* viewport = table.viewport();
    const QPoint start = panel->mapTo(viewport, QPoint(100, 20));
    // Two moves in viewport coordinates, 10 and then 60 pixels up from the press point; after the
    // second one the table reports a drag.
    QTest::mouseMove(viewport, start - QPoint(0, 10));
    QTest::mouseMove(viewport, start - QPoint(0, 60));
    EXPECT_TRUE(table.isDragging());
    // Taking over the drag sends exactly one reset, so the panel loses its pressed look while the
    // finger is still down.
    EXPECT_EQ(owner.calls, (Calls{"change", "reset"}));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, start - QPoint(0, 60));
    // Releasing after the takeover adds no second reset.
    EXPECT_EQ(owner.calls, (Calls{"change", "reset"}));
}

}  // namespace
