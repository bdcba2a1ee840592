// Writes 24-bit pictures as 8-bit RGB PNG files (through libpng).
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

namespace quillmar::tool {

struct PngError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PngEncoder {
public:
    // Receives the encoded bytes in order; false stops the encoding with an error.
    using Sink = std::function<bool(std::span<const std::uint8_t>)>;

    // Throws PngError for an empty size.
    PngEncoder(Sink sink, int width, int height);
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // The next row from the top: width pixels as a Picture row holds them (blue, green,
    // red). Throws PngError when the sink or libpng fails.
    void writeRow(std::span<const std::uint8_t> bgrRow);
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

}  // namespace quillmar::tool
