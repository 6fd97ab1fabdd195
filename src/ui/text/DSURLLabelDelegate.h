#pragma once

class DSURLLabel;

// Told when a link piece is touched and when the touch ends. Both are optional: the
// default bodies do nothing.
class DSURLLabelDelegate {
public:
    virtual void urlTouchesBegan(DSURLLabel* label) { (void)label; }
    virtual void urlTouchesEnd(DSURLLabel* label) { (void)label; }

protected:
    ~DSURLLabelDelegate() = default;
};
