// Writes pictures as PNG files (through libpng): with a palette where the picture has at
// most 256 colours (1, 2, 4 or 8 bits a pixel, the fewest that hold them), as 8-bit RGB
// otherwise. Every file is written with one fast choice, no row filter and a light
// compression, since our pictures are flat colours that compress well without a search.
//
// The encoder takes the rows one at a time and hands the compressed bytes to a sink as
// they come, so a picture larger than memory comfortably holds (a contact sheet) can be
// written band by band, and no converted copy of a whole picture is ever made.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/common/file_io.h"
#include "core/pictures/picture.h"

namespace quillmar::png {

struct PngError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PngEncoder {
public:
    // Receives the encoded bytes in order; false stops the encoding with an error.
    using Sink = std::function<bool(std::span<const std::uint8_t>)>;

    // An RGB file. Throws PngError for an empty size.
    PngEncoder(Sink sink, int width, int height);
    // A palette file of 1 to 256 colours. Throws PngError for an empty size or palette.
    PngEncoder(Sink sink, int width, int height, std::span<const pictures::Rgb> palette);
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // The next row from the top of an RGB file: width pixels as a Picture row holds them
    // (blue, green, red). Throws PngError when the sink or libpng fails.
    void writeRow(std::span<const std::uint8_t> bgrRow);
    // The next row of a palette file: one palette index a pixel. Throws as writeRow.
    void writeIndexRow(std::span<const std::uint8_t> indices);
    // After the last row. Throws PngError when rows are missing or the sink fails.
    void finish();

    struct State;  // the libpng handles, reached by its callbacks

private:
    std::unique_ptr<State> state_;
};

// The picture as a PNG file's bytes.
std::vector<std::uint8_t> encodePng(const pictures::Picture& picture);
// Writes the picture to an output the caller opened (see output_folder.h), named name in
// messages, and puts it in place. Throws PngError naming the cause (an empty picture, a
// file that cannot be written).
void writePng(OutputFile& file, const std::string& name, const pictures::Picture& picture);

}  // namespace quillmar::png
