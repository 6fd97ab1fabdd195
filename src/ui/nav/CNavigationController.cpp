#include "ui/nav/CNavigationController.h"

#include "ui/nav/ViewManager.h"
#include "platform/widgets/Image.h"
#include "platform/base/Log.h"
#include "platform/widgets/NavigationBar.h"

namespace {

// Shared by every navigation bar; loaded on first use and kept. A miss is tried again by
// the next controller (the resources may not have been there yet).
const platform::Image& titleBarImage() {
    static platform::Image image;
    if (image.isNull()) image = platform::Image::imageNamed(QStringLiteral("title_bar.png"));
    return image;
}

}  // namespace

CNavigationController::CNavigationController(platform::ViewController* rootViewController,
                                             QWidget* parent)
    : platform::NavigationController(rootViewController, parent) {
    // Without the image the bar keeps its plain colour.
    const platform::Image& background = titleBarImage();
    if (!background.isNull()) navigationBar()->setBackgroundImage(background.qImage());
}

void CNavigationController::setNavTitle(platform::ViewController* controller,
                                        const QString& title) {
    if (controller) controller->setTitle(title);
}

void CNavigationController::viewWillAppear(bool animated) {
    platform::NavigationController::viewWillAppear(animated);
    setViewManagerTopNav();
}

void CNavigationController::viewWillDisappear(bool animated) {
    platform::NavigationController::viewWillDisappear(animated);
    platform::log(
        QStringLiteral("TopNavView %1 disappear").arg(ViewManager::describe(this)).toStdString());
}

void CNavigationController::setViewManagerTopNav() {
    ViewManager& manager = ViewManager::singletonManager();
    manager.setTopNavView(this);
    if (!manager.firstNavView()) manager.setFirstNavView(this);
    platform::log(
        QStringLiteral("Set topNavView as %1").arg(ViewManager::describe(this)).toStdString());
}
