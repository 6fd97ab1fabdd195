#pragma once

#include <QString>

class DSURLView;

// Told which link of a linked-text view was clicked. Optional: the default does nothing.
class DSURLViewDelegate {
public:
    // urlString is the whole text of the link, also when the click was on one piece of a
    // link broken over two lines. Called from the link's mouse-release handler: a delegate
    // that discards the view does so with deleteLater().
    virtual void urlWasClicked(DSURLView* view, const QString& urlString) {
        (void)view;
        (void)urlString;
    }

protected:
    ~DSURLViewDelegate() = default;
};
