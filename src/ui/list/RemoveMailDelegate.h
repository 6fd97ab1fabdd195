#pragma once

class TuanData;

// The deal list as its cells see it. Not owned by the cells; the list outlives them.
class RemoveMailDelegate {
public:
    // deal changed in the store: fetch it again and refresh its row. A deal the list does
    // not hold (or nullptr) changes nothing.
    virtual void updateCellContent(TuanData* deal) = 0;
    // Drop the deal's row. A deal the list does not hold changes nothing.
    virtual void removeMailItem(TuanData* deal) = 0;

protected:
    ~RemoveMailDelegate() = default;
};
