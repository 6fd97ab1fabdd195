#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTabBar>

#include "ui/nav/CNavigationController.h"

namespace platform {
class ViewController;
}

// The process-wide registry of the navigation controllers on screen, so that any code (a
// cell, a helper, the SMS composer) reaches the current top navigation controller without
// a chain of owners; and the one way screens are opened over the current one.
//
// The registry never owns what it names: each field is a QPointer that reads null once its
// controller is gone, and each registration is replaced by the next controller that comes
// on screen (CNavigationController and CTabNavigationController register themselves).
// UI thread only.
class ViewManager : public QObject {
    Q_OBJECT
public:
    // The shared instance, made on first use (thread-safe) and kept for the process.
    static ViewManager& singletonManager();

    ViewManager(const ViewManager&) = delete;
    ViewManager& operator=(const ViewManager&) = delete;

    // Opens controller over the current screen: pushes it onto topNavView and gives it, as
    // its left navigation item, a return button titled with the title of the screen it
    // covers (the platform's own back button when that screen has no title), whose click
    // calls dismissModalView(). Takes ownership of controller, which stays valid until
    // control returns to the event loop even when there is no top navigation controller
    // (then it is not shown and is deleted later). A null controller is ignored.
    static void presentModalView(platform::ViewController* controller, bool animated);

    // Goes back one screen on topNavView: pops its top screen when it holds more than one;
    // when it holds only its root, closes whatever is presented over it (a composer, say),
    // and with nothing presented changes nothing.
    void dismissModalView();

    // The root navigation controller, set when it comes on screen.
    CNavigationController* rootNavView() const { return rootNavView_; }
    void setRootNavView(CNavigationController* controller) { rootNavView_ = controller; }

    // The navigation controller that came on screen last: where screens are pushed.
    CNavigationController* topNavView() const { return topNavView_; }
    void setTopNavView(CNavigationController* controller) { topNavView_ = controller; }

    // The first navigation controller other than the root that came on screen since the
    // root last did; null while the root is the only one.
    CNavigationController* firstNavView() const { return firstNavView_; }
    void setFirstNavView(CNavigationController* controller) { firstNavView_ = controller; }

    // A tab bar reference kept for whoever sets it; nothing in the program uses it yet.
    QTabBar* globalTabBar() const { return globalTabBar_; }
    void setGlobalTabBar(QTabBar* tabBar) { globalTabBar_ = tabBar; }

    // The screen now visible in topNavView (the one presented over it, else its top screen),
    // where the notice is shown; nullptr without a top navigation controller.
    static QWidget* topVisibleView();

    // How a controller appears in the log lines: "<ClassName: 0x1f2e3d>", or "(null)".
    static QString describe(const QObject* object);

private:
    ViewManager() = default;

    QPointer<CNavigationController> rootNavView_;
    QPointer<CNavigationController> topNavView_;
    QPointer<CNavigationController> firstNavView_;
    QPointer<QTabBar> globalTabBar_;
};
