#pragma once

// What a TouchableView tells the screen it belongs to. Optional: the default does nothing.
class TouchableViewDelegate {
public:
    virtual ~TouchableViewDelegate() = default;
    // The background was touched: put the keyboard away.
    virtual void hideKeyboard() {}
};
