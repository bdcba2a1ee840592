/*
 * Looks up a directory entry by load pattern: each raw name is cut at its first 0xA0 padding byte
 * and compared bytewise, and the first match in listing order wins.
 */
#include "core/cbm/name_pattern.h"

#include <algorithm>

namespace quillmar::cbm {

namespace {
constexpr char kPadding = '\xA0';
}

bool matchesLoadPattern(std::string_view name, std::string_view pattern) noexcept {
    std::size_t i = 0;
    for (; i < pattern.size(); ++i) {
        // Whatever follows the star is ignored, so "A*C" matches "ABD" and also plain "A".
        if (pattern[i] == '*') return true;
        if (i >= name.size() || (pattern[i] != '?' && pattern[i] != name[i])) return false;
    }
    return i == name.size();
}

std::string_view unpaddedName(const DirectoryEntry& entry) noexcept {
    const std::string_view raw(reinterpret_cast<const char*>(entry.rawName.data()), entry.rawName.size());
    return raw.substr(0, std::min(raw.find(kPadding), raw.size()));
}

const DirectoryEntry* findByLoadPattern(const DirectoryListing& listing, std::string_view pattern) noexcept {
    const auto it = std::find_if(listing.entries.begin(), listing.entries.end(), [pattern](const DirectoryEntry& e) {
        return matchesLoadPattern(unpaddedName(e), pattern);
    });
    // The result points into listing.entries, so it must not outlive them.
    return it == listing.entries.end() ? nullptr : &*it;
}

}  // namespace quillmar::cbm
