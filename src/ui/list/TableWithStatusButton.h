#pragma once

#include <QVariantList>

#include <optional>

#include "ui/list/DragTableViewController.h"
#include "ui/list/StatusChangedDelegate.h"

// A table screen that remembers which objects had their status toggled an odd number of
// times since the last reset.
class TableWithStatusButton : public DragTableViewController, public StatusChangedDelegate {
    Q_OBJECT
public:
    explicit TableWithStatusButton(QWidget* parent = nullptr);

    // Adds object to the toggled ones, or takes it out when it is there already (the
    // first equal entry).
    void statusChanged(const QVariant& object) override;
    // Whether object is among the toggled ones.
    bool isCellChanged(const QVariant& object) override;
    // Forgets every toggle.
    void resetChangedArray() { statusChangedArray_.reset(); }

    // The toggled objects in the order they were first toggled; absent before the first
    // toggle and after a reset.
    const std::optional<QVariantList>& statusChangedArray() const { return statusChangedArray_; }

private:
    std::optional<QVariantList> statusChangedArray_;
};
