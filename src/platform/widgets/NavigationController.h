#pragma once

#include "platform/widgets/ViewController.h"

#include <QList>

class QStackedWidget;

namespace platform {

class NavigationBar;

// A stack of screens under a navigation bar. Only the top screen is shown; the bar shows
// its title and items, with a back button (which pops) unless the screen set a left item.
// Pushing and popping are instant. The controller is itself a screen: it gets the
// appearance hooks with the window or its presenter and passes them on to its top screen
// (subclasses may override viewWillAppear() to learn that they came on screen).
class NavigationController : public ViewController {
    Q_OBJECT
public:
    // rootViewController may be null (an empty stack); the controller owns its screens.
    explicit NavigationController(ViewController* rootViewController, QWidget* parent = nullptr);

    NavigationBar* navigationBar() const { return bar_; }

    // Puts the screen on top. While this controller is on screen, the old top gets
    // viewWillDisappear() and the new one viewWillAppear() (after viewDidLoad()). A null
    // screen, or one that is already in a stack or presented, is refused (logged).
    void pushViewController(ViewController* screen, bool animated);

    // Takes the top screen off (hooks as for pushing) and deletes it later; returns it, or
    // nullptr when the stack holds one screen or none (the root is never popped).
    ViewController* popViewController(bool animated);

    // Bottom (the root) first.
    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;
    // The screen presented over this controller when there is one, else the top screen.
    ViewController* visibleViewController() const;

protected:
    ViewController* appearanceChild() const override { return topViewController(); }

private:
    void updateBar();

    NavigationBar* bar_;
    QStackedWidget* stack_;
};

}  // namespace platform
