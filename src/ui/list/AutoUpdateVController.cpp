/*
 * Marks the screen stale whenever a registered notification arrives and reloads its data once, on
 * its next viewWillAppear. The notification handler is a lambda capturing this, so the destructor
 * unregisters this screen from the default center.
 */
#include "ui/list/AutoUpdateVController.h"

#include "platform/NotificationCenter.h"

AutoUpdateVController::AutoUpdateVController(QWidget* parent) : platform::ViewController(parent) {}

AutoUpdateVController::~AutoUpdateVController() {
    // Removes the observations so the stored lambdas holding this are not called on a destroyed
    // screen.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void AutoUpdateVController::registerUpdateNotification(const QString& name) {
    platform::NotificationCenter::defaultCenter().addObserver(
        this, name, nullptr, [this](const platform::Notification&) { responseNeedUpdate(); });
}

void AutoUpdateVController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // Data that is not stale skips the reload, so repeated appearances cost nothing.
    if (!needUpdate_) return;
    refreshViewData();
    needUpdate_ = false;
}
