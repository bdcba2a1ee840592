/*
 * Orders two directory entries by one chosen column, as numbers or as case-folded text, and
 * applies the direction last, so both kinds follow one sign rule.
 */
#include "core/cbm/sort_state.h"

#include <algorithm>
#include <string_view>

namespace quillmar::cbm {

namespace {
int compareText(std::string_view a, std::string_view b) noexcept {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
        const int ca = lower(static_cast<unsigned char>(a[i]));
        const int cb = lower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // Equal up to the shorter length, so the shorter text comes first: "AB" precedes "ABC".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

int compareEntries(const DirectoryEntry& a, const DirectoryEntry& b, const SortState& sort) {
    if (sort.column < 0 || sort.column >= kColumnCount) return 0;
    const auto column = static_cast<Column>(sort.column);
    int result = 0;
    if (isNumberColumn(column)) {
        const int d = columnNumber(a, column) - columnNumber(b, column);
        // Reduces the difference to -1, 0 or 1, the same values compareText returns.
        result = (d > 0) - (d < 0);
    } else {
        result = compareText(textColumn(a, column), textColumn(b, column));
    }
    return result * sort.direction;
}

}  // namespace quillmar::cbm
