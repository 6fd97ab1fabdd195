#pragma once

namespace platform {

class Alert;

// Learns which button of an Alert was pressed. Not owned by the alert.
class AlertDelegate {
public:
    virtual ~AlertDelegate() = default;

    // Called once, after the alert has left the screen; buttonIndex as Alert numbers
    // them. The alert is deleted right after (later in the event loop).
    virtual void clickedButtonAtIndex(Alert& /*alert*/, int /*buttonIndex*/) {}
};

}  // namespace platform
