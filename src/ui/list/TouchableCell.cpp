#include "ui/list/TouchableCell.h"

#include <QMouseEvent>

TouchableCell::TouchableCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(reuseIdentifier, parent) {}

void TouchableCell::mousePressEvent(QMouseEvent* event) {
    // Accepted, so that the end of the press comes here too.
    event->accept();
    if (touchDelegate_) touchDelegate_->changeBackGround();
}

void TouchableCell::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (touchDelegate_) touchDelegate_->resetBackGround();
}
