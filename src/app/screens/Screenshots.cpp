#include "app/screens/Screenshots.h"

#include <QByteArray>
#include <QVariantMap>

#include <chrono>

#include "app/MivoraManagerAppDelegate.h"
#include "app/ViewManager.h"
#include "app/screens/ScreenshotStage.h"
#include "platform/ActionSheet.h"
#include "platform/NotificationCenter.h"
#include "platform/ViewController.h"
#include "platform/Window.h"
#include "service/ConnectionHandler.h"
#include "util/GeneralTool.h"

using namespace std::chrono_literals;

namespace {

// The first screen as the app starts: the title bar with the icon button, and the list.
void listScene(ScreenshotStage& /*stage*/) {}

// A screen opened over the list: the return button carries the list's title.
void openedScreenScene(ScreenshotStage& /*stage*/) {
    auto* screen = new platform::ViewController;
    ViewManager::presentModalView(screen, false);
    screen->setTitle(QStringLiteral("手工导入"));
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

// A menu of actions on a deal, rising from the bottom.
void actionSheetScene(ScreenshotStage& stage) {
    auto* sheet = new platform::ActionSheet(
        QStringLiteral("请选择操作"), nullptr, QStringLiteral("取消"), QStringLiteral("删除"),
        {QStringLiteral("添加备注"), QStringLiteral("取消提醒"), QStringLiteral("标记为已使用"),
         QStringLiteral("短信转发")});
    sheet->showInView(&stage.window());
}

// The transient notice over the list, at its full size.
void noticeScene(ScreenshotStage& /*stage*/) {
    GeneralTool::showAlertViewWithTitle(QStringLiteral("导入成功，长按条目可进行操作"));
    ScreenshotStage::settle(1050ms);  // it grows for one second, then fades
}

}  // namespace

std::vector<Screenshot> screenshots() {
    return {
        {QStringLiteral("list"), listScene},
        {QStringLiteral("opened-screen"), openedScreenScene},
        {QStringLiteral("update-alert"), updateAlertScene},
        {QStringLiteral("action-sheet"), actionSheetScene},
        {QStringLiteral("notice"), noticeScene},
    };
}
