/*
 * Tracks toggled objects in a list created on the first toggle; toggling an equal object again
 * removes it, so membership means an odd toggle count.
 */
#include "ui/list/TableWithStatusButton.h"

TableWithStatusButton::TableWithStatusButton(QWidget* parent) : DragTableViewController(parent) {}

void TableWithStatusButton::statusChanged(const QVariant& object) {
    if (!statusChangedArray_) statusChangedArray_.emplace();
    const qsizetype index = statusChangedArray_->indexOf(object);
    if (index >= 0) {
        statusChangedArray_->removeAt(index);
    } else {
        statusChangedArray_->append(object);
    }
}

bool TableWithStatusButton::isCellChanged(const QVariant& object) {
    // False before any toggle and after a reset, when the list is absent.
    return statusChangedArray_ && statusChangedArray_->contains(object);
}
