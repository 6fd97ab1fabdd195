/*
 * Shows and raises the window, then pops the navigation stack without animation down to its root.
 * The result is the root deal list's own answer to showing the keyed deal.
 */
#include "app/DealFocus.h"

#include "ui/nav/CTabNavigationController.h"
#include "app/MivoraManagerAppDelegate.h"
#include "platform/widgets/Window.h"
#include "ui/list/MailViewController.h"

bool bringUpDeal(MivoraManagerAppDelegate& delegate, const QString& key) {
    platform::Window* window = delegate.window();
    CTabNavigationController* navigation = delegate.latest();
    if (!window || !navigation) return false;
    window->show();
    window->raise();
    window->activateWindow();
    // Loops until popViewController reports nothing more to pop.
    while (navigation->popViewController(false)) {
    }
    const QList<platform::ViewController*> screens = navigation->viewControllers();
    auto* list = screens.isEmpty() ? nullptr : qobject_cast<MailViewController*>(screens.first());
    return list && list->showDeal(key);
}
