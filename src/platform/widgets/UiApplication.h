#pragma once

#include <QString>

#include <functional>

namespace platform {

// The application as the screens see it: the icon's badge number and opening an address
// with the system (browser, dialer, ...). Push registration is PushRegistry's; the
// network activity flag is platform::Application's.
class UiApplication {
public:
    UiApplication() = delete;

    // The number shown on the application's icon; 0 shows none. Starts at 0.
    static int applicationIconBadgeNumber();
    static void setApplicationIconBadgeNumber(int number);

    // Hands the address (a URL as text, e.g. "http://..." or "tel://4006001234") to the
    // system, QDesktopServices, or to the opener a test installed, which gets the text
    // exactly as given. True when it was handed over; false for an empty or malformed
    // address (which reaches no opener) or when the opener declines. The text is kept
    // rather than a QUrl because QUrl reads the digits of "tel://4006001234" as an IPv4
    // host and rewrites them; the system gets such a number as "tel:4006001234".
    static bool openURL(const QString& address);

    // Replaces the system opener; an empty function restores it.
    using UrlOpener = std::function<bool(const QString& address)>;
    static void setUrlOpener(UrlOpener opener);
};

}  // namespace platform
