#pragma once

#include "platform/widgets/IndexPath.h"

namespace platform {

class TableView;
class TableViewCell;

// What a TableView shows: its sections, their rows and the cell for each row.
// Not owned by the table; the owner clears the table's pointer before it goes.
class TableViewDataSource {
public:
    enum class EditingStyle { None = 0, Delete = 1, Insert = 2 };

    virtual ~TableViewDataSource() = default;

    virtual int numberOfSectionsInTableView(TableView& /*tableView*/) { return 1; }
    virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;

    // The cell showing the row: usually tableView.dequeueReusableCellWithIdentifier(...)
    // or, when none is waiting, a new cell with that identifier; then filled for the row.
    // The table takes ownership. nullptr leaves the row empty.
    virtual TableViewCell* cellForRowAtIndexPath(TableView& tableView, const IndexPath& path) = 0;

    // Whether the row offers deletion by a leftward swipe (a "删除" button appears).
    virtual bool canEditRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*path*/) {
        return false;
    }
    // The user confirmed the edit (pressed "删除"): remove the row's data, then call
    // tableView.deleteRowsAtIndexPaths().
    virtual void commitEditingStyle(TableView& /*tableView*/, EditingStyle /*style*/,
                                    const IndexPath& /*path*/) {}
};

}  // namespace platform
