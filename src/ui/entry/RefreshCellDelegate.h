#pragma once

// A deal shown by a cell changed in the store (a state change, a saved memo): the cell
// refreshes its row, tells the list and shows the new reminder text. The memo screen calls
// it after saving a memo. Not owned by its caller.
class RefreshCellDelegate {
public:
    virtual void updateCell() = 0;

protected:
    ~RefreshCellDelegate() = default;
};
