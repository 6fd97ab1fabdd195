/*
 * Holds the store-name entries with two lookups built once from them: a matcher over views of
 * every name, for the first name in file order found in a text, and a map from each name to its
 * last entry carrying an icon id.
 */
#include "parser/StoreNameTable.h"

namespace parser {

namespace {

std::vector<std::string_view> namesOf(const std::vector<StoreNameEntry>& entries) {
    std::vector<std::string_view> names;
    names.reserve(entries.size());
    for (const StoreNameEntry& entry : entries) names.emplace_back(entry.name);
    return names;
}

}  // namespace

// The matcher is built from `entries_` after the move, so its views point into the table's own
// storage.
StoreNameTable::StoreNameTable(std::vector<StoreNameEntry> entries)
    : entries_(std::move(entries)), matcher_(namesOf(entries_)) {
    for (int index = 0; index < size(); ++index) {
        // A later entry overwrites an earlier one: "A" with icons at indexes 2 and 5 maps to 5.
        if (entries_[index].iconId) lastWithIcon_[entries_[index].name] = index;
    }
}

const StoreNameEntry* StoreNameTable::firstNameIn(std::string_view text) const {
    const int index = matcher_.firstMatch(text);
    return index < 0 ? nullptr : &entries_[index];
}

const std::string* StoreNameTable::lastIconIdOf(std::string_view name) const {
    const auto it = lastWithIcon_.find(name);
    // The map holds only entries that have an icon id, so dereferencing it is defined.
    return it == lastWithIcon_.end() ? nullptr : &*entries_[it->second].iconId;
}

}  // namespace parser
