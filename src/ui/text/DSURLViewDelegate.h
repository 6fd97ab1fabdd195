#pragma once

#include <QString>

class DSURLView;

// Told which link of a linked-text view was clicked. Optional: the default does nothing.
class DSURLViewDelegate {
public:
    // urlString is the whole text of the link, also when the click was on one piece of a
    // link broken over two lines.
    virtual void urlWasClicked(DSURLView* view, const QString& urlString) {
        (void)view;
        (void)urlString;
    }

protected:
    ~DSURLViewDelegate() = default;
};
