#pragma once

#include <QString>

#include "platform/widgets/ViewController.h"

// A screen that reloads its data when it is about to appear after something asked for it:
// a registered notification marks the data stale, and the next viewWillAppear() calls
// refreshViewData() once.
class AutoUpdateVController : public platform::ViewController {
    Q_OBJECT
public:
    explicit AutoUpdateVController(QWidget* parent = nullptr);
    ~AutoUpdateVController() override;  // ends its observations

    // Observes the notification called name from any sender (on the default
    // platform::NotificationCenter) with responseNeedUpdate().
    void registerUpdateNotification(const QString& name);

    // Marks the data stale.
    void responseNeedUpdate() { needUpdate_ = true; }
    bool needUpdate() const { return needUpdate_; }

    // After the base behaviour: when the data is stale, refreshViewData(), and the data
    // counts as fresh again.
    void viewWillAppear(bool animated) override;

    // Reloads the screen's data. The default does nothing.
    virtual void refreshViewData() {}

private:
    bool needUpdate_ = false;
};
