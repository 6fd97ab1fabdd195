#pragma once

#include <QString>

#include "platform/widgets/MessageComposer.h"

// Sends a text message from inside the application: opens the composer over the current
// screen with a ready body, and tells the user the outcome with the notice
// (GeneralTool::showAlertViewWithTitle). One shared instance for the process.
class SMSSender : public platform::MessageComposer::Delegate {
public:
    // The shared instance, made on first use (thread-safe) and kept for the process.
    static SMSSender& singletonManager();

    SMSSender(const SMSSender&) = delete;
    SMSSender& operator=(const SMSSender&) = delete;

    // Opens a MessageComposeViewController with body (no recipients: the user picks them)
    // over the top navigation controller, titled "发送短信". Without a sending backend
    // (platform::MessageComposer::canSendText()) nothing opens and the notice says
    // "设备没有短信功能". An empty body opens an empty message.
    void sendSMSwithContent(const QString& body);

    // The composer's outcome: closes it (ViewManager::dismissModalView, which also leaves
    // the screen that opened it when that screen was itself opened over another; the
    // composer is closed in any case), then Sent gives the notice "短信发送成功", Failed
    // "短信发送失败", Cancelled the log line "Result: SMS sending canceled", anything else
    // the log line "Result: SMS not sent".
    void messageComposeViewController(platform::MessageComposer& controller,
                                      platform::MessageComposer::Result result) override;

private:
    SMSSender() = default;
};
