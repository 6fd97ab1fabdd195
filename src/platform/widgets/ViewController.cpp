/*
 * Runs a screen's hooks: loading once, then alternating appear and disappear calls, passed down
 * container links (parent_) through appearanceChild() and across modal links (presenting_,
 * presented_). A screen with neither a container nor a presenter is driven by its own widget's
 * show and hide events; any other screen is driven by its container or by present and dismiss. The
 * links are QPointers, so a deleted screen reads as null.
 */
#include "platform/widgets/ViewController.h"

#include "platform/base/Log.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/NavigationItem.h"

#include <QEvent>

namespace platform {

ViewController::ViewController(QWidget* parent) : QWidget(parent) {
    // Made here, not in the initialiser list: adding the child sends this widget an
    // event, and event() reads members that must be constructed by then.
    navigationItem_ = new NavigationItem(this);
}

ViewController::~ViewController() = default;

QString ViewController::title() const {
    return navigationItem_->title();
}

void ViewController::setTitle(const QString& title) {
    navigationItem_->setTitle(title);
}

NavigationController* ViewController::navigationController() const {
    // Starts at the container, not at this screen, so a navigation controller asking gets the one
    // that holds it, if any.
    for (ViewController* container = parent_; container; container = container->parent_) {
        if (auto* navigation = qobject_cast<NavigationController*>(container)) return navigation;
    }
    return nullptr;
}

void ViewController::presentModalViewController(ViewController* screen, bool animated) {
    if (!screen || screen == this) return;
    if (screen->parent_ || screen->presenting_) {
        log("ViewController: the screen to present is already shown elsewhere");
        return;
    }
    // For example, with B presented over navigation controller N holding A, A presenting C puts C
    // over B.
    ViewController* host = outermostContainer()->topmostPresented();
    host->presented_ = screen;
    screen->presenting_ = host;

    const bool hostAppeared = host->appeared_;
    if (hostAppeared) host->endAppearance(animated);
    screen->setParent(host);
    screen->setAutoFillBackground(true);  // it covers the host entirely
    screen->setGeometry(host->rect());
    screen->raise();
    // presenting_ is already set, so the show event treats the screen as managed and does nothing;
    // loading or appearance is done explicitly below.
    screen->show();
    if (hostAppeared) {
        screen->beginAppearance(animated);
    } else {
        screen->loadViewIfNeeded();
    }
}

void ViewController::dismissModalViewController(bool animated) {
    ViewController* host = presentationHost();
    if (!host) return;
    ViewController* screen = host->presented_;
    // Whatever is presented over the closing screen closes with it.
    if (screen->presented_) screen->dismissModalViewController(animated);

    const bool wasAppeared = screen->appeared_;
    if (wasAppeared) screen->endAppearance(animated);
    // Hidden while still linked, so its hide event counts as managed and does not end the
    // appearance a second time.
    screen->hide();
    host->presented_ = nullptr;
    screen->presenting_ = nullptr;
    // Deleted from the event loop, so a dismissal called from the screen's own code returns into a
    // live object.
    screen->deleteLater();
    if (wasAppeared) host->beginAppearance(animated);
}

ViewController* ViewController::modalViewController() const {
    for (const ViewController* screen = this; screen; screen = screen->parent_) {
        if (screen->presented_) return screen->presented_;
    }
    return nullptr;
}

void ViewController::loadViewIfNeeded() {
    if (loaded_) return;
    // Set before the hook, so a call from within viewDidLoad() does not run it again.
    loaded_ = true;
    viewDidLoad();
}

bool ViewController::event(QEvent* event) {
    const bool managed = parent_ || presenting_;
    switch (event->type()) {
        case QEvent::Show:
            // Children get their show events before their container does; a managed
            // screen loads when its container makes it appear, after the container.
            if (!managed) loadViewIfNeeded();
            // Only non-spontaneous events move appearance, and they go to the topmost presented
            // screen, so the window's showing reaches a presented screen rather than this one.
            if (!managed && !event->spontaneous()) topmostPresented()->beginAppearance(false);
            break;
        case QEvent::Hide:
            if (!managed && !event->spontaneous()) topmostPresented()->endAppearance(false);
            break;
        case QEvent::Resize:
            if (presented_ && presented_->parentWidget() == this) presented_->setGeometry(rect());
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

void ViewController::beginAppearance(bool animated) {
    // Loading first keeps viewDidLoad() ahead of the first viewWillAppear(); appeared_ makes a
    // repeated call do nothing, and the container's hook runs before its child's.
    loadViewIfNeeded();
    if (appeared_) return;
    appeared_ = true;
    viewWillAppear(animated);
    if (ViewController* child = appearanceChild()) child->beginAppearance(animated);
}

void ViewController::endAppearance(bool animated) {
    if (!appeared_) return;
    appeared_ = false;
    viewWillDisappear(animated);
    if (ViewController* child = appearanceChild()) child->endAppearance(animated);
}

void ViewController::beginAppearanceOf(ViewController* screen, bool animated) {
    if (screen) screen->beginAppearance(animated);
}

void ViewController::endAppearanceOf(ViewController* screen, bool animated) {
    if (screen) screen->endAppearance(animated);
}

void ViewController::setParentViewController(ViewController* child, ViewController* parent) {
    if (child) child->parent_ = parent;
}

ViewController* ViewController::outermostContainer() {
    ViewController* screen = this;
    while (screen->parent_) screen = screen->parent_;
    return screen;
}

ViewController* ViewController::topmostPresented() {
    ViewController* screen = this;
    while (screen->presented_) screen = screen->presented_;
    return screen;
}

ViewController* ViewController::presentationHost() {
    // Order: this screen presents, this screen is presented, then the nearest container that
    // presents or is presented.
    if (presented_) return this;
    if (presenting_) return presenting_;
    for (ViewController* container = parent_; container; container = container->parent_) {
        if (container->presented_) return container;
        if (container->presenting_) return container->presenting_;
    }
    return nullptr;
}

}  // namespace platform
