#pragma once

#include <QImage>

#include <chrono>
#include <memory>

namespace platform {
class Window;
}
class CTabNavigationController;
class MailViewController;

// The app's window as the screenshots show it: the phone window holding the root
// navigation controller, whose first screen, titled "vidi", is the deal list over the
// sample deals (SampleDeals::seed()). The window
// is shown (offscreen) as soon as the stage exists; every screenshot gets a fresh stage.
class ScreenshotStage {
public:
    // A window width points wide (320: the phone's) and 480 tall.
    explicit ScreenshotStage(int width = 320);
    ~ScreenshotStage();
    ScreenshotStage(const ScreenshotStage&) = delete;
    ScreenshotStage& operator=(const ScreenshotStage&) = delete;

    platform::Window& window() const { return *window_; }
    CTabNavigationController& navigation() const { return *navigation_; }
    MailViewController& firstScreen() const { return *firstScreen_; }

    // Runs the event loop for that long, so that layouts, deferred deletions and
    // animations take effect.
    static void settle(std::chrono::milliseconds duration);

    // The window as it looks now, at the screen's pixel scale.
    QImage grab() const;

private:
    std::unique_ptr<platform::Window> window_;
    CTabNavigationController* navigation_;  // owned by window_
    MailViewController* firstScreen_;       // owned by navigation_
};
