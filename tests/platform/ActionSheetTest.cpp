/*
 * Drives the action sheet by pressing its buttons by title. Each test builds a window holding a
 * view that sits below a 44-pixel top band, and a sheet whose delegate records every answer. A
 * parameterised test presses each button of one menu and checks the index, title and cancel flag
 * the delegate received. Two further tests check how buttons are numbered and where a shown sheet
 * appears. Sheets still listed as visible are deleted when each test ends.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QCoreApplication>
#include <QPointer>

#include <vector>

#include "platform/ActionSheet.h"
#include "platform/ActionSheetDelegate.h"
#include "platform/Window.h"

namespace {

using platform::ActionSheet;

// Records each answer in call order. Each press adds exactly one entry to every vector, so one
// press must leave each vector with one element. The cancel flag is worked out from
// cancelButtonIndex at the moment of the call.
class Answers : public platform::ActionSheetDelegate {
public:
    void clickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) override {
        indexes.push_back(buttonIndex);
        wasCancel.push_back(buttonIndex == sheet.cancelButtonIndex());
        titles.push_back(sheet.buttonTitleAtIndex(buttonIndex));
    }
    std::vector<int> indexes;
    std::vector<bool> wasCancel;
    std::vector<QString> titles;
};

struct PressCase {
    QString pressed;
    int expectedIndex;
};

// gtest prints a parameter with this function in test names and failure output, so each case shows
// the title it pressed.
void PrintTo(const PressCase& c, std::ostream* out) {
    *out << "press " << c.pressed.toStdString();
}

class ActionSheetTest : public ::testing::TestWithParam<PressCase> {
protected:
    // The view is a Qt child of window_, which owns and frees it. Its 320x436 area starts at y 44,
    // so the view differs from the whole window.
    ActionSheetTest() {
        window_.show();
        view_ = new QWidget(&window_);
        view_->setGeometry(0, 44, 320, 436);
        view_->show();
    }
    // Deletes sheets still up when a test stops early, for example after a failed ASSERT, so none
    // carries over into the next test.
    ~ActionSheetTest() override {
        for (ActionSheet* sheet : ActionSheet::visibleActionSheets()) delete sheet;
    }
    // The full deal menu with a destructive button in front.
    ActionSheet* makeSheet() {
        return new ActionSheet(QStringLiteral("请选择操作"), &answers_, QStringLiteral("取消"),
                               QStringLiteral("删除此条目"),
                               {QStringLiteral("添加备注"), QStringLiteral("转发给好友")});
    }
    platform::Window window_;
    QWidget* view_;
    Answers answers_;
};

TEST_P(ActionSheetTest, PressingATitleAnswersItsIndex) {
    QPointer<ActionSheet> sheet = makeSheet();
    sheet->showInView(view_);
    // The QPointer converts to its raw pointer here, so exactly this sheet must be the only one
    // listed.
    ASSERT_EQ(ActionSheet::visibleActionSheets(), QList<ActionSheet*>{sheet});
    ASSERT_TRUE(sheet->pressButtonWithTitle(GetParam().pressed));
    EXPECT_EQ(answers_.indexes, std::vector<int>{GetParam().expectedIndex});
    EXPECT_EQ(answers_.titles, std::vector<QString>{GetParam().pressed});
    EXPECT_EQ(answers_.wasCancel, std::vector<bool>{GetParam().pressed == "取消"});
    EXPECT_TRUE(ActionSheet::visibleActionSheets().isEmpty());
    // The sheet leaves the visible list at once but is destroyed only through a posted deferred
    // delete. Flushing those events lets the QPointer turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
}

// Destructive is 0, the two others follow in the given order as 1 and 2, and cancel is last at 3.
INSTANTIATE_TEST_SUITE_P(Buttons, ActionSheetTest,
                         ::testing::Values(PressCase{"删除此条目", 0}, PressCase{"添加备注", 1},
                                           PressCase{"转发给好友", 2}, PressCase{"取消", 3}));

// The first sheet is never shown, so it is deleted by hand rather than left to the destructor.
TEST_F(ActionSheetTest, NumbersDestructiveFirstAndCancelLast) {
    QPointer<ActionSheet> sheet = makeSheet();
    EXPECT_EQ(sheet->numberOfButtons(), 4);
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    delete sheet;

    // An empty destructive title means no destructive button, so the others start at 0, cancel
    // moves to 2 and the destructive index reads -1.
    ActionSheet numberMenu(QStringLiteral("请选择操作"), nullptr, QStringLiteral("取消"), QString(),
                           {QStringLiteral("拨打此号码"), QStringLiteral("复制此号码")});
    EXPECT_EQ(numberMenu.destructiveButtonIndex(), -1);
    EXPECT_EQ(numberMenu.cancelButtonIndex(), 2);
    EXPECT_EQ(numberMenu.buttonTitleAtIndex(0), "拨打此号码");
}

TEST_F(ActionSheetTest, ShowsOverTheGivenViewWithoutWaiting) {
    ActionSheet* sheet = makeSheet();
    sheet->setActionSheetStyle(ActionSheet::Style::BlackTranslucent);
    sheet->showInView(view_);
    EXPECT_TRUE(answers_.indexes.empty());
    ASSERT_NE(sheet->widget(), nullptr);
    EXPECT_EQ(sheet->widget()->parentWidget(), view_);
    // The sheet's layer is a child of the view, so it is compared in view coordinates: (0, 0, 320,
    // 436).
    EXPECT_EQ(sheet->widget()->geometry(), view_->rect());
    EXPECT_TRUE(sheet->widget()->isVisible());
    // A title from another menu is not on this sheet, so pressing it fails and the sheet stays up
    // for the destructor.
    EXPECT_FALSE(sheet->pressButtonWithTitle(QStringLiteral("拨打此号码")));
}

}  // namespace
