/*
 * Keeps the registry of navigation controllers and opens or closes screens over the current one.
 * presentModalView pushes onto topNavView and attaches a return button whose click calls
 * dismissModalView. dismissModalView pops a screen or, at the root, closes what is presented over
 * it. Both need a controller to have registered as top first; with none, presenting only reports a
 * client error and deletes the screen later.
 */
#include "ui/nav/ViewManager.h"

#include "ui/nav/CNavigationController.h"
#include "platform/widgets/NavigationItem.h"
#include "platform/widgets/ViewController.h"
#include "util/widgets/CustomButton.h"
#include "util/widgets/CustomizeControl.h"
#include "util/GeneralTool.h"

ViewManager& ViewManager::singletonManager() {
    static ViewManager instance;
    return instance;
}

void ViewManager::presentModalView(platform::ViewController* controller, bool animated) {
    if (!controller) return;
    CNavigationController* top = singletonManager().topNavView();
    if (!top) {
        GeneralTool::processAsClientError();
        // Nobody takes the screen; the caller may still set its title before it goes.
        controller->deleteLater();
        return;
    }
    platform::ViewController* covered = top->topViewController();
    // Read before the push, because afterwards topViewController is the new screen; with no
    // covered screen the title is empty.
    const QString coveredTitle = covered ? covered->title() : QString();

    top->pushViewController(controller, animated);
    // The lambda calls through the singleton rather than capturing anything, so the button does
    // not hold a pointer that could outlive the screen.
    QWidget* returnButton = CustomizeControl::getLeftReturnButton(
        &singletonManager(), [] { singletonManager().dismissModalView(); }, coveredTitle);
    if (returnButton) controller->navigationItem()->setLeftItem(returnButton);
}

void ViewManager::dismissModalView() {
    CNavigationController* top = topNavView();
    if (!top) return;
    // Example: a root with two pushed screens (size 3) pops to size 2; only a size of exactly 1
    // falls through to the root's presented screen.
    if (top->viewControllers().size() != 1) {
        top->popViewController(true);
        return;
    }
    // Only the root: close what is presented over it, if anything.
    top->topViewController()->dismissModalViewController(true);
}

QWidget* ViewManager::topVisibleView() {
    CNavigationController* top = singletonManager().topNavView();
    return top ? top->visibleViewController() : nullptr;
}

QString ViewManager::describe(const QObject* object) {
    if (!object) return QStringLiteral("(null)");
    // The address is written in base 16 with no field width, so it gets no zero padding.
    return QStringLiteral("<%1: 0x%2>")
        .arg(QString::fromLatin1(object->metaObject()->className()))
        .arg(reinterpret_cast<quintptr>(object), 0, 16);
}
