/*
 * Holds the one process-wide application object and its network activity flag; setting the flag
 * emits the change signal only when its value really changes.
 */
#include "platform/Application.h"

namespace platform {

Application& Application::sharedApplication() {
    static Application application;
    return application;
}

void Application::setNetworkActivityIndicatorVisible(bool visible) {
    if (visible == networkActivityIndicatorVisible_) return;
    networkActivityIndicatorVisible_ = visible;
    Q_EMIT networkActivityIndicatorVisibleChanged(visible);
}

}  // namespace platform
