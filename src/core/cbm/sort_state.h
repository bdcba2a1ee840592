// Sorting a listing as the report's column clicks do it: a click on a column sorts by it
// and flips the direction, whichever column was clicked before. Text columns compare
// case-insensitively, the number columns as numbers (see directory_columns.h).
#pragma once

#include "core/cbm/directory_columns.h"
#include "core/cbm/directory_entry.h"

namespace quillmar::cbm {

struct SortState {
    int column = 0;      // a Column; one outside them leaves every pair equal
    int direction = -1;  // so the first click sorts ascending

    void sortByColumn(int clickedColumn) noexcept {
        column = clickedColumn;
        direction = -direction;
    }
};

// Negative, 0 or positive, already multiplied by the direction.
int compareEntries(const DirectoryEntry& a, const DirectoryEntry& b, const SortState& sort);

// A strict-weak-order adapter for std::stable_sort.
struct EntryLess {
    SortState sort;
    bool operator()(const DirectoryEntry& a, const DirectoryEntry& b) const { return compareEntries(a, b, sort) < 0; }
};

}  // namespace quillmar::cbm
