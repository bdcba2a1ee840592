// Reads any bytes as a playlist; what was read must survive writing and reading again.
#include <cstdlib>

#include "core/playlist/playlist_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillmar::playlist;
    const Playlist first = parsePlaylist({data, size});
    const std::string text = formatPlaylist(first);
    const Playlist again = parsePlaylist({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    if (again != first) std::abort();
    return 0;
}
