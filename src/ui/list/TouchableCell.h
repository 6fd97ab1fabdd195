#pragma once

#include "platform/widgets/TableViewCell.h"
#include "ui/list/TouchableCellDelegate.h"

// A cell's background panel that turns presses into calls on its touch delegate: a press
// calls changeBackGround(), its end resetBackGround(), also when it ends outside the panel
// or is cancelled (a table that takes the press over for a drag ends it far away). The
// panel keeps the press for itself.
class TouchableCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit TouchableCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    // For layout files (.ui), whose generated code passes the parent alone.
    explicit TouchableCell(QWidget* parent) : TouchableCell(QString(), parent) {}

    // Not owned; usually the cell the panel belongs to. nullptr: presses do nothing.
    TouchableCellDelegate* touchDelegate() const { return touchDelegate_; }
    void setTouchDelegate(TouchableCellDelegate* delegate) { touchDelegate_ = delegate; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TouchableCellDelegate* touchDelegate_ = nullptr;
};
