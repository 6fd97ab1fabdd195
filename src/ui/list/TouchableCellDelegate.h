#pragma once

// What a TouchableCell tells the cell it belongs to. Both are optional: the defaults do
// nothing.
class TouchableCellDelegate {
public:
    virtual ~TouchableCellDelegate() = default;
    // A press began: show the pressed look.
    virtual void changeBackGround() {}
    // The press ended or was cancelled: show the normal look.
    virtual void resetBackGround() {}
};
