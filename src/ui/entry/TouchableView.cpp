/*
 * A press on the background is consumed and asks the touch delegate, if one is set, to hide the
 * keyboard.
 */
#include "ui/entry/TouchableView.h"

#include <QMouseEvent>

TouchableView::TouchableView(QWidget* parent) : QScrollArea(parent) {}

void TouchableView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (touchDelegate_) touchDelegate_->hideKeyboard();
}
