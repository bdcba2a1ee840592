/*
 * Encodes 24-bit pictures as PNG, feeding libpng one row at a time and passing the compressed
 * bytes to a sink. The constructor starts libpng and sends the header, writeRow() must then run
 * once per row from the top, and finish() closes the stream. encodePng() and writePng() share that
 * sequence through encodeRows() and differ in the sink, a vector or an open file.
 */
#include "tool/png_encoder.h"

#include <png.h>

#include <csetjmp>
#include <string>

#include "core/common/file_io.h"

namespace quillmar::tool {

// libpng reports errors by longjmp; every call into it goes through guarded(), whose frame
// is where the jump lands, so no C++ object is skipped on the way.
struct PngEncoder::State {
    Sink sink;
    png_structp png = nullptr;
    png_infop info = nullptr;
    int width = 0, height = 0, rowsWritten = 0;
    std::vector<std::uint8_t> rgb;
    std::string error;

    template <class F>
    bool guarded(F&& f) {
        // setjmp returns 0 when it arms the jump and nonzero when onError() jumps back, so false
        // means f was abandoned midway. Each call arms it anew, because the frame of the previous
        // one is gone.
        if (setjmp(png_jmpbuf(png))) return false;
        f();
        return true;
    }
    [[noreturn]] void raise() {
        throw PngError(error.empty() ? std::string("libpng failed") : error);
    }
};

namespace {
void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngEncoder::State*>(png_get_error_ptr(png));
    // The first message wins. An error callback must not return to libpng, so the text is stored
    // for raise() before the jump.
    if (state->error.empty()) state->error = message;
    png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}
void onWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<PngEncoder::State*>(png_get_io_ptr(png));
    if (!state->sink({data, length})) png_error(png, "the output cannot be written");
}
void onFlush(png_structp) {}
}  // namespace

PngEncoder::PngEncoder(Sink sink, int width, int height) : state_(std::make_unique<State>()) {
    if (width <= 0 || height <= 0)
        throw PngError("the picture is empty (" + std::to_string(width) + " x " + std::to_string(height) + ")");
    State& s = *state_;
    s.sink = std::move(sink);
    s.width = width;
    s.height = height;
    s.rgb.resize(static_cast<std::size_t>(width) * 3);
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, onError, onWarning);
    if (!s.png) throw PngError("libpng cannot start");
    s.info = png_create_info_struct(s.png);
    if (!s.info) throw PngError("libpng cannot start");
    const bool ok = s.guarded([&] {
        png_set_write_fn(s.png, &s, onWrite, onFlush);
        png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(s.png, s.info);
    });
    if (!ok) s.raise();
}

PngEncoder::~PngEncoder() {
    if (state_->png) png_destroy_write_struct(&state_->png, &state_->info);
}

void PngEncoder::writeRow(std::span<const std::uint8_t> bgr) {
    State& s = *state_;
    // For width 2 the buffer holds 6 bytes: a 5-byte row throws, an 8-byte row passes and its last
    // 2 bytes are ignored.
    if (s.rowsWritten >= s.height || bgr.size() < s.rgb.size()) throw PngError("a row too many or too short");
    // Swaps blue and red: for the second pixel x is 3, so rgb[3] takes bgr[5] and rgb[5] takes
    // bgr[3].
    for (std::size_t x = 0; x < s.rgb.size(); x += 3) {
        s.rgb[x] = bgr[x + 2];
        s.rgb[x + 1] = bgr[x + 1];
        s.rgb[x + 2] = bgr[x];
    }
    if (!s.guarded([&] { png_write_row(s.png, s.rgb.data()); })) s.raise();
    ++s.rowsWritten;
}

void PngEncoder::finish() {
    State& s = *state_;
    if (s.rowsWritten != s.height) throw PngError("the picture lacks rows");
    if (!s.guarded([&] { png_write_end(s.png, nullptr); })) s.raise();
}

namespace {
void encodeRows(const pictures::Picture& picture, PngEncoder::Sink sink) {
    PngEncoder encoder(std::move(sink), picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y) encoder.writeRow(picture.row(y));
    encoder.finish();
}
}  // namespace

std::vector<std::uint8_t> encodePng(const pictures::Picture& picture) {
    std::vector<std::uint8_t> out;
    encodeRows(picture, [&](std::span<const std::uint8_t> bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        return true;
    });
    return out;
}

void writePng(OutputFile& file, const std::string& name, const pictures::Picture& picture) {
    const auto cannotWrite = [&] { return PngError("cannot write " + name + ": " + file.errorText()); };
    if (!file.ok()) throw cannotWrite();
    try {
        encodeRows(picture, [&](std::span<const std::uint8_t> bytes) { return file.write(bytes); });
    } catch (const PngError&) {
        // A failed write arrives here with onWrite()'s general text, so the file's own error
        // replaces it. Other causes, such as an empty picture, pass on unchanged.
        if (!file.ok()) throw cannotWrite();
        throw;
    }
    // Reached only after finish() succeeded, so a partly encoded picture is not committed.
    if (!file.commit()) throw cannotWrite();
}

}  // namespace quillmar::tool
