/*
 * Builds the window of one screenshot. It seeds the sample deals, then puts the deal list in a tab
 * navigation controller that fills the window. It shows the window and runs the event loop
 * briefly. Scenes also call settle() between their steps.
 */
#include "app/screens/ScreenshotStage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/nav/CNavigationController.h"
#include "ui/nav/CTabNavigationController.h"
#include "app/screens/SampleDeals.h"
#include "platform/widgets/Window.h"
#include "ui/list/MailViewController.h"

ScreenshotStage::ScreenshotStage(int width)
    : window_(std::make_unique<platform::Window>()), navigation_(nullptr), firstScreen_(nullptr) {
    window_->resize(width, window_->height());
    // Seeded before the list is created, so the deals are already stored when it exists.
    SampleDeals::seed();
    firstScreen_ = new MailViewController;
    navigation_ = new CTabNavigationController(firstScreen_, window_.get());
    CNavigationController::setNavTitle(firstScreen_, QStringLiteral("vidi"));
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(navigation_);
    window_->show();
    settle(std::chrono::milliseconds(50));
}

ScreenshotStage::~ScreenshotStage() {
    // The window is reset first, so that the deletions flushed next include those its widgets
    // queued.
    window_.reset();
    // Deferred deletions of this stage's widgets happen now, not during the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ScreenshotStage::settle(std::chrono::milliseconds duration) {
    QEventLoop loop;
    // The timer belongs to the loop, so it cannot quit a loop that has ended.
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
    // A nested loop leaves alone the deletions requested at an outer level, so they are sent here
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QImage ScreenshotStage::grab() const {
    return window_->grab().toImage();
}
