/*
 * Keeps a stack of screens in a QStackedWidget below a NavigationBar, and keeps the bar showing
 * the top screen's navigation item and the item of the screen under it. Push and pop change the
 * stack, set or clear the screen's parent controller, connect or drop the item's changed signal,
 * then call updateBar. While the controller is on screen, the outgoing top gets endAppearanceOf
 * before the change and the incoming one gets beginAppearanceOf after it. viewControllers() reads
 * the stack widget each time, so there is no second list to keep in step.
 */
#include "platform/widgets/NavigationController.h"

#include "platform/base/Log.h"
#include "platform/widgets/NavigationBar.h"
#include "platform/widgets/NavigationItem.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace platform {

NavigationController::NavigationController(ViewController* rootViewController, QWidget* parent)
    : ViewController(parent), bar_(new NavigationBar(this)), stack_(new QStackedWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(stack_, 1);
    // The back button pops through the same path that code uses.
    connect(bar_, &NavigationBar::backButtonClicked, this, [this] { popViewController(true); });
    // A screen deleted from outside leaves the stack by itself; keep the bar in step.
    connect(stack_, &QStackedWidget::widgetRemoved, this, [this] {
        stack_->setCurrentIndex(stack_->count() - 1);
        updateBar();
    });
    // A null root leaves the stack empty.
    if (rootViewController) pushViewController(rootViewController, false);
}

void NavigationController::pushViewController(ViewController* screen, bool animated) {
    if (!screen || screen == this || screen->parentViewController() ||
        screen->presentingViewController() || stack_->indexOf(screen) >= 0) {
        log("NavigationController: refused to push a screen that is null or shown elsewhere");
        return;
    }
    // The old top is read before the push so that it can be told to disappear first.
    ViewController* below = topViewController();
    if (isAppeared() && below) endAppearanceOf(below, animated);
    setParentViewController(screen, this);
    stack_->addWidget(screen);
    stack_->setCurrentWidget(screen);
    // Later title or item changes on the new top redraw the bar; popViewController drops this
    // connection.
    connect(screen->navigationItem(), &NavigationItem::changed, this,
            &NavigationController::updateBar);
    updateBar();
    if (isAppeared()) beginAppearanceOf(screen, animated);
}

ViewController* NavigationController::popViewController(bool animated) {
    const QList<ViewController*> screens = viewControllers();
    // The root is never popped: with one screen or none, nothing changes.
    if (screens.size() < 2) return nullptr;
    ViewController* top = screens.last();
    ViewController* below = screens.at(screens.size() - 2);
    if (isAppeared()) endAppearanceOf(top, animated);
    disconnect(top->navigationItem(), nullptr, this, nullptr);
    // removeWidget also fires the widgetRemoved handler connected in the constructor, which makes
    // the last remaining widget current and updates the bar.
    stack_->removeWidget(top);
    setParentViewController(top, nullptr);
    stack_->setCurrentWidget(below);
    updateBar();
    // Deleted once control returns to the event loop, so the returned pointer stays usable until
    // then.
    top->deleteLater();
    if (isAppeared()) beginAppearanceOf(below, animated);
    return top;
}

QList<ViewController*> NavigationController::viewControllers() const {
    QList<ViewController*> screens;
    for (int i = 0; i < stack_->count(); ++i) {
        if (auto* screen = qobject_cast<ViewController*>(stack_->widget(i))) screens.append(screen);
    }
    return screens;
}

ViewController* NavigationController::topViewController() const {
    const QList<ViewController*> screens = viewControllers();
    return screens.isEmpty() ? nullptr : screens.last();
}

ViewController* NavigationController::visibleViewController() const {
    if (ViewController* presented = modalViewController()) return presented;
    return topViewController();
}

void NavigationController::updateBar() {
    const QList<ViewController*> screens = viewControllers();
    NavigationItem* top = screens.isEmpty() ? nullptr : screens.last()->navigationItem();
    // With screens A, B, C the bar gets C's item and B's; with one screen the previous item is
    // null.
    NavigationItem* previous =
        screens.size() < 2 ? nullptr : screens.at(screens.size() - 2)->navigationItem();
    bar_->showItems(top, previous);
}

}  // namespace platform
