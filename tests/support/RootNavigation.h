#pragma once

#include <QString>
#include <QVBoxLayout>

#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"
#include "ui/nav/CNavigationController.h"
#include "ui/nav/ViewManager.h"

namespace testsupport {

// The screen stage of the widget tests: empties ViewManager, then fills window with a
// navigation controller on root (titled "vidi", as the app's first screen) and shows it.
// Header only, for the programs that link the screens (vidi_ui).
inline CNavigationController* showRootNavigation(platform::Window* window,
                                                 platform::ViewController* root) {
    ViewManager& views = ViewManager::singletonManager();
    views.setTopNavView(nullptr);
    views.setRootNavView(nullptr);
    views.setFirstNavView(nullptr);
    auto* nav = new CNavigationController(root, window);
    CNavigationController::setNavTitle(root, QStringLiteral("vidi"));
    (new QVBoxLayout(window))->addWidget(nav);
    window->show();
    return nav;
}

}  // namespace testsupport
