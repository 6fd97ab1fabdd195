#pragma once

#include <QScrollArea>

#include "ui/entry/TouchableViewDelegate.h"

// A scrolling background: a press on it (not on the widgets it holds) asks its touch
// delegate to hide the keyboard. The press goes no further.
class TouchableView : public QScrollArea {
    Q_OBJECT
public:
    explicit TouchableView(QWidget* parent = nullptr);

    // Not owned; usually the screen the view belongs to. nullptr: presses do nothing.
    TouchableViewDelegate* touchDelegate() const { return touchDelegate_; }
    void setTouchDelegate(TouchableViewDelegate* delegate) { touchDelegate_ = delegate; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    TouchableViewDelegate* touchDelegate_ = nullptr;
};
