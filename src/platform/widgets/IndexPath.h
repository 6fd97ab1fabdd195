#pragma once

namespace platform {

// A row of a table: its section and its row within the section, both from 0.
// Ordered by section, then row.
struct IndexPath {
    int section = 0;
    int row = 0;

    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend bool operator<(const IndexPath& a, const IndexPath& b) {
        return a.section != b.section ? a.section < b.section : a.row < b.row;
    }
};

}  // namespace platform
