#pragma once

#include "platform/widgets/IndexPath.h"

namespace platform {

class TableView;

// How a TableView's rows measure and what happens when the user acts on the table.
// Every operation is optional. Not owned by the table; the owner clears the table's
// pointer before it goes.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;

    // Asked for every row on each reload (and after deletions); the default is the
    // table's rowHeight(). Negative heights count as 0.
    virtual double heightForRowAtIndexPath(TableView& tableView, const IndexPath& path);

    // A tap on the row (press and release without dragging).
    virtual void didSelectRowAtIndexPath(TableView& /*tableView*/, const IndexPath& /*path*/) {}

    // The content offset changed (dragging, the wheel, a spring back, or set by code).
    virtual void scrollViewDidScroll(TableView& /*tableView*/) {}
    // The user let go after dragging; willDecelerate when the table springs back.
    virtual void scrollViewDidEndDragging(TableView& /*tableView*/, bool /*willDecelerate*/) {}
    // A spring back has come to rest.
    virtual void scrollViewDidEndDecelerating(TableView& /*tableView*/) {}
};

}  // namespace platform
