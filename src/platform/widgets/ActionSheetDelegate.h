#pragma once

namespace platform {

class ActionSheet;

// Learns which button of an ActionSheet was pressed. Not owned by the sheet.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;

    // Called once, after the sheet has left the screen; compare buttonIndex with
    // sheet.cancelButtonIndex() or read sheet.buttonTitleAtIndex(buttonIndex). The sheet
    // is deleted right after (later in the event loop).
    virtual void clickedButtonAtIndex(ActionSheet& /*sheet*/, int /*buttonIndex*/) {}
};

}  // namespace platform
