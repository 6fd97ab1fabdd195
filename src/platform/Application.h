#pragma once

#include <QObject>

namespace platform {

// The running application as the program sees it. This core half holds the network activity
// flag; the user-interface layer adds what needs the windowing system (badge, opening an
// address, push registration) and shows the flag by listening to its signal.
class Application : public QObject {
    Q_OBJECT
public:
    // The one application object, made on first use.
    static Application& sharedApplication();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Whether the network activity indicator is shown. Off at start.
    bool isNetworkActivityIndicatorVisible() const { return networkActivityIndicatorVisible_; }
    void setNetworkActivityIndicatorVisible(bool visible);

Q_SIGNALS:
    // Emitted when the flag changes.
    void networkActivityIndicatorVisibleChanged(bool visible);

private:
    Application() = default;

    bool networkActivityIndicatorVisible_ = false;
};

}  // namespace platform
