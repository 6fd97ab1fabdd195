/*
 * At launch, the delegate builds a window holding a tab navigation controller over the deal list,
 * registers for push notifications and posts the refresh and upload notifications. Whether
 * registration succeeds or fails, a request goes to the service. Its answer may offer a newer
 * version through an alert whose delegate is this object. The alert's buttons open the update
 * address and, for a mandatory update, end the process through an exit handler that can be
 * replaced. active_ tracks the foreground state so that only a real return reposts the
 * notifications.
 */
#include "app/MivoraManagerAppDelegate.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QVBoxLayout>

#include <utility>

#include "ui/nav/CNavigationController.h"
#include "ui/nav/CTabNavigationController.h"
#include "ui/nav/ViewManager.h"
#include "platform/widgets/Alert.h"
#include "platform/base/Log.h"
#include "platform/widgets/MessageComposer.h"
#include "platform/NotificationCenter.h"
#include "platform/PushRegistry.h"
#include "platform/widgets/UiApplication.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "service/AddressRequestGenerater.h"
#include "service/ApplicationNotifications.h"
#include "service/ConnectionHandler.h"
#include "ui/list/MailViewController.h"
#include "util/widgets/AlertView.h"
#include "util/GeneralTool.h"
#include "service/GeneralToolNotification.h"

namespace {

const QString kRootTitle = QStringLiteral("vidi");
const QString kUpdateTitle = QStringLiteral("版本更新");
const QString kCancelTitle = QStringLiteral("取消");
const QString kQuitTitle = QStringLiteral("退出");
const QString kUpgradeTitle = QStringLiteral("升级");
// The service's mustupdate text that marks an update mandatory; any other value, or none, leaves
// it optional.
const QString kMandatory = QStringLiteral("1");
// The cancel or quit button is index 0 and the extra titles follow it, so the upgrade button is 1.
constexpr int kUpgradeIndex = 1;
const QString kCannotOpenUpdate = QStringLiteral("无法打开升级地址");

// Escape: a screen presented over the stack (the text-message composer) closes first, as
// its own cancel button closes it; otherwise the top screen goes, as its return button does.
void goBackOneScreen() {
    ViewManager& views = ViewManager::singletonManager();
    CNavigationController* top = views.topNavView();
    if (!top) return;
    // A presented screen takes precedence over the stack below it.
    if (platform::ViewController* presented = top->modalViewController()) {
        if (auto* composer = qobject_cast<platform::MessageComposer*>(presented)) {
            composer->cancel();
        } else {
            presented->dismissModalViewController(true);
        }
        return;
    }
    views.dismissModalView();
}

// A function-local static, empty until setExitHandler fills it.
MivoraManagerAppDelegate::ExitHandler& exitHandler() {
    static MivoraManagerAppDelegate::ExitHandler handler;
    return handler;
}

// An installed handler replaces the exit entirely; without one, QCoreApplication::exit ends the
// event loop with status.
void endProcess(int status) {
    if (const auto& handler = exitHandler()) {
        handler(status);
        return;
    }
    QCoreApplication::exit(status);
}

void log(const QString& line) {
    platform::log(line.toStdString());
}

// The member's value when it is a text; null when absent or of another kind.
std::optional<QString> textMember(const nlohmann::ordered_json& object, const char* key) {
    // A number such as 2 for latestver counts as absent, not as "2".
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

// A payload value as a log line shows it: texts and numbers as themselves, the rest as JSON.
QString describeValue(const QVariant& value) {
    // Maps and lists become compact JSON, such as {"badge":1}; everything else goes through
    // QVariant::toString, which gives an empty text for types it cannot convert.
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (json.isObject())
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    if (json.isArray())
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    return value.toString();
}

}  // namespace

MivoraManagerAppDelegate::MivoraManagerAppDelegate() = default;

// Drops this object's observations, including those made in registerApplication, so no callback
// reaches a destroyed delegate.
MivoraManagerAppDelegate::~MivoraManagerAppDelegate() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

bool MivoraManagerAppDelegate::didFinishLaunchingWithOptions() {
    AlertView::installAsNoticePresenter(&ViewManager::topVisibleView);
    processAfterLoginSuccessfully();
    platform::log("Registering for push notifications...");
    // The callback gets either a device token or an error; both paths end in registerApplication,
    // so the service is contacted either way.
    platform::PushRegistry::registerForRemoteNotificationTypes(
        platform::PushRegistry::kBadge | platform::PushRegistry::kSound |
            platform::PushRegistry::kAlert,
        this, [this](const platform::PushRegistry::Result& result) {
            if (result.succeeded()) {
                didRegisterForRemoteNotificationsWithDeviceToken(*result.deviceToken);
            } else {
                didFailToRegisterForRemoteNotificationsWithError(result.error);
            }
        });
    // Only a GUI application reports state changes; under a bare QCoreApplication, active_ stays
    // true and no later return is seen.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this,
                &MivoraManagerAppDelegate::applicationStateChanged);
    }
    // The application counts as active from its launch: the window system's own report
    // of the first activation, which may follow, is not a return to the foreground.
    active_ = true;
    applicationDidBecomeActive();
    return true;
}

void MivoraManagerAppDelegate::processAfterLoginSuccessfully() {
    auto* first = new MailViewController;
    // latest_ is created as a child of window_ and placed in a margin-free layout, so it fills the
    // window.
    window_ = std::make_unique<platform::Window>();
    window_->setEscapeAction(goBackOneScreen);
    latest_ = new CTabNavigationController(first, window_.get());
    CNavigationController::setNavTitle(first, kRootTitle);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(latest_);
    window_->show();
}

// Worked example: the bytes 0a 1b 2c 3d 4e give "0a1b2c3d 4e": two hex digits per byte, with a
// space before every fourth byte after the first.
QString MivoraManagerAppDelegate::formatDeviceToken(const QByteArray& deviceToken) {
    // The platform writes byte data as "<0a1b2c3d 4e5f...>"; the brackets go.
    QString text;
    for (qsizetype i = 0; i < deviceToken.size(); ++i) {
        if (i > 0 && i % 4 == 0) text += QLatin1Char(' ');
        text += QString::fromLatin1(deviceToken.mid(i, 1).toHex());
    }
    return text;
}

void MivoraManagerAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(
    const QByteArray& deviceToken) {
    const QString token = formatDeviceToken(deviceToken);
    // The encoded form goes into the request, while the plain token goes to the log.
    registerApplication(GeneralTool::encodeAsURIComponent(token));
    log(QStringLiteral("didRegisterForRemoteNotificationsWithDeviceToken %1").arg(token));
}

void MivoraManagerAppDelegate::didFailToRegisterForRemoteNotificationsWithError(
    const QString& error) {
    // An empty token still sends the request, so the update check happens without push as well.
    registerApplication(QString());
    log(QStringLiteral("didFailToRegisterForRemoteNotificationsWithError %1")
            .arg(QStringLiteral("Error: %1").arg(error)));
}

void MivoraManagerAppDelegate::applicationDidBecomeActive() {
    auto& center = platform::NotificationCenter::defaultCenter();
    center.postNotification(MVN_UPDATE_TABLE_VIEW_MAIN, this);
    center.postNotification(MVN_UPLOAD_UNSYNCHRONIZED_DATA, this);
    // Both notifications are posted on each activation, then the icon badge is cleared to 0.
    platform::UiApplication::setApplicationIconBadgeNumber(0);
}

// Only a change from inactive to active counts: active, inactive, active reposts once, and a
// repeated Active report while active_ is already true does nothing.
void MivoraManagerAppDelegate::applicationStateChanged(Qt::ApplicationState state) {
    const bool active = state == Qt::ApplicationActive;
    const bool cameBack = active && !active_;
    active_ = active;
    if (cameBack) applicationDidBecomeActive();
}

// Only logs, one line per top-level key: a payload {"aps": {"badge": 1}} logs key aps with the
// value {"badge":1}.
void MivoraManagerAppDelegate::didReceiveRemoteNotification(const QVariantMap& payload) {
    for (auto it = payload.cbegin(); it != payload.cend(); ++it) {
        log(QStringLiteral("didReceiveRemoteNotification key: %1, value: %2")
                .arg(it.key(), describeValue(it.value())));
    }
}

void MivoraManagerAppDelegate::registerApplication(const QString& pushToken) {
    // The handler owns itself until its transfer ends; the observation ends with it.
    auto* handler = new ConnectionHandler;
    // The observation is tied to this handler, so only this transfer's finish reaches
    // responseGetResult.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, ConnectionHandler::kFinishLoading, handler,
        [this](const platform::Notification& notification) { responseGetResult(notification); });
    handler->performConnection(AddressRequestGenerater::getActiveApplicationRequest(pushToken));
}

void MivoraManagerAppDelegate::responseGetResult(const platform::Notification& notification) {
    const std::optional<nlohmann::ordered_json> answer =
        GeneralTool::convertNotificationToDictionary(notification);
    // A missing or unreadable answer is logged and leaves updateurl_ and mustupdate_ as they were.
    if (!answer) {
        platform::log("INFO:  The response is not correct!");
        return;
    }
    // The replace handler writes invalid UTF-8 as U+FFFD instead of throwing while dumping.
    platform::log(answer->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));

    const std::optional<QString> latestver = textMember(*answer, "latestver");
    // Stored before the version test, so the buttons of a later alert act on the latest answer.
    updateurl_ = textMember(*answer, "updateurl");
    mustupdate_ = textMember(*answer, "mustupdate");
    // No alert when latestver is missing or equals this build's version; a mandatory flag alone
    // shows nothing.
    if (!latestver || *latestver == AddressRequestGenerater::getAppVersion()) return;

    const QString message = textMember(*answer, "updateinfo").value_or(QString());
    // For a mandatory update, cancel becomes quit, because both buttons end the process in
    // clickedButtonAtIndex.
    const QString cancel = mustupdate_ == kMandatory ? kQuitTitle : kCancelTitle;
    auto* alert = new platform::Alert(kUpdateTitle, message, this, cancel, {kUpgradeTitle});
    alert->show();
}

void MivoraManagerAppDelegate::clickedButtonAtIndex(platform::Alert& /*alert*/, int buttonIndex) {
    // Upgrade shows a notice when there is no address or openURL refuses it.
    if (buttonIndex == kUpgradeIndex &&
        !(updateurl_ && platform::UiApplication::openURL(*updateurl_))) {
        GeneralTool::showAlertViewWithTitle(kCannotOpenUpdate);
    }
    // For a mandatory update, the process ends after either button, even after a failed open; an
    // optional update never exits here.
    if ((buttonIndex == 0 || buttonIndex == kUpgradeIndex) && mustupdate_ == kMandatory) {
        endProcess(0);
    }
}

// Passing an empty handler brings back QCoreApplication::exit.
void MivoraManagerAppDelegate::setExitHandler(ExitHandler handler) {
    exitHandler() = std::move(handler);
}
