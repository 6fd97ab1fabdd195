/*
 * Makes the root navigation controller register itself with ViewManager as both top and root each
 * time it appears, and again after a popover it showed is dismissed. It also gives the visible
 * screen the icon button as its left item when that screen lacks one.
 */
#include "ui/nav/CTabNavigationController.h"

#include <QMouseEvent>

#include "ui/nav/ViewManager.h"
#include "platform/base/Log.h"
#include "platform/widgets/NavigationItem.h"
#include "util/widgets/CustomButton.h"
#include "util/widgets/CustomizeControl.h"

CTabNavigationController::CTabNavigationController(platform::ViewController* rootViewController,
                                                   QWidget* parent)
    : CNavigationController(rootViewController, parent) {}

void CTabNavigationController::viewWillAppear(bool animated) {
    CNavigationController::viewWillAppear(animated);
    // Must follow the base call: setViewManagerTopNav has just made this root firstNavView if that
    // was empty, and the root registration clears it again.
    setViewManagerRootNav();
    platform::ViewController* visible = visibleViewController();
    // An existing left item, such as a return button, is kept; when getIconButton returns null,
    // the item stays empty.
    if (visible && !visible->navigationItem()->leftItem()) {
        if (QWidget* icon = CustomizeControl::getIconButton()) {
            visible->navigationItem()->setLeftItem(icon);
        }
    }
    platform::log(
        QStringLiteral("Set rootNavView as %1").arg(ViewManager::describe(this)).toStdString());
}

void CTabNavigationController::setViewManagerRootNav() {
    ViewManager& manager = ViewManager::singletonManager();
    manager.setRootNavView(this);
    manager.setFirstNavView(nullptr);
}

void CTabNavigationController::popoverControllerDidDismissPopover() {
    setViewManagerTopNav();
    setViewManagerRootNav();
}

void CTabNavigationController::mousePressEvent(QMouseEvent* event) {
    platform::log("touchesBegan");
    CNavigationController::mousePressEvent(event);
}
