// Arbitrary bytes as the name table's parts, as a database could hand them back: a head, a
// name row scanned with a few patterns, and a chunk read as records and as images.
//   bytes: [head size, 2 bytes][head][row size, 2 bytes][row][chunk]
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/library/name_table.h"

namespace {

std::string_view take(std::string_view& bytes) {
    if (bytes.size() < 2) return {};
    const std::size_t n = static_cast<std::uint8_t>(bytes[0]) | static_cast<std::uint8_t>(bytes[1]) << 8;
    bytes.remove_prefix(2);
    const std::string_view part = bytes.substr(0, n);
    bytes.remove_prefix(part.size());
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillmar::library;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view headBytes = take(bytes), row = take(bytes), chunk = bytes;
    const auto head = NameTableHead::parse(std::string(headBytes));
    if (!head) return 0;
    const auto exact = [](const std::string&, std::string_view name) { return name.size() % 2 == 0; };
    for (const char* glob : {"*", "a*", "*ab*", "?b*", "[ab]*", "\x80*"}) {
        const NamePattern pattern(glob, exact);
        (void)head->rowsFor(pattern.prefix());
        NameMatches matches;
        (void)pattern.matchRow(row, *head, matches);
    }
    for (const std::uint64_t item : {std::uint64_t{0}, head->files() / 2, head->files(), head->images()}) {
        (void)head->recordChunk(item);
        (void)head->imageChunk(item);
    }
    NameTableFile file;
    for (std::size_t offset = 0; offset < chunk.size() && decodeRecord(chunk, offset, *head, file);) {
    }
    NameTableImage image;
    for (std::size_t offset = 0; offset < chunk.size() && decodeImage(chunk, offset, *head, image);)
        for (std::uint32_t k = 0; k < image.files && decodeImageFile(chunk, offset, image, k, file); ++k) {
        }
    return 0;
}
