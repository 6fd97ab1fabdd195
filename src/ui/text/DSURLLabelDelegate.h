#pragma once

class DSURLLabel;

// Told when a link piece is touched and when the touch ends, or is cancelled because
// someone else took it over. All are optional: the default bodies do nothing.
class DSURLLabelDelegate {
public:
    virtual void urlTouchesBegan(DSURLLabel* label) { (void)label; }
    virtual void urlTouchesEnd(DSURLLabel* label) { (void)label; }
    virtual void urlTouchesCancelled(DSURLLabel* label) { (void)label; }

protected:
    ~DSURLLabelDelegate() = default;
};
