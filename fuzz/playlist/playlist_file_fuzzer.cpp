// Reads any bytes as a playlist; what was read must survive writing and reading again, and
// what the loader takes must keep its field cap.
#include <cstdlib>

#include "core/playlist/playlist_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillmar::playlist;
    const Playlist first = parsePlaylist({data, size});
    // What the loader takes holds no field longer than a path can be.
    if (playlistTextProblem({data, size}).empty()) {
        for (const PlaylistEntry& e : first) {
            for (const std::string* f : {&e.d64, &e.programName, &e.programId, &e.key, &e.keyInterval, &e.playtime}) {
                if (f->size() > kMaxFieldBytes) std::abort();
            }
        }
    }
    const std::string text = formatPlaylist(first);
    const Playlist again = parsePlaylist({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    if (again != first) std::abort();
    return 0;
}
