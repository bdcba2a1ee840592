// Saving a decoder's file area back to a stream, for the families that save what they read.
#pragma once

#include <cstdint>
#include <span>

#include "core/pictures/memory_stream.h"

namespace quillmar::pictures {

// Writes `bytes` at position 0 of `stream` and cuts the stream after them.
inline void saveAreaTo(MemoryStream& stream, std::span<const std::uint8_t> bytes) {
    stream.seek(0);
    stream.write(bytes);
    stream.setSize(stream.position());
}

}  // namespace quillmar::pictures
