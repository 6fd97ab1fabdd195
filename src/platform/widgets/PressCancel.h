#pragma once

#include <QEvent>

class QWidget;

namespace platform {

// Ends a press that someone else took over (the table that scrolls by it, the long press
// that grew from it): the widget holding the press must then not act when the button comes
// up. holder first receives an event of pressCancelEventType(), for widgets of ours that
// take a release as a tap wherever it happens, then a left-button release far outside
// itself, on which Qt's own widgets (buttons) reset without acting. A null holder is
// ignored.
void cancelPress(QWidget* holder);

// The type of the event cancelPress() sends first.
QEvent::Type pressCancelEventType();

}  // namespace platform
