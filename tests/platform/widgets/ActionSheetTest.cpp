/*
 * Exercises the action sheet and how it lives alongside alerts. Each test shows a window holding a
 * view below a 44-pixel top band, and builds sheets whose delegate records each answer's index and
 * title and whether it was the cancel button. Tests press buttons by title and check the
 * numbering: destructive first, others in order, cancel last. They also check that showing puts a
 * layer over the given view without waiting, that a second show keeps that layer, and that an
 * alert up at the same time is listed and answered on its own. A last test shrinks the window and
 * checks that the menu scrolls while its buttons keep their height.
 */
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

#include <vector>

#include "platform/widgets/ActionSheet.h"
#include "platform/widgets/ActionSheetDelegate.h"
#include "platform/widgets/Alert.h"
#include "platform/widgets/Window.h"

namespace {

using platform::ActionSheet;

// Each answer adds one entry to every vector, in call order. The cancel flag compares against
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

// gtest uses this to name each parameter by the title pressed.
void PrintTo(const PressCase& c, std::ostream* out) {
    *out << "press " << c.pressed.toStdString();
}

class ActionSheetTest : public ::testing::TestWithParam<PressCase> {
protected:
    // The view is owned by window_ as a Qt child. It starts 44 pixels down, so it is not the whole
    // window.
    ActionSheetTest() {
        window_.show();
        view_ = new QWidget(&window_);
        view_->setGeometry(0, 44, 320, 436);
        view_->show();
    }
    // Deletes any sheet left listed, such as one still up after a failed ASSERT.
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
    ASSERT_EQ(ActionSheet::visibleActionSheets(), QList<ActionSheet*>{sheet});
    ASSERT_TRUE(sheet->pressButtonWithTitle(GetParam().pressed));
    EXPECT_EQ(answers_.indexes, std::vector<int>{GetParam().expectedIndex});
    EXPECT_EQ(answers_.titles, std::vector<QString>{GetParam().pressed});
    EXPECT_EQ(answers_.wasCancel, std::vector<bool>{GetParam().pressed == "取消"});
    EXPECT_TRUE(ActionSheet::visibleActionSheets().isEmpty());
    // Destruction after a press goes through a posted deferred delete. The QPointer only turns
    // null once those events are flushed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
}

// With a destructive title given: destructive 0, others 1 and 2, cancel 3.
INSTANTIATE_TEST_SUITE_P(Buttons, ActionSheetTest,
                         ::testing::Values(PressCase{"删除此条目", 0}, PressCase{"添加备注", 1},
                                           PressCase{"转发给好友", 2}, PressCase{"取消", 3}));

TEST_F(ActionSheetTest, NumbersDestructiveFirstAndCancelLast) {
    QPointer<ActionSheet> sheet = makeSheet();
    EXPECT_EQ(sheet->numberOfButtons(), 4);
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    delete sheet;

    // With no destructive title there is no destructive button (-1), the others start at 0, and
    // cancel is 2.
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
    // The layer's parent is the view, so it must fill (0, 0, 320, 436) in view coordinates.
    EXPECT_EQ(sheet->widget()->geometry(), view_->rect());
    EXPECT_TRUE(sheet->widget()->isVisible());
    EXPECT_FALSE(sheet->pressButtonWithTitle(QStringLiteral("拨打此号码")));
}

// Alerts and sheets share their life cycle: each list holds its own kind only, a second
// show does nothing, and answering one leaves the other up.
TEST_F(ActionSheetTest, AnAlertAndASheetUpTogetherAreListedAndAnsweredApart) {
    QPointer<ActionSheet> sheet = makeSheet();
    sheet->showInView(view_);
    // Keeps the first layer. The second show, aimed at the window rather than the view, must leave
    // the sheet where it is and reuse that same layer.
    QWidget* const layer = sheet->widget();
    sheet->showInView(&window_);
    EXPECT_EQ(sheet->widget(), layer);
    // The alert has a null delegate. Answering it must reach neither the sheet nor answers_, which
    // stays empty.
    QPointer<platform::Alert> alert =
        new platform::Alert(QStringLiteral("提示"), QStringLiteral("确定删除吗？"), nullptr,
                            QStringLiteral("取消"), {QStringLiteral("删除")});
    alert->show();

    EXPECT_EQ(ActionSheet::visibleActionSheets(), QList<ActionSheet*>{sheet});
    EXPECT_EQ(platform::Alert::visibleAlerts(), QList<platform::Alert*>{alert});
    ASSERT_TRUE(alert->pressButtonWithTitle(QStringLiteral("删除")));
    // Only the alert was answered, so only it is destroyed. The sheet stays listed and visible.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alert.isNull());
    EXPECT_TRUE(platform::Alert::visibleAlerts().isEmpty());
    EXPECT_EQ(ActionSheet::visibleActionSheets(), QList<ActionSheet*>{sheet});
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(answers_.indexes.empty());
}

}  // namespace

namespace {

// However short the window, the menu's buttons keep their height and never cover each
// other: the menu scrolls instead, and only when it has to.
TEST(ActionSheetHeight, AShortWindowScrollsTheMenuRatherThanSqueezingIt) {
    // Six others plus cancel and no destructive button: seven buttons, each at least 42 pixels
    // high.
    const QStringList others = {QStringLiteral("添加备注"),     QStringLiteral("取消提醒"),
                                QStringLiteral("标记为已使用"), QStringLiteral("转发给好友"),
                                QStringLiteral("删除此条目"),   QStringLiteral("推荐给好友")};
    // At 480 the whole menu fits. At 300 and 160 it does not, so it must scroll, as checked below.
    for (const int height : {480, 300, 160}) {
        SCOPED_TRACE(height);
        platform::Window window;
        window.resize(320, height);
        window.show();
        auto* sheet = new ActionSheet(QStringLiteral("请选择操作"), nullptr, QStringLiteral("取消"),
                                      QString(), others);
        sheet->showInView(&window);
        // Lets pending layout run so the button and scroll area geometry below is final.
        QCoreApplication::processEvents();
        QList<QPushButton*> buttons = sheet->widget()->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 7);
        // findChildren gives no order by position, so the buttons are sorted top to bottom before
        // neighbours are compared.
        std::sort(buttons.begin(), buttons.end(),
                  [](const QPushButton* a, const QPushButton* b) { return a->y() < b->y(); });
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            EXPECT_GE(buttons[i]->height(), 42) << i;
            if (i > 0) {
                // Qt's bottom() is y + height - 1. Requiring the next y to be greater means
                // buttons may touch but never overlap: a button at y 0 with height 42 ends at 41,
                // so the next may start at 42.
                EXPECT_GT(buttons[i]->y(), buttons[i - 1]->geometry().bottom()) << i;
            }
        }
        auto* scroll = sheet->widget()->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        // The scroll area's last pixel row may be no lower than height - 1, for example 159 in the
        // 160-pixel window, so nothing hangs past the window.
        EXPECT_LE(scroll->geometry().bottom(), height - 1);
        // A scroll bar maximum above 0 means the content overflows. It must be true for 300 and
        // 160 and false for 480.
        EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, height < 480);
        // The sheet is deleted each round while its window is still alive, before the window
        // leaves scope.
        delete sheet;
    }
}

}  // namespace
