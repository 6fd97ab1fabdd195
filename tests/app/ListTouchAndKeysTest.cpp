/*
 * Drives the deal list with synthetic mouse and key events and checks what each gesture opens. It
 * covers drags and long presses that start on a number or link, taps that open the number menu,
 * desktop keys that close, confirm and scroll, and the layout at other window widths.
 * ListTouchTest stores deals before showList and records every address the app asks the system to
 * open, answering with systemOpens. DesktopKeysTest instead launches the whole app through the
 * delegate and sends keys to the focused widget. The define takes effect only because it comes
 * before <QTest> is included.
 */
#define QTEST_QPA_MOUSE_HANDLING  // mouse events travel through the window, as real ones do
// The deal list under a person's hands: taps, drags and long presses on the numbers and
// links of a message, and the keys a desktop offers.
#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <nlohmann/json.hpp>

#include <tuple>

#include "DealScreenFixture.h"
#include "app/MivoraManagerAppDelegate.h"
#include "platform/widgets/ActionSheet.h"
#include "platform/widgets/Alert.h"
#include "platform/widgets/MessageComposer.h"
#include "platform/widgets/NavigationItem.h"
#include "platform/widgets/Pasteboard.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/UiApplication.h"
#include "ui/entry/InputSMSViewController.h"
#include "ui/list/MailViewController.h"
#include "ui/list/UserContentCell.h"
#include "ui/share/RecommendViewController.h"
#include "ui/text/DSURLLabel.h"
#include "ui/text/DSURLView.h"
#include "ui/text/LineBreakLabel.h"

namespace {

using platform::ActionSheet;
using testsupport::waitUntil;

const QString kNumber = QStringLiteral("4006001234");
const QString kLink = QStringLiteral("http://www.example.com/deal");
const QString kDealMenuTitle = QStringLiteral("添加备注");
const QString kCallTitle = QStringLiteral("拨打此号码");

class ListTouchTest : public DealScreenFixture {
protected:
    void SetUp() override {
        DealScreenFixture::SetUp();
        fixture.replyToAll(testsupport::FixtureReply::answer(R"({"result":"ok"})"));
        // Records each address rather than opening it and answers with systemOpens, so a case can
        // make the system refuse a call.
        platform::UiApplication::setUrlOpener([this](const QString& address) {
            opened << address;
            return systemOpens;
        });
    }
    void TearDown() override {
        // Sheets still open, e.g. after a failed check, are deleted before the base fixture drops
        // the window and hooks.
        for (ActionSheet* sheet : ActionSheet::visibleActionSheets()) sheet->deleteLater();
        platform::UiApplication::setUrlOpener({});
        DealScreenFixture::TearDown();
    }

    // Stores a deal whose end is ten days ahead.
    static void storeDeal(const QString& text) {
        // Ten days past the fixed now keeps every stored deal valid.
        const nlohmann::ordered_json dictionary{
            {"sms", text.toStdString()},   {"valid", 0},
            {"expire", kNow + 10 * 86400}, {"comments", "备注："},
            {"storename", "美团网"},       {"pictureID", "01"}};
        ASSERT_TRUE(TuanData::addTuanData(dictionary)) << text.toStdString();
    }

    // The list with its deals, shown in the window.
    void showList() {
        list = new MailViewController;
        navigation = showWindow(list);
        list->loadViewIfNeeded();
        // Drops notices raised while loading, so checks see only those caused by the test's own
        // taps.
        notices.clear();
    }

    platform::TableView* table() const { return list->mainTableView(); }

    // The first piece in sight of the link whose whole text is urlString.
    DSURLLabel* linkLabel(const QString& urlString) const {
        // Only visible cells are searched, so the target must be on screen; the match is on the
        // whole urlString, not a part of it.
        for (platform::TableViewCell* cell : table()->visibleCells()) {
            const auto* deal = qobject_cast<UserContentCell*>(cell);
            if (!deal || !deal->urlView()) continue;
            for (DSURLLabel* label : deal->urlView()->findChildren<DSURLLabel*>()) {
                if (label->urlString() == urlString) return label;
            }
        }
        return nullptr;
    }

    // Titles of all open sheets, in order; tests that need a single sheet check the count
    // separately.
    static QStringList sheetButtons() {
        QStringList titles;
        for (const ActionSheet* sheet : ActionSheet::visibleActionSheets()) {
            for (int i = 0; i < sheet->numberOfButtons(); ++i) {
                titles << sheet->buttonTitleAtIndex(i);
            }
        }
        return titles;
    }

    QPointer<MailViewController> list;
    QPointer<CTabNavigationController> navigation;
    QStringList opened;
    bool systemOpens = true;
};

// Dragging the list by a number or a link scrolls it; nothing opens, and the link is
// drawn blue again.
TEST_F(ListTouchTest, DraggingFromANumberOrLinkOnlyScrolls) {
    // Eight deals give the list room to scroll down.
    for (int i = 0; i < 8; ++i) {
        storeDeal(QStringLiteral("第%1张券 电话 %2 详见 %3").arg(i).arg(kNumber, kLink));
    }
    showList();
    for (const QString& target : {kNumber, kLink}) {
        SCOPED_TRACE(target.toStdString());
        // Back at the top each round, so the first deal's labels are in sight and the earlier drag
        // does not shift the start.
        table()->setContentOffset(QPointF(0, 0));
        DSURLLabel* label = linkLabel(target);
        ASSERT_NE(label, nullptr);
        const QPoint start = label->mapTo(table()->viewport(), QPoint(2, 2));
        // The press turns the label red; the moves then go to the viewport, ending 60 pixels above
        // the start.
        QTest::mousePress(label, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(label->urlLabel()->textColor(), QColor(Qt::red));
        for (int dy = 10; dy <= 60; dy += 10) {
            QTest::mouseMove(table()->viewport(), start - QPoint(0, dy));
        }
        QTest::mouseRelease(table()->viewport(), Qt::LeftButton, {}, start - QPoint(0, 60));
        testsupport::spinEventLoop(std::chrono::milliseconds(50));
        // Content dragged up 60 pixels leaves a positive offset, while no sheet or pushed screen
        // appears and the label returns to blue.
        EXPECT_GT(table()->contentOffset().y(), 0);
        EXPECT_TRUE(ActionSheet::visibleActionSheets().isEmpty());
        EXPECT_EQ(navigation->topViewController(), list);
        EXPECT_EQ(label->urlLabel()->textColor(), QColor(Qt::blue));
    }
}

// A long press on a number or a link opens the deal's menu, and only that.
TEST_F(ListTouchTest, ALongPressOnANumberOrLinkOpensOnlyTheDealMenu) {
    storeDeal(QStringLiteral("电话 %1 详见 %2").arg(kNumber, kLink));
    showList();
    for (const QString& target : {kNumber, kLink}) {
        SCOPED_TRACE(target.toStdString());
        DSURLLabel* label = linkLabel(target);
        ASSERT_NE(label, nullptr);
        auto* cell = qobject_cast<UserContentCell*>(table()->visibleCells().first());
        // 20 ms makes the long press fire quickly; with one deal stored, the first visible cell is
        // that deal.
        cell->longPressRecognizer()->setMinimumPressDuration(20);
        QTest::mousePress(label, Qt::LeftButton, {}, QPoint(2, 2));
        // The sheet opens while the button is still down, so the later release over the label must
        // not count as a tap too.
        ASSERT_TRUE(waitUntil([] { return !ActionSheet::visibleActionSheets().isEmpty(); }));
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(2, 2));
        testsupport::spinEventLoop(std::chrono::milliseconds(50));
        ASSERT_EQ(ActionSheet::visibleActionSheets().size(), 1);
        EXPECT_TRUE(sheetButtons().contains(kDealMenuTitle));
        // No call entry means this is the deal menu, not the number menu that a tap opens.
        EXPECT_FALSE(sheetButtons().contains(kCallTitle));
        EXPECT_EQ(navigation->topViewController(), list);  // no web page under the menu
        EXPECT_EQ(label->urlLabel()->textColor(), QColor(Qt::blue));
        // Closed before the next target, so that round again starts with no sheet.
        ASSERT_TRUE(ActionSheet::visibleActionSheets().first()->pressButtonWithTitle(
            QStringLiteral("取消")));
        ASSERT_TRUE(waitUntil([] { return ActionSheet::visibleActionSheets().isEmpty(); }));
    }
}

// Digits outside the basic plane make a number like any other: a tap offers to call it.
TEST_F(ListTouchTest, TappingDigitsOutsideTheBasicPlaneOffersTheNumberMenu) {
    const QString digits = QStringLiteral(
        "\U0001D7CF\U0001D7D0\U0001D7D1\U0001D7D2"
        "\U0001D7D3\U0001D7D4\U0001D7D5");  // bold 1 to 7
    // Seven digits of two UTF-16 units each: the label's whole text must be all 14 units for
    // linkLabel to find it.
    storeDeal(QStringLiteral("热线 %1 咨询").arg(digits));
    showList();
    DSURLLabel* label = linkLabel(digits);
    ASSERT_NE(label, nullptr);
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_TRUE(waitUntil([] { return !ActionSheet::visibleActionSheets().isEmpty(); }));
    // The number menu with exactly its three entries, in this order.
    EXPECT_EQ(sheetButtons(),
              (QStringList{kCallTitle, QStringLiteral("复制此号码"), QStringLiteral("取消")}));
    EXPECT_EQ(navigation->topViewController(), list);
}

// The number menu says what it did, and that a call could not be made.
TEST_F(ListTouchTest, TheNumberMenuTellsItsOutcome) {
    storeDeal(QStringLiteral("电话 %1").arg(kNumber));
    showList();
    // Each case taps the number and picks an entry: copying leaves one notice, an accepted call
    // none, and a refused call one saying the call failed.
    const struct {
        const char* name;
        QString choice;
        bool systemOpens;
        QString notice;
    } cases[] = {
        {"copy", QStringLiteral("复制此号码"), true, QStringLiteral("号码已复制")},
        {"call", kCallTitle, true, QString()},
        {"call refused", kCallTitle, false, QStringLiteral("无法拨打此号码")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        // Set before the tap so the opener answers this case's call.
        systemOpens = c.systemOpens;
        QTest::mouseClick(linkLabel(kNumber), Qt::LeftButton, {}, QPoint(2, 2));
        ASSERT_TRUE(waitUntil([] { return !ActionSheet::visibleActionSheets().isEmpty(); }));
        ASSERT_TRUE(ActionSheet::visibleActionSheets().first()->pressButtonWithTitle(c.choice));
        ASSERT_TRUE(waitUntil([] { return ActionSheet::visibleActionSheets().isEmpty(); }));
        EXPECT_EQ(notices, c.notice.isEmpty() ? QStringList() : QStringList{c.notice});
    }
    EXPECT_EQ(platform::Pasteboard::string(), kNumber);
    EXPECT_EQ(opened, (QStringList{"tel://" + kNumber, "tel://" + kNumber}));
}

// The app as launched, driven from a keyboard.
class DesktopKeysTest : public ListTouchTest {
protected:
    // Launches through the delegate as the app starts and makes its window active, so key clicks
    // reach the focused widget.
    void launch() {
        app = std::make_unique<MivoraManagerAppDelegate>();
        ASSERT_TRUE(app->didFinishLaunchingWithOptions());
        QApplication::setActiveWindow(app->window());
        list = qobject_cast<MailViewController*>(app->latest()->topViewController());
        ASSERT_NE(list, nullptr);
        // Lets launch-time events run, then drops the notices they raised.
        testsupport::spinEventLoop(std::chrono::milliseconds(20));
        notices.clear();
    }
    void TearDown() override {
        // The app and its window go first, before the base fixtures clear the hooks and settings
        // the launch used.
        app.reset();
        ListTouchTest::TearDown();
    }

    // A key as a person types it: to the widget with the focus, else to the window.
    void type(Qt::Key key) {
        QWidget* target = app->window()->focusWidget();
        QTest::keyClick(target ? target : app->window(), key);
        // Lets the key's posted effects run before the caller checks.
        testsupport::spinEventLoop(std::chrono::milliseconds(10));
    }

    // Long-presses the first deal and picks choice in its menu (nothing when empty).
    void dealMenu(const QString& choice = QString()) {
        auto* cell = qobject_cast<UserContentCell*>(table()->visibleCells().first());
        ASSERT_NE(cell, nullptr);
        cell->longPressRecognizer()->setMinimumPressDuration(20);
        // Pressed on the cell's touch background at x=300, y=10; the 20 ms duration set above lets
        // the wait below see the menu soon.
        QTest::mousePress(cell->touchBackground(), Qt::LeftButton, {}, QPoint(300, 10));
        ASSERT_TRUE(waitUntil([] { return !ActionSheet::visibleActionSheets().isEmpty(); }));
        QTest::mouseRelease(cell->touchBackground(), Qt::LeftButton, {}, QPoint(300, 10));
        if (!choice.isEmpty()) {
            // last() picks the newest sheet, the one the long press just opened.
            ASSERT_TRUE(ActionSheet::visibleActionSheets().last()->pressButtonWithTitle(choice));
        }
    }

    std::unique_ptr<MivoraManagerAppDelegate> app;
};

// Escape closes whatever is on top, one layer per press: a sheet, an alert without deleting, a
// pushed screen even from a text field, and a modal composer; Return confirms an alert.
TEST_F(DesktopKeysTest, EscapeClosesWhatIsOnTopAndReturnConfirmsAnAlert) {
    storeDeal(QStringLiteral("电话 %1").arg(kNumber));
    launch();

    dealMenu();
    type(Qt::Key_Escape);
    EXPECT_TRUE(ActionSheet::visibleActionSheets().isEmpty());
    // Leaving the menu by Escape removes no deal.
    EXPECT_EQ(list->mailArray().size(), 1);

    dealMenu(QStringLiteral("删除此条目"));
    ASSERT_EQ(platform::Alert::visibleAlerts().size(), 1);
    type(Qt::Key_Escape);
    EXPECT_TRUE(platform::Alert::visibleAlerts().isEmpty());
    // Escape on the delete alert cancels it, so the deal is still there.
    EXPECT_EQ(list->mailArray().size(), 1);

    // Escape with nothing over the list changes nothing.
    type(Qt::Key_Escape);
    EXPECT_EQ(app->latest()->topViewController(), list);

    // A pushed screen closes as its return button closes it, also from a text field.
    auto* import = qobject_cast<QAbstractButton*>(list->navigationItem()->rightItem());
    ASSERT_NE(import, nullptr);
    // The navigation bar's right item pushes the import screen over the list.
    QTest::mouseClick(import, Qt::LeftButton);
    ASSERT_NE(app->latest()->topViewController(), list);
    // With focus inside a text edit, the editor receives Escape first; it must still close the
    // screen.
    app->latest()->topViewController()->findChild<QPlainTextEdit*>()->setFocus();
    type(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return app->latest()->topViewController() == list; }));

    // The composer over the recommend screen closes as its cancel button closes it (which,
    // opened from the recommend screen, goes back to the list).
    platform::MessageComposer::setBackend(
        std::make_unique<platform::MessageComposer::CommandBackend>(QStringLiteral("true")));
    // With the command backend set above, choosing recommend in the deal menu pushes the recommend
    // screen.
    dealMenu(QStringLiteral("推荐Mivora管家给好友"));
    auto* recommend = qobject_cast<RecommendViewController*>(app->latest()->topViewController());
    ASSERT_NE(recommend, nullptr);
    recommend->cellClick(QStringLiteral("推荐给手机联系人"));
    ASSERT_NE(app->latest()->modalViewController(), nullptr);
    type(Qt::Key_Escape);
    // Closing is asynchronous, so the check waits.
    ASSERT_TRUE(waitUntil([&] { return app->latest()->modalViewController() == nullptr; }));
    EXPECT_EQ(app->latest()->topViewController(), list);
    // Unset so the command backend does not outlive this test.
    platform::MessageComposer::setBackend(nullptr);

    dealMenu(QStringLiteral("删除此条目"));
    ASSERT_EQ(platform::Alert::visibleAlerts().size(), 1);
    // Return confirms the delete alert, and the deal leaves both the list and the store.
    type(Qt::Key_Return);
    EXPECT_TRUE(platform::Alert::visibleAlerts().isEmpty());
    EXPECT_TRUE(list->mailArray().isEmpty());
    EXPECT_TRUE(TuanData::getTuanDataList().isEmpty());
}

// Each key's target offset is exact: Up at the top stays 0, Down moves one row, PageDown moves one
// viewport height, End and Home hit the ends, and PageDown at the end or PageUp at the top stays
// put.
TEST_F(DesktopKeysTest, TheListScrollsWithTheKeyboard) {
    for (int i = 0; i < 40; ++i) storeDeal(QStringLiteral("第%1张券").arg(i));
    launch();
    const double page = table()->viewport()->height();
    // Largest offset: with a 400-pixel viewport and 2000 of content, End goes to 1600 and PageUp
    // from there goes to 1200.
    const double end = table()->contentSize().height() - page;
    // More than three pages of content, so only the steps meant to hit an end reach one.
    ASSERT_GT(end, 2 * page);
    const struct {
        Qt::Key key;
        double offset;
    } steps[] = {
        {Qt::Key_Up, 0},
        {Qt::Key_Down, platform::TableView::kDefaultRowHeight},
        {Qt::Key_PageDown, platform::TableView::kDefaultRowHeight + page},
        {Qt::Key_End, end},
        {Qt::Key_PageDown, end},
        {Qt::Key_PageUp, end - page},
        {Qt::Key_Home, 0},
        {Qt::Key_PageUp, 0},
    };
    for (const auto& step : steps) {
        // Names the key in any failure message.
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        type(step.key);
        EXPECT_DOUBLE_EQ(table()->contentOffset().y(), step.offset);
    }
}

// At 320 points the layout is the phone's; a wider window gives the extra width to the
// list's text column and to the import form, and a narrower one is not offered.
TEST_F(DesktopKeysTest, AWiderWindowWidensTheListAndTheForms) {
    // Long enough to wrap onto several lines at both widths, so the wider row needs fewer.
    const QString text = QStringLiteral(
        "您购买的俏江南双人精致午市套餐，美团券号：1234567890，密码：9876，有效期至2012年6月30日，"
        "请在有效期内使用。详询客服，祝您用餐愉快。【美团网】");
    storeDeal(text);
    launch();
    platform::Window* window = app->window();
    const auto rowGeometry = [&] {
        auto* cell = qobject_cast<UserContentCell*>(table()->visibleCells().first());
        return std::tuple(cell->width(), cell->urlView()->width(),
                          cell->timeLabel()->geometry().right(), cell->height());
    };
    // At 320 the row is the phone's, with a 232-point text column.
    const auto [width320, column320, timeRight320, height320] = rowGeometry();
    EXPECT_EQ(width320, 320);
    EXPECT_EQ(column320, 232);

    // The 160 extra points go wholly to the text column, and the time label moves right by the
    // same 160.
    window->resize(480, 480);
    testsupport::spinEventLoop(std::chrono::milliseconds(20));
    const auto [width480, column480, timeRight480, height480] = rowGeometry();
    EXPECT_EQ(width480, 480);
    EXPECT_EQ(column480, 232 + 160);
    EXPECT_EQ(timeRight480, timeRight320 + 160);
    EXPECT_LT(height480, height320);  // the longer lines need fewer of them

    auto* import = qobject_cast<QAbstractButton*>(list->navigationItem()->rightItem());
    QTest::mouseClick(import, Qt::LeftButton);
    auto* screen = qobject_cast<InputSMSViewController*>(app->latest()->topViewController());
    ASSERT_NE(screen, nullptr);
    testsupport::spinEventLoop(std::chrono::milliseconds(20));
    // The import form's 300-point-wide parts grow by the same 160.
    EXPECT_EQ(screen->smsContetnTextView()->width(), 300 + 160);
    EXPECT_EQ(screen->commetnsTextView()->width(), 300 + 160);
    EXPECT_EQ(screen->pasteButton()->width(), 300 + 160);
    EXPECT_EQ(screen->tipsBackground()->width(), 300 + 160);

    // Below 320 the window is held at 320, and the forms return to 300.
    window->resize(200, 480);
    testsupport::spinEventLoop(std::chrono::milliseconds(20));
    EXPECT_EQ(window->width(), 320);
    EXPECT_EQ(screen->smsContetnTextView()->width(), 300);
    EXPECT_EQ(screen->pasteButton()->width(), 300);
}

}  // namespace
