#pragma once

#include <QString>

#include "platform/widgets/NavigationController.h"

// The application's navigation controller: its bar is drawn with the shared title-bar
// image "title_bar.png", and it registers itself with ViewManager as the top navigation
// controller whenever it comes on screen.
class CNavigationController : public platform::NavigationController {
    Q_OBJECT
public:
    // rootViewController may be null; the controller owns its screens.
    explicit CNavigationController(platform::ViewController* rootViewController,
                                   QWidget* parent = nullptr);

    // Sets the screen's navigation title; a null controller is ignored.
    static void setNavTitle(platform::ViewController* controller, const QString& title);

    // The base's handling, then setViewManagerTopNav().
    void viewWillAppear(bool animated) override;
    // The base's handling, then the log line "TopNavView <controller> disappear".
    void viewWillDisappear(bool animated) override;

    // Registers this controller as ViewManager's topNavView (and as its firstNavView when
    // that is empty) and logs "Set topNavView as <controller>".
    void setViewManagerTopNav();
};
