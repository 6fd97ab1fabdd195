#pragma once

#include "platform/widgets/TableViewCell.h"
#include "ui/list/StatusChangedDelegate.h"

// A table cell with a status button: it reports toggles to its table screen. Otherwise a
// plain table cell.
class CellWithStatusButton : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit CellWithStatusButton(const QString& reuseIdentifier = QString(),
                                  QWidget* parent = nullptr);

    // The table screen to tell; not owned (the screen owns its table and cells).
    StatusChangedDelegate* statusChangedDelegate() const { return statusChangedDelegate_; }
    void setStatusChangedDelegate(StatusChangedDelegate* delegate) {
        statusChangedDelegate_ = delegate;
    }

private:
    StatusChangedDelegate* statusChangedDelegate_ = nullptr;
};
