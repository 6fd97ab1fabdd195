/*
 * Opens the platform message composer over the top navigation controller and acts as its delegate.
 * sendSMSwithContent checks that the device can send texts and that a top controller is registered
 * before building the composer. The delegate callback detaches itself, closes the composer and
 * reports the result.
 */
#include "ui/share/SMSSender.h"

#include "ui/nav/CNavigationController.h"
#include "ui/nav/ViewManager.h"
#include "platform/base/Log.h"
#include "ui/share/MessageComposeViewController.h"
#include "util/GeneralTool.h"

SMSSender& SMSSender::singletonManager() {
    static SMSSender sender;
    return sender;
}

void SMSSender::sendSMSwithContent(const QString& body) {
    if (!platform::MessageComposer::canSendText()) {
        GeneralTool::showAlertViewWithTitle(QStringLiteral("设备没有短信功能"));
        return;
    }
    CNavigationController* top = ViewManager::singletonManager().topNavView();
    if (!top) {
        GeneralTool::processAsClientError();
        platform::log("SMSSender: no navigation controller to open the composer over");
        return;
    }
    auto* composer = new MessageComposeViewController;
    // The shared sender is a function-local static kept for the process, so this delegate pointer
    // remains valid while the composer is open.
    composer->setMessageComposeDelegate(this);
    composer->setBody(body);
    top->presentModalViewController(composer, true);
    // Titles the composer's own top screen; a null screen is ignored by setNavTitle.
    CNavigationController::setNavTitle(composer->topViewController(), QStringLiteral("发送短信"));
}

void SMSSender::messageComposeViewController(platform::MessageComposer& controller,
                                             platform::MessageComposer::Result result) {
    // Detaches before closing, so the sender no longer serves as this composer's delegate.
    controller.setMessageComposeDelegate(nullptr);
    ViewManager::singletonManager().dismissModalView();
    // Going back pops the top navigation controller's screen when it holds more than its
    // root, which leaves the composer presented over it: close it then too.
    if (controller.presentingViewController()) controller.dismissModalViewController(true);

    using Result = platform::MessageComposer::Result;
    switch (result) {
        case Result::Failed:
            GeneralTool::showAlertViewWithTitle(QStringLiteral("短信发送失败"));
            return;
        case Result::Sent:
            GeneralTool::showAlertViewWithTitle(QStringLiteral("短信发送成功"));
            return;
        case Result::Cancelled:
            platform::log("Result: SMS sending canceled");
            return;
    }
    // Reached only for a result outside the three listed cases.
    platform::log("Result: SMS not sent");
}
