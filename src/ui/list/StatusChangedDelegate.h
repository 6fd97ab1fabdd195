#pragma once

#include <QVariant>

// What a cell with a status button tells its table screen: that the status of an object
// (whatever the cell shows, compared with QVariant's equality) was toggled, and asks
// whether it currently stands toggled.
class StatusChangedDelegate {
public:
    virtual ~StatusChangedDelegate() = default;
    virtual void statusChanged(const QVariant& object) = 0;
    virtual bool isCellChanged(const QVariant& object) = 0;
};
