#include "app/screens/Screenshots.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QVariantMap>

#include <chrono>

#include <QLineEdit>
#include <QPlainTextEdit>
#include "app/MivoraManagerAppDelegate.h"
#include "ui/nav/ViewManager.h"
#include "app/screens/DealCellScenes.h"
#include "app/screens/SampleDeals.h"
#include "app/screens/ScreenshotStage.h"
#include "platform/widgets/ActionSheet.h"
#include "platform/widgets/LongPressRecognizer.h"
#include "platform/widgets/MessageComposer.h"
#include "platform/NotificationCenter.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "service/ConnectionHandler.h"
#include "store/BackupStatus.h"
#include "store/TuanData.h"
#include "ui/backup/BackupViewController.h"
#include "ui/backup/RestoreViewController.h"
#include "ui/entry/DealCorrectionFields.h"
#include "ui/entry/InputSMSViewController.h"
#include "ui/list/MailViewController.h"
#include "ui/list/UndoButton.h"
#include "ui/list/UserContentCell.h"
#include "ui/share/RecommendViewController.h"
#include "ui/share/WebViewController.h"
#include "util/GeneralTool.h"

using namespace std::chrono_literals;

namespace {

// The first screen as the app starts: the title bar with the icon button, "手工导入" and
// the deal list with one deal of every state.
void listScene(ScreenshotStage& /*stage*/) {}

// The list with a search typed in the field above the rows.
void listSearchScene(ScreenshotStage& stage) {
    stage.firstScreen().setSearchText(QStringLiteral("美团"));
}

// The reminder settings, as the list's icon opens them.
void settingsScene(ScreenshotStage& stage) {
    stage.firstScreen().openSettings();
}

// The import screen as "手工导入" opens it, a message pasted and a memo typed.
void importScene(ScreenshotStage& stage) {
    stage.firstScreen().manualImport();
    auto* screen = qobject_cast<InputSMSViewController*>(
        ViewManager::singletonManager().topNavView()->topViewController());
    if (!screen) return;
    screen->smsContetnTextView()->setPlainText(QString::fromUtf8(SampleDeals::newMessage()));
    screen->commetnsTextView()->setPlainText(QStringLiteral("周末和同学一起"));
}

// The memo screen for a deal that has a memo, as the cell's menu opens it.
void memoScene(ScreenshotStage& /*stage*/) {
    auto* screen = new InputSMSViewController;
    screen->setType(InputSMSViewController::kTypeComments);
    screen->setTuanData(SampleDeals::dealWithMemo());
    ViewManager::presentModalView(screen, false);
    screen->setTitle(QStringLiteral("添加备注"));
}

// The memo screen with a correction under way: another last day picked, the shop renamed.
void correctScene(ScreenshotStage& stage) {
    memoScene(stage);
    auto* screen = qobject_cast<InputSMSViewController*>(
        ViewManager::singletonManager().topNavView()->topViewController());
    if (!screen || !screen->corrections()) return;
    screen->corrections()->pickDay(QDate(2012, 6, 15));
    screen->corrections()->shopField()->setText(QStringLiteral("俏江南"));
}

// The update alert, shown by the application delegate for a service answer that names
// another version.
void updateAlertScene(ScreenshotStage& stage) {
    auto* delegate = new MivoraManagerAppDelegate;
    delegate->setParent(&stage.window());  // lives as long as the alert may answer to it
    const QByteArray answer = QByteArrayLiteral(
        R"({"result":"ok","latestver":"iphone-1.1.0","updateurl":"http://example.com/vidi",)"
        R"("mustupdate":"0","updateinfo":"新版本支持更多团购网站，修正了提醒时间的问题。"})");
    delegate->responseGetResult(
        {ConnectionHandler::kFinishLoading, nullptr, {{ConnectionHandler::kReceivedData, answer}}});
}

// Holds a press on the list's first deal until its menu opens, then lets go; gives the
// menu (nullptr when none opened).
platform::ActionSheet* longPressFirstDeal(ScreenshotStage& stage) {
    platform::TableView* table = stage.firstScreen().mainTableView();
    auto* cell = qobject_cast<UserContentCell*>(table->cellForRowAtIndexPath({0, 0}));
    if (!cell) return nullptr;
    QWidget* target = cell->touchBackground();
    const QPointF at(target->width() - 20, 10);
    const QPointF global = target->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &press);
    ScreenshotStage::settle(
        std::chrono::milliseconds(cell->longPressRecognizer()->minimumPressDuration() + 200));
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(target, &release);
    const QList<platform::ActionSheet*> sheets = platform::ActionSheet::visibleActionSheets();
    return sheets.isEmpty() ? nullptr : sheets.last();
}

// The menu a long press on a deal opens, rising from the bottom.
void actionSheetScene(ScreenshotStage& stage) {
    longPressFirstDeal(stage);
}

// The question that "删除此条目" in that menu asks.
void deleteConfirmationScene(ScreenshotStage& stage) {
    if (platform::ActionSheet* sheet = longPressFirstDeal(stage)) {
        sheet->pressButtonWithTitle(QStringLiteral("删除此条目"));
    }
}

// The transient notice over the list, at its full size.
void noticeScene(ScreenshotStage& /*stage*/) {
    GeneralTool::showAlertViewWithTitle(QStringLiteral("导入成功，长按条目可进行操作"));
    ScreenshotStage::settle(1050ms);  // it grows for one second, then fades
}

// After a deletion: the notice, and "撤销" under it for a few seconds.
void undoScene(ScreenshotStage& stage) {
    GeneralTool::showAlertViewWithTitle(QStringLiteral("删除成功"));
    UndoButton::offer(&stage.window(), [] {});
    ScreenshotStage::settle(1050ms);
}

// The recommend screen, opened from the list as the deal list opens it.
RecommendViewController* openRecommendScreen() {
    auto* recommend = new RecommendViewController;
    ViewManager::presentModalView(recommend, false);
    recommend->setTitle(QStringLiteral("推荐给好友"));
    return recommend;
}

void recommendScene(ScreenshotStage& /*stage*/) {
    openRecommendScreen();
}

// The composer as the contacts row opens it, a recipient entered. Its backend runs
// "true", which sends nothing; no message is sent here anyway.
void composerScene(ScreenshotStage& /*stage*/) {
    platform::MessageComposer::setBackend(
        std::make_unique<platform::MessageComposer::CommandBackend>(QStringLiteral("true")));
    openRecommendScreen()->cellClick(QStringLiteral("推荐给手机联系人"));
    if (auto* composer = qobject_cast<platform::MessageComposer*>(
            ViewManager::singletonManager().topNavView()->modalViewController())) {
        composer->setRecipients({QStringLiteral("13800138000")});
    }
    platform::MessageComposer::setBackend(nullptr);
}

// A web page inside the app, once loaded: a page of our own, so that nothing is fetched.
void webPageScene(ScreenshotStage& /*stage*/) {
    const QString page = QStringLiteral(
        "<html><head><meta name=viewport content='width=device-width'></head>"
        "<body style='font-family:sans-serif;margin:16px'><h3>分享到微博</h3>"
        "<textarea style='width:100%;height:120px'>推荐\u201CMivoravidi\u201D，超酷团购提醒"
        "手机应用，超级方便！</textarea><p><button>分享</button></p></body></html>");
    auto* screen = new WebViewController;
    screen->setRequestObj(
        QNetworkRequest(QUrl(QStringLiteral("data:text/html;charset=utf-8,") +
                             QString::fromLatin1(QUrl::toPercentEncoding(page)))));
    ViewManager::presentModalView(screen, false);
    screen->setTitle(QStringLiteral("新浪微博"));
    for (int i = 0; i < 100 && screen->waitingIndicator(); ++i) ScreenshotStage::settle(100ms);
    ScreenshotStage::settle(500ms);  // the page paints after it has loaded
}

// Some deals waiting and one refused, as the backup screen counts them.
void mixBackupStates() {
    const QList<TuanData*> deals = TuanData::getTuanDataList();
    if (deals.size() < 3) return;
    TuanData::addComments(QStringLiteral("备注：改过，还没备份"), *deals[0]->tuanContent());
    TuanData::setReminder(*deals[1]->tuanContent(), true);
    deals[2]->setSynchronized(false);
    deals[2]->setRefused(true);
    TuanData::saveChangeToDB();
    BackupStatus::noteSuccessfulBackup(SampleDeals::kNow - 3 * 3600);
}

// The list with deals not backed up yet, each marked quietly after its shop's name.
void listNotBackedUpScene(ScreenshotStage& stage) {
    mixBackupStates();
    stage.firstScreen().refreshViewData();
}

// The backup screen, opened from the icon of the list's title bar.
void backupScene(ScreenshotStage& stage) {
    mixBackupStates();
    stage.firstScreen().openBackup();
}

// The restore screen with a code pasted, and the question "恢复" asks first.
void restoreScene(ScreenshotStage& stage) {
    stage.firstScreen().openBackup();
    auto* backup = qobject_cast<BackupViewController*>(
        ViewManager::singletonManager().topNavView()->topViewController());
    if (!backup) return;
    backup->openRestore();
    auto* restore = qobject_cast<RestoreViewController*>(
        ViewManager::singletonManager().topNavView()->topViewController());
    if (!restore) return;
    restore->codeField()->setText(QStringLiteral("09CC 5A7E 48DE 4DD0 BC71 AFEF A9F1 1C34"));
    restore->codeField()->setCursorPosition(0);
    restore->askToRestore();
}

}  // namespace

std::vector<Screenshot> screenshots() {
    return {
        {QStringLiteral("list"), listScene},
        {QStringLiteral("list-search"), listSearchScene},
        {QStringLiteral("reminder-settings"), settingsScene},
        {QStringLiteral("import-screen"), importScene},
        {QStringLiteral("memo-screen"), memoScene},
        {QStringLiteral("correct-screen"), correctScene},
        {QStringLiteral("update-alert"), updateAlertScene},
        {QStringLiteral("action-sheet"), actionSheetScene},
        {QStringLiteral("delete-confirmation"), deleteConfirmationScene},
        {QStringLiteral("notice"), noticeScene},
        {QStringLiteral("undo"), undoScene},
        {QStringLiteral("recommend"), recommendScene},
        {QStringLiteral("composer"), composerScene},
        {QStringLiteral("web-page"), webPageScene},
        {QStringLiteral("deal-cells"), dealCellsScene},
        {QStringLiteral("number-menu"), numberMenuScene},
        {QStringLiteral("list-not-backed-up"), listNotBackedUpScene},
        {QStringLiteral("backup-screen"), backupScene},
        {QStringLiteral("restore-dialog"), restoreScene},
    };
}
