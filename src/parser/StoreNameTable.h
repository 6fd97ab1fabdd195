#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "parser/StoreNameMatcher.h"

namespace parser {

// One line of the store-name file: a shop name and, when the line had a TAB, its icon id.
struct StoreNameEntry {
    std::string name;
    std::optional<std::string> iconId;  // std::nullopt: no TAB on the line (not the same as "")
};

// The loaded store-name table with the two indexes its lookups need. Immutable once built, so
// one loaded table can serve many parses while its file is unchanged.
class StoreNameTable {
public:
    StoreNameTable() = default;
    explicit StoreNameTable(std::vector<StoreNameEntry> entries);
    // The name index holds views into the entries: the table stays where it was built.
    StoreNameTable(const StoreNameTable&) = delete;
    StoreNameTable& operator=(const StoreNameTable&) = delete;

    const std::vector<StoreNameEntry>& entries() const { return entries_; }
    int size() const { return static_cast<int>(entries_.size()); }

    // The first entry in file order whose name occurs anywhere in `text`, or nullptr.
    const StoreNameEntry* firstNameIn(std::string_view text) const;

    // The icon id of the last entry in file order whose name is exactly `name` and that has an
    // icon id, or nullptr when there is none.
    const std::string* lastIconIdOf(std::string_view name) const;

private:
    std::vector<StoreNameEntry> entries_;
    StoreNameMatcher matcher_;
    std::unordered_map<std::string_view, int> lastWithIcon_;  // views into entries_
};

}  // namespace parser
