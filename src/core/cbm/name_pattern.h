// Names as the drive finds them for LOAD"NAME",8: "*" matches whatever follows (the rest of
// the pattern is passed over), "?" any one character, every other byte only itself; the
// pattern is held against the name as the slot stores it, up to its padding, and must end
// where the name ends. Of several matching files the drive takes the first in directory order.
#pragma once

#include <string_view>

#include "core/cbm/directory_listing.h"

namespace quillmar::cbm {

bool matchesLoadPattern(std::string_view name, std::string_view pattern) noexcept;

// The slot's name up to its first shifted space (0xA0), as the drive compares it.
std::string_view unpaddedName(const DirectoryEntry& entry) noexcept;

// The first listed file whose unpadded name matches `pattern`, or nullptr.
const DirectoryEntry* findByLoadPattern(const DirectoryListing& listing, std::string_view pattern) noexcept;

}  // namespace quillmar::cbm
