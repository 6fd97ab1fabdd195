#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include "ui/nav/CTabNavigationController.h"
#include "platform/widgets/AlertDelegate.h"

namespace platform {
struct Notification;
class ViewController;
class Window;
}  // namespace platform

// The application's delegate: the launch, the activation with the service once the push
// registration has answered, the version check with its update alert, and what happens
// each time the application comes to the foreground. UI thread only.
class MivoraManagerAppDelegate : public QObject, public platform::AlertDelegate {
    Q_OBJECT
public:
    // Called with status 0 to end the process for a mandatory update.
    using ExitHandler = std::function<void(int status)>;

    MivoraManagerAppDelegate();
    ~MivoraManagerAppDelegate() override;

    // The launch: installs the notice (shown over ViewManager::topVisibleView()), builds
    // and shows the window around the root navigation controller
    // (processAfterLoginSuccessfully()), asks for push notifications of every type (the
    // answer comes later, to didRegisterForRemoteNotificationsWithDeviceToken() or
    // didFailToRegisterForRemoteNotificationsWithError()), follows the application's
    // activation from now on, and runs applicationDidBecomeActive() once. Returns true.
    bool didFinishLaunchingWithOptions();

    // Builds the first screen inside the root navigation controller, titled "vidi", in
    // the window, and shows the window.
    void processAfterLoginSuccessfully();

    // The push token as the service wants it: "<" + the bytes in lower-case hexadecimal,
    // in groups of four bytes separated by blanks, + ">", then without "<" and ">".
    static QString formatDeviceToken(const QByteArray& deviceToken);

    // Sends the activation with the token, formatted and percent-encoded (blanks: %20).
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken);
    // Sends the activation with an empty token.
    void didFailToRegisterForRemoteNotificationsWithError(const QString& error);

    // Posts MVN_UPDATE_TABLE_VIEW_MAIN, then MVN_UPLOAD_UNSYNCHRONIZED_DATA, both with this
    // delegate as object, and clears the icon's badge.
    void applicationDidBecomeActive();

    // Follows the platform's application state: each change to Active from another state
    // runs applicationDidBecomeActive(). Connected to QGuiApplication's
    // applicationStateChanged by didFinishLaunchingWithOptions().
    void applicationStateChanged(Qt::ApplicationState state);

    // A push that arrived while running: each key and value is logged, nothing else.
    void didReceiveRemoteNotification(const QVariantMap& payload);

    // Sends the activation request for the (already encoded) push token through a
    // ConnectionHandler; its answer goes to responseGetResult().
    void registerApplication(const QString& pushToken);

    // The activation's answer: keeps "updateurl" and "mustupdate" and, when "latestver" is
    // a text other than this version, shows the update alert ("版本更新", the answer's
    // "updateinfo", "退出" for a mandatory update or else "取消", and "升级").
    void responseGetResult(const platform::Notification& notification);

    // The update alert's answer: "升级" (index 1) opens updateurl when it is a text; both
    // buttons end the process (with status 0, through the exit handler) when the update is
    // mandatory, that is when mustupdate is the text "1".
    void clickedButtonAtIndex(platform::Alert& alert, int buttonIndex) override;

    // From the last activation answer; null when it held no such text.
    std::optional<QString> updateurl() const { return updateurl_; }
    std::optional<QString> mustupdate() const { return mustupdate_; }

    // The window and the root navigation controller, once launched; else null.
    platform::Window* window() const { return window_.get(); }
    CTabNavigationController* latest() const { return latest_; }

    // Replaces how the process ends for a mandatory update; an empty function restores the
    // default, which ends the application's event loop with the status (main returns it).
    static void setExitHandler(ExitHandler handler);

private:
    std::unique_ptr<platform::Window> window_;
    QPointer<CTabNavigationController> latest_;  // owned by window_
    std::optional<QString> updateurl_;
    std::optional<QString> mustupdate_;
    bool active_ = false;
};
