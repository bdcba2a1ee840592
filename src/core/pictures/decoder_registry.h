// All picture decoders by class name, for the tool, the thumbnails and the fuzzer.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/pictures/picture_decoder.h"

namespace quillmar::pictures {

struct DecoderInfo {
    std::string_view className;
    std::size_t fileAreaSize;  // bytes of a file the decoder holds
    // Extensions that select a layout variant (empty for families without variants).
    std::span<const std::string_view> extensions;
    std::unique_ptr<PictureDecoder> (*create)();
};

// A registry row for decoder class T (which declares `static constexpr DecoderTraits kTraits`).
template <class T>
constexpr DecoderInfo decoderEntry(std::span<const std::string_view> extensions = {}) {
    return {T::kTraits.className, T::kTraits.fileAreaSize, extensions,
            []() -> std::unique_ptr<PictureDecoder> { return std::make_unique<T>(); }};
}

std::span<const DecoderInfo> decoders();
const DecoderInfo* findDecoder(std::string_view className);
// nullptr for an unknown name.
std::unique_ptr<PictureDecoder> createDecoder(std::string_view className);
std::vector<std::string_view> decoderNames();

}  // namespace quillmar::pictures
