/*
 * Compares two directory entries by the column and direction of a SortState. Equal values, like a
 * column out of range, give 0, so a stable sort keeps such entries in their order.
 */
#include "core/cbm/sort_state.h"

#include <algorithm>
#include <string_view>

#include "core/common/ascii.h"

namespace quillmar::cbm {

int compareEntries(const DirectoryEntry& a, const DirectoryEntry& b, const SortState& sort) {
    if (sort.column < 0 || sort.column >= kColumnCount) return 0;
    const auto column = static_cast<Column>(sort.column);
    int result = 0;
    if (isNumberColumn(column)) {
        const int d = columnNumber(a, column) - columnNumber(b, column);
        result = (d > 0) - (d < 0);
    } else {
        result = compareNoCase(textColumn(a, column), textColumn(b, column));
    }
    return result * sort.direction;
}

}  // namespace quillmar::cbm
