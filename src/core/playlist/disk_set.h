// The disks the entry editor offers to join an entry's first one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmar::playlist {

// The other disk images of the archive the entry's image is in, in archive order; or, for a
// NAME-1.EXT (any number after the dash), every other NAME-N.EXT standing beside it as a
// regular file, N from 1 to kMaxDisksPerEntry, in the order of N. Each named as the entry's
// D64 field names its image (a relative field gives relative names). Reads the archive or
// looks at the folder: not for the GUI thread. Empty when there are none.
std::vector<std::string> diskSetCandidates(const std::string& d64, std::string_view programFolder);

}  // namespace quillmar::playlist
