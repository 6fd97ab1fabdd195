// What the user does with a deal from its cell: the long-press menus, each action's change
// in the store, its notice and its report to the service, the delete confirmation, and
// taps on numbers and links in the message.

#include <QPlainTextEdit>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

#include "CellStage.h"
#include "parser/ParserSMS.h"
#include "platform/widgets/ActionSheet.h"
#include "platform/widgets/Alert.h"
#include "platform/widgets/MessageComposer.h"
#include "platform/widgets/NavigationItem.h"
#include "platform/widgets/Pasteboard.h"
#include "platform/widgets/UiApplication.h"
#include "support/EventLoopWait.h"
#include "ui/entry/InputSMSViewController.h"
#include "ui/share/RecommendViewController.h"
#include "ui/share/WebViewController.h"
#include "ui/text/DSURLLabel.h"

namespace {

using platform::ActionSheet;
using platform::Alert;
using testsupport::waitUntil;

// Blocks every page load that would leave this machine and notes what was asked for.
class PageGuard : public QWebEngineUrlRequestInterceptor {
public:
    // Installs itself on the default profile for the guard's lifetime; the destructor uninstalls
    // it, so blocking is limited to the guard's scope.
    PageGuard() { QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(this); }
    ~PageGuard() override {
        QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(nullptr);
    }
    // Blocks every request, whatever its URL.
    void interceptRequest(QWebEngineUrlRequestInfo& info) override { info.block(true); }
};

class UserContentCellActionsTest : public CellStage {
protected:
    // Holds a real press on the cell until the long press is recognised, then lets go;
    // gives the menu it opened (nullptr when none).
    ActionSheet* longPress() {
        // The minimum press duration is shortened to 20, so the long press is recognised well
        // within waitUntil's wait.
        cell->longPressRecognizer()->setMinimumPressDuration(20);
        // The menu count before the press lets a newly opened menu be detected even if others are
        // still visible; the newest one is returned.
        const qsizetype before = ActionSheet::visibleActionSheets().size();
        QTest::mousePress(cell->touchBackground(), Qt::LeftButton, {}, QPoint(300, 10));
        const bool opened =
            waitUntil([&] { return ActionSheet::visibleActionSheets().size() > before; });
        // The release comes even when no menu appeared, so the press is never left held into the
        // next step.
        QTest::mouseRelease(cell->touchBackground(), Qt::LeftButton, {}, QPoint(300, 10));
        return opened ? ActionSheet::visibleActionSheets().last() : nullptr;
    }

    // Titles are collected in index order, the cancel button included.
    static QStringList buttons(const ActionSheet& sheet) {
        QStringList titles;
        for (int i = 0; i < sheet.numberOfButtons(); ++i) titles << sheet.buttonTitleAtIndex(i);
        return titles;
    }

    // Long-presses the cell and picks title in the menu.
    void choose(const QString& title) {
        ActionSheet* sheet = longPress();
        ASSERT_NE(sheet, nullptr);
        // On failure the message names the title that could not be pressed.
        ASSERT_TRUE(sheet->pressButtonWithTitle(title)) << title.toStdString();
    }

    // The one request the service received after the first `from`, as path and query
    // without the common suffix.
    QByteArray onlyRequestTarget(qsizetype from = 0) {
        // Waits for at least one new request, then spins 50 ms so that a stray second request has
        // time to arrive and fail the count check.
        EXPECT_TRUE(waitUntil([&] { return service.requests().size() > from; }));
        testsupport::spinEventLoop(std::chrono::milliseconds(50));
        EXPECT_EQ(service.requests().size(), from + 1);
        // Returns an empty array instead of reading past the end when nothing arrived.
        if (service.requests().size() <= from) return {};
        const QByteArray target = service.requests().at(from).target;
        return target.left(target.indexOf("&sn="));
    }

    // The DSURLLabel of the message that shows urlString.
    DSURLLabel* linkLabel(const QString& urlString) const {
        // Returns the first label under the cell's URL view whose urlString matches, or nullptr
        // when none does.
        for (DSURLLabel* label : cell->urlView()->findChildren<DSURLLabel*>()) {
            if (label->urlString() == urlString) return label;
        }
        return nullptr;
    }
};

TEST_F(UserContentCellActionsTest, LongPressMenuDependsOnStateAndEndDate) {
    // The full menu has seven titles, with cancel last.
    const QStringList full = {
        QStringLiteral("添加备注"),     QStringLiteral("取消提醒"),
        QStringLiteral("标记为已使用"), QStringLiteral("转发给好友"),
        QStringLiteral("删除此条目"),   QStringLiteral("推荐Mivora管家给好友"),
        QStringLiteral("取消")};
    // The variants swap one entry each: index 1 switches cancel-reminder to restore-reminder, and
    // index 2 switches mark-used to mark-unused, so a used deal offers both swapped entries.
    QStringList cancelledReminder = full;
    cancelledReminder[1] = QStringLiteral("恢复提醒");
    QStringList used = cancelledReminder;
    used[2] = QStringLiteral("标记为未使用");
    // The short menu drops both toggles and keeps five titles.
    const QStringList shortMenu = {QStringLiteral("添加备注"), QStringLiteral("转发给好友"),
                                   QStringLiteral("删除此条目"),
                                   QStringLiteral("推荐Mivora管家给好友"), QStringLiteral("取消")};
    // An endDate of 0 means no end date and still gives the state's full menu, while kNow - 1
    // gives the short menu even for an active deal, so a date in the past decides the menu over
    // the state.
    const struct {
        const char* name;
        int state;
        qint64 endDate;
        QStringList buttons;
    } cases[] = {
        {"active", TuanData::kStateActive, endOfDay(5), full},
        {"reminder cancelled", TuanData::kStateReminderCancelled, endOfDay(5), cancelledReminder},
        {"used", TuanData::kStateUsed, endOfDay(5), used},
        {"used without end date", TuanData::kStateUsed, 0, used},
        {"active without end date", TuanData::kStateActive, 0, full},
        {"active, ran out a second ago", TuanData::kStateActive, kNow - 1, shortMenu},
        {"used, ran out a second ago", TuanData::kStateUsed, kNow - 1, shortMenu},
        {"expired", TuanData::kStateExpired, endOfDay(-2), shortMenu},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new deal with its own counted key, so the deals do not collide in the
        // store.
        cell->setContent(addDeal(QStringLiteral("券号 %1").arg(++n), c.endDate, c.state));
        ActionSheet* sheet = longPress();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->title(), QStringLiteral("请选择操作"));
        EXPECT_EQ(buttons(*sheet), c.buttons);
        // Cancel is always the last button: index 6 in the full menus and index 4 in the short
        // one.
        EXPECT_EQ(sheet->cancelButtonIndex(), c.buttons.size() - 1);
        EXPECT_EQ(sheet->actionSheetStyle(), ActionSheet::Style::BlackTranslucent);
        ASSERT_TRUE(sheet->pressButtonWithTitle(QStringLiteral("取消")));
        // Waits for the menu to close before the next case, so the next long press counts menus
        // from an empty screen.
        ASSERT_TRUE(waitUntil([] { return ActionSheet::visibleActionSheets().isEmpty(); }));
    }
    // Cancel changed nothing anywhere.
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(updatePosters.empty());
    EXPECT_TRUE(list.updated.empty());
    // Service requests arrive asynchronously, so the loop is spun before checking that none was
    // sent.
    testsupport::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_TRUE(service.requests().isEmpty());
}

// Each state change: the store, the list, the notice with the new reminder text, and the
// one request that tells the service.
TEST_F(UserContentCellActionsTest, EachStateChangeIsStoredShownAndReported) {
    // A recordid of nullopt marks a deal never uploaded; marking it used sends an addsms request
    // with the message in the body instead of a modstate one.
    const struct {
        const char* name;
        int state;
        std::optional<QString> recordid;
        QString choice;
        int newState;
        QString notice;
        QByteArray request;
    } cases[] = {
        {"cancel reminder", TuanData::kStateActive, QStringLiteral("71"),
         QStringLiteral("取消提醒"), TuanData::kStateReminderCancelled,
         QStringLiteral("状态更新为 已取消提醒"), "/fvandel.php?ac=modstate&id=71&state=1000"},
        {"restore reminder", TuanData::kStateReminderCancelled, QStringLiteral("72"),
         QStringLiteral("恢复提醒"), TuanData::kStateActive,
         QStringLiteral("状态更新为 还有5天过期"), "/fvandel.php?ac=modstate&id=72&state=100"},
        {"mark used", TuanData::kStateActive, QStringLiteral("73"), QStringLiteral("标记为已使用"),
         TuanData::kStateUsed, QStringLiteral("状态更新为 已使用"),
         "/fvandel.php?ac=usesms&id=73&state=10000"},
        {"mark not used", TuanData::kStateUsed, QStringLiteral("74"),
         QStringLiteral("标记为未使用"), TuanData::kStateActive,
         QStringLiteral("状态更新为 还有5天过期"), "/fvandel.php?ac=modstate&id=74&state=100"},
        {"restore reminder of a used deal", TuanData::kStateUsed, QStringLiteral("75"),
         QStringLiteral("恢复提醒"), TuanData::kStateActive,
         QStringLiteral("状态更新为 还有5天过期"), "/fvandel.php?ac=modstate&id=75&state=100"},
        {"mark used, never uploaded", TuanData::kStateActive, std::nullopt,
         QStringLiteral("标记为已使用"), TuanData::kStateUsed, QStringLiteral("状态更新为 已使用"),
         "/fvandel.php?ac=addsms"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = QStringLiteral("券号 %1").arg(++n);
        TuanData* deal = addDeal(key, endOfDay(5), c.state, QStringLiteral("备注："),
                                 QStringLiteral("01"), c.recordid);
        cell->setContent(deal);
        // The per-case records are cleared, but the service's requests cannot be, so their count
        // is kept as the starting index.
        notices.clear();
        updatePosters.clear();
        list.updated.clear();
        const qsizetype before = service.requests().size();

        choose(c.choice);
        EXPECT_EQ(deal->tuanState(), c.newState);
        EXPECT_EQ(notices, QStringList{c.notice});
        EXPECT_EQ(list.updated, std::vector<TuanData*>{deal});
        // The update notification names the cell as its sender.
        EXPECT_EQ(updatePosters, std::vector<const void*>{cell.data()});
        EXPECT_EQ(onlyRequestTarget(before), c.request);
        // For a never-uploaded deal the request body must carry the message key.
        if (!c.recordid && service.requests().size() > before) {
            EXPECT_TRUE(service.requests().at(before).body.contains(key.toUtf8()));
        }
        // What the store holds, not only what is in memory.
        SingletonMOContext::resetSingletonManager();
        TuanData* stored = TuanData::getTuanData(key);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->tuanState(), c.newState);
    }
}

TEST_F(UserContentCellActionsTest, DeleteOnlyAfterConfirmation) {
    const QString key = QStringLiteral("小肥羊 券号 42");
    TuanData* deal = addDeal(key, endOfDay(5), TuanData::kStateActive, QStringLiteral("备注："),
                             QStringLiteral("01"), QStringLiteral("90"));
    cell->setContent(deal);

    choose(QStringLiteral("删除此条目"));
    ASSERT_EQ(Alert::visibleAlerts().size(), 1);
    Alert* alert = Alert::visibleAlerts().first();
    EXPECT_EQ(alert->title(), QStringLiteral("确认删除"));
    EXPECT_EQ(alert->message(), QStringLiteral("删除操作无法恢复，确认\n删除此条目吗？"));
    EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("取消"));
    EXPECT_EQ(alert->buttonTitleAtIndex(1), QStringLiteral("确定"));
    ASSERT_TRUE(alert->pressButtonWithTitle(QStringLiteral("取消")));
    testsupport::spinEventLoop(std::chrono::milliseconds(50));
    // Cancelling the alert leaves the state, the notices and the service untouched.
    EXPECT_EQ(deal->tuanState(), TuanData::kStateActive);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(service.requests().isEmpty());

    choose(QStringLiteral("删除此条目"));
    // This alert is waited for, because it may appear only after the menu has closed.
    ASSERT_TRUE(waitUntil([] { return Alert::visibleAlerts().size() == 1; }));
    ASSERT_TRUE(Alert::visibleAlerts().first()->pressButtonWithTitle(QStringLiteral("确定")));
    EXPECT_EQ(deal->tuanState(), TuanData::kStateDeleted);
    EXPECT_EQ(notices, QStringList{QStringLiteral("删除成功")});
    EXPECT_EQ(updatePosters, std::vector<const void*>{cell.data()});
    EXPECT_EQ(onlyRequestTarget(), "/fvandel.php?ac=modstate&id=90&state=20000");
    // The deleted deal leaves the deal list.
    EXPECT_FALSE(TuanData::getTuanDataList().contains(deal));
}

// The list may reload while a menu is open and give the cell another deal; the choice
// still concerns the deal that was pressed.
TEST_F(UserContentCellActionsTest, ChoiceActsOnThePressedDealAfterTheCellWasReused) {
    TuanData* pressed = addDeal(QStringLiteral("券号 1"), endOfDay(5));
    TuanData* other = addDeal(QStringLiteral("券号 2"), endOfDay(6));
    cell->setContent(pressed);
    ActionSheet* sheet = longPress();
    ASSERT_NE(sheet, nullptr);
    // Reuses the cell for another deal while the menu is still open, as a list reload would.
    cell->prepareForReuse();
    cell->setContent(other);
    ASSERT_TRUE(sheet->pressButtonWithTitle(QStringLiteral("标记为已使用")));
    EXPECT_EQ(pressed->tuanState(), TuanData::kStateUsed);
    EXPECT_EQ(other->tuanState(), TuanData::kStateActive);
    EXPECT_EQ(notices, QStringList{QStringLiteral("状态更新为 已使用")});
}

TEST_F(UserContentCellActionsTest, TappedDigitRunOffersCallAndCopy) {
    QStringList opened;
    // Replaces the URL opener to capture addresses; returning true reports that opening succeeded.
    platform::UiApplication::setUrlOpener([&](const QString& address) {
        opened << address;
        return true;
    });
    cell->setContent(
        addDeal(QStringLiteral("美团网：客服电话 4006001234 随时为您服务"), endOfDay(5)));
    DSURLLabel* number = linkLabel(QStringLiteral("4006001234"));
    ASSERT_NE(number, nullptr);

    // Runs twice, once to call and once to copy, and each choice needs a fresh tap on the number.
    for (const QString& choice : {QStringLiteral("拨打此号码"), QStringLiteral("复制此号码")}) {
        SCOPED_TRACE(choice.toStdString());
        QTest::mouseClick(number, Qt::LeftButton, {}, QPoint(2, 2));
        ASSERT_TRUE(waitUntil([] { return ActionSheet::visibleActionSheets().size() == 1; }));
        ActionSheet* sheet = ActionSheet::visibleActionSheets().first();
        EXPECT_EQ(sheet->title(), QStringLiteral("请选择操作"));
        EXPECT_EQ(buttons(*sheet),
                  (QStringList{QStringLiteral("拨打此号码"), QStringLiteral("复制此号码"),
                               QStringLiteral("取消")}));
        // The cell keeps the tapped digits for whichever choice follows.
        EXPECT_EQ(cell->clickedNumber(), QStringLiteral("4006001234"));
        ASSERT_TRUE(sheet->pressButtonWithTitle(choice));
        ASSERT_TRUE(waitUntil([] { return ActionSheet::visibleActionSheets().isEmpty(); }));
    }
    EXPECT_EQ(opened, QStringList{QStringLiteral("tel://4006001234")});
    EXPECT_EQ(platform::Pasteboard::string(), QStringLiteral("4006001234"));
    // Restores the default opener, so later tests do not write into this test's list.
    platform::UiApplication::setUrlOpener({});
    // Nothing about the deal changed; the copy says it was made.
    EXPECT_EQ(notices, QStringList{QStringLiteral("号码已复制")});
    // Neither choice pushed a screen.
    EXPECT_TRUE(nav->topViewController() == root);
}

TEST_F(UserContentCellActionsTest, TappedLinkWithoutDigitsOpensTheWebPageScreen) {
    // The guard keeps the web page from loading anything while the test runs.
    PageGuard guard;
    cell->setContent(
        addDeal(QStringLiteral("详见 http://www.meituan.com/deal 欢迎光临"), endOfDay(5)));
    DSURLLabel* link = linkLabel(QStringLiteral("http://www.meituan.com/deal"));
    ASSERT_NE(link, nullptr);
    // A link without digits skips the menu and pushes the web page screen directly.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(2, 2));

    auto* page = qobject_cast<WebViewController*>(nav->topViewController());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->requestObj().has_value());
    EXPECT_EQ(page->requestObj()->url(), QUrl(QStringLiteral("http://www.meituan.com/deal")));
    EXPECT_TRUE(ActionSheet::visibleActionSheets().isEmpty());
}

// The memo screen opens for the pressed deal; saving there refreshes through the cell.
TEST_F(UserContentCellActionsTest, MemoOpensTheMemoScreenWhichRefreshesThroughTheCell) {
    const QString text = QStringLiteral(
        "您购买的俏江南双人午市套餐，美团券号：1234567890，密码：9876，有效期至2026年"
        "3月15日。【美团网】");
    // The memo screen saves only a message the parser still recognises.
    ParserSMS::setResourceDirectory(VIDI_BUILD_RESOURCES);
    TuanData* deal = addDeal(text, endOfDay(5));
    cell->setContent(deal);
    choose(QStringLiteral("添加备注"));

    auto* memo = qobject_cast<InputSMSViewController*>(nav->topViewController());
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->navigationItem()->title(), QStringLiteral("添加备注"));
    EXPECT_EQ(memo->type(), InputSMSViewController::kTypeComments);
    EXPECT_EQ(memo->tuanData(), deal);
    // The cell itself, as a RefreshCellDelegate, receives the memo screen's refresh.
    EXPECT_EQ(memo->delegate(), static_cast<RefreshCellDelegate*>(cell.data()));

    memo->commetnsTextView()->setPlainText(QStringLiteral("带上身份证"));
    // Saving stores the existing "备注：" prefix followed by the typed text.
    memo->addSMSContent();
    ParserSMS::setResourceDirectory(std::string());
    SCOPED_TRACE(notices.join(QStringLiteral(" | ")).toStdString());
    EXPECT_EQ(deal->comments(), QStringLiteral("备注：带上身份证"))
        << notices.join(u'|').toStdString();
    EXPECT_EQ(list.updated, std::vector<TuanData*>{deal});
    // The first update notification is posted by the cell, through the delegate path.
    EXPECT_EQ(updatePosters.front(), cell.data());
    // The cell's notice comes first and the memo screen's own replaces it.
    ASSERT_EQ(notices.size(), 2);
    // The cell's notice shows the deal's reminder text, here 5 days left, before the memo screen's
    // success notice.
    EXPECT_EQ(notices[0], QStringLiteral("状态更新为 还有5天过期"));
    EXPECT_EQ(notices[1], QStringLiteral("添加备注成功"));
}

// A composer that never sends: enough to open it.
class IdleBackend : public platform::MessageComposer::Backend {
public:
    void send(const QStringList&, const QString&, std::function<void(bool)>) override {}
};

TEST_F(UserContentCellActionsTest, ForwardOpensTheComposerWithTheWholeMessage) {
    // The idle backend lets the composer open without sending anything; it is removed again at the
    // end of the test.
    platform::MessageComposer::setBackend(std::make_unique<IdleBackend>());
    const QString text = QStringLiteral("美团网：双人套餐 券号 1234 5678，有效期至3月20日");
    cell->setContent(addDeal(text, endOfDay(5)));
    choose(QStringLiteral("转发给好友"));
    // The composer is shown modally, not pushed onto the navigation stack.
    auto* composer = qobject_cast<platform::MessageComposer*>(nav->modalViewController());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->body(), text);
    platform::MessageComposer::setBackend(nullptr);
}

TEST_F(UserContentCellActionsTest, RecommendOpensTheRecommendScreen) {
    cell->setContent(addDeal(QStringLiteral("券号 1"), endOfDay(5)));
    choose(QStringLiteral("推荐Mivora管家给好友"));
    auto* screen = qobject_cast<RecommendViewController*>(nav->topViewController());
    ASSERT_NE(screen, nullptr);
    // The recommend screen is pushed with its own title.
    EXPECT_EQ(screen->navigationItem()->title(), QStringLiteral("推荐给好友"));
}

}  // namespace
