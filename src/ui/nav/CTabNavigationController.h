#pragma once

#include "ui/nav/CNavigationController.h"

class QMouseEvent;

// The root navigation controller. Coming on screen, it registers itself both as
// ViewManager's top and root navigation controller (which clears firstNavView) and gives
// the visible screen the application's icon button as its left item when it has none.
class CTabNavigationController : public CNavigationController {
    Q_OBJECT
public:
    explicit CTabNavigationController(platform::ViewController* rootViewController,
                                      QWidget* parent = nullptr);

    // CNavigationController's handling, setViewManagerRootNav(), the icon button, then the
    // log line "Set rootNavView as <controller>".
    void viewWillAppear(bool animated) override;

    // Registers this controller as ViewManager's rootNavView and clears firstNavView.
    void setViewManagerRootNav();

    // A popover shown from the root has gone: the root is on top again.
    void popoverControllerDidDismissPopover();

protected:
    // Logs "touchesBegan" for a press that no child took, then passes it on.
    void mousePressEvent(QMouseEvent* event) override;
};
