// Arbitrary bytes through kind detection, the listing, the block map, the grid, the
// extraction of every row and the listing on a C64's screen in both character sets. The
// input is used twice: as a whole file, and laid into an image of a known kind (first byte
// picks the kind) at the directory track and at track 1, so chains, slots and info blocks
// see hostile bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "exercise_image.h"

using quillmar::cbm::fuzzing::exerciseBytes;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    exerciseBytes({data, size});
    if (size < 1) return 0;

    // The seeds pick their kinds by these places: new kinds go last.
    static constexpr std::size_t kSizes[] = {174848, 175531, 196608, 197376, 349696, 819200, 822400, 205312, 206114};
    const std::size_t kind = data[0] % std::size(kSizes);
    std::vector<std::uint8_t> bytes(kSizes[kind], 0);
    const std::size_t directoryTrack = kind == 5 || kind == 6 ? 39 * 40 * 256 : 91392;
    const std::size_t n = size - 1;
    std::memcpy(bytes.data() + directoryTrack, data + 1, std::min(n, bytes.size() - directoryTrack));
    std::memcpy(bytes.data(), data + 1, std::min(n, directoryTrack));
    exerciseBytes(bytes);
    return 0;
}
