#pragma once

// A deal shown by a cell changed in the store (a state change, a saved memo), and the change
// posted the list's reload (DealActions): the cell refreshes its row and shows the new
// reminder text. The memo screen calls it after saving a memo. Not owned by its caller.
class RefreshCellDelegate {
public:
    virtual void updateCell() = 0;

protected:
    ~RefreshCellDelegate() = default;
};
