#include "core/png/png_encoder.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstring>
#include <string>

#include "core/common/file_io.h"

namespace quillmar::png {

namespace {

// Pixels and indices are read several bytes at a time as words, low byte first.
static_assert(std::endian::native == std::endian::little);

// Level 2 compresses our flat pictures nearly as well as the default level at a fraction of
// its time; a filter search would cost more than it saves on them.
constexpr int kCompressionLevel = 2;

// A picture as palette indices, its colours in the order they first appear from the
// top-left, when it has at most 256 of them. Colours are found through a small
// open-addressed table; a pixel like the one before it takes its index without a look-up.
class IndexedPicture {
public:
    static constexpr std::size_t kMaxColours = 256;

    // False when the picture has more than kMaxColours colours.
    bool build(const pictures::Picture& picture) {
        width_ = static_cast<std::size_t>(picture.width());
        // Every index is written before it is read.
        indices_ = std::make_unique_for_overwrite<std::uint8_t[]>(width_ * static_cast<std::size_t>(picture.height()));
        std::uint32_t last = kEmpty;
        int index = 0;
        std::uint64_t run[2] = {};  // twelve bytes: four pixels of the last colour
        const auto put = [&](std::uint32_t colour, std::uint8_t& out) {
            if (colour != last) {
                last = colour;
                if ((index = indexOf(colour)) < 0) return false;
                const std::uint64_t c = colour;
                run[0] = c | c << 24 | c << 48;
                run[1] = c >> 16 | c << 8;
            }
            out = static_cast<std::uint8_t>(index);
            return true;
        };
        for (int y = 0; y < picture.height(); ++y) {
            const std::uint8_t* bgr = picture.row(y).data();
            std::uint8_t* out = indices_.get() + static_cast<std::size_t>(y) * width_;
            std::size_t x = 0;
            // Runs four pixels at a time, reading twelve bytes plus four past them at most:
            // never past the row's last pixel.
            while (x + 5 < width_) {
                std::uint64_t words[2];
                std::memcpy(words, bgr, sizeof words);
                if (last != kEmpty && words[0] == run[0] && (words[1] & 0xFFFFFFFF) == (run[1] & 0xFFFFFFFF)) {
                    std::memset(out + x, index, 4);
                    x += 4;
                    bgr += 12;
                    continue;
                }
                std::uint32_t four;
                std::memcpy(&four, bgr, 4);
                if (!put(four & 0xFFFFFF, out[x])) return false;
                ++x;
                bgr += 3;
            }
            for (; x < width_; ++x, bgr += 3)
                if (!put(bgr[0] | bgr[1] << 8 | bgr[2] << 16, out[x])) return false;
        }
        return true;
    }
    std::span<const pictures::Rgb> palette() const noexcept { return palette_; }
    std::span<const std::uint8_t> row(int y) const noexcept {
        return {indices_.get() + static_cast<std::size_t>(y) * width_, width_};
    }

private:
    static constexpr std::size_t kSlots = 1024;  // a power of two, four times the colours
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;  // no colour (they have 24 bits)

    // The colour's index, a new one for a colour not seen yet; -1 past kMaxColours.
    int indexOf(std::uint32_t key) {
        // Colours as stored read 0xRRGGBB.
        std::size_t slot = (key * 0x9E3779B1u) >> 22;
        while (keys_[slot] != kEmpty && keys_[slot] != key) slot = (slot + 1) & (kSlots - 1);
        if (keys_[slot] != key) {
            if (palette_.size() == kMaxColours) return -1;
            keys_[slot] = key;
            values_[slot] = static_cast<std::uint8_t>(palette_.size());
            palette_.push_back(key);
        }
        return values_[slot];
    }

    std::size_t width_ = 0;
    std::unique_ptr<std::uint8_t[]> indices_;
    std::vector<pictures::Rgb> palette_;
    std::vector<std::uint32_t> keys_ = std::vector<std::uint32_t>(kSlots, kEmpty);
    std::vector<std::uint8_t> values_ = std::vector<std::uint8_t>(kSlots, 0);
};

// Indices of Bits bits each into bytes, the leftmost pixel in the highest bits; the last
// byte's unused bits stay 0.
template <int Bits>
void pack(std::span<const std::uint8_t> indices, std::span<std::uint8_t> out) {
    constexpr std::size_t perByte = 8 / Bits;
    const std::size_t whole = indices.size() / perByte;
    std::size_t b = 0;
    if constexpr (Bits == 1) {
        // Eight indices of 0 or 1 as one word; the product gathers byte i's bit at bit 63 - i.
        for (; b < whole; ++b) {
            std::uint64_t eight;
            std::memcpy(&eight, indices.data() + b * 8, 8);
            out[b] = static_cast<std::uint8_t>((eight * 0x8040201008040201u) >> 56);
        }
    }
    for (; b < whole; ++b) {
        unsigned byte = 0;
        for (std::size_t k = 0; k < perByte; ++k) byte = byte << Bits | indices[b * perByte + k];
        out[b] = static_cast<std::uint8_t>(byte);
    }
    if (const std::size_t rest = indices.size() % perByte) {
        unsigned byte = 0;
        for (std::size_t k = 0; k < perByte; ++k) byte = byte << Bits | (k < rest ? indices[whole * perByte + k] : 0u);
        out[whole] = static_cast<std::uint8_t>(byte);
    }
}

int bitsFor(std::size_t colours) { return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8; }

}  // namespace

// libpng reports errors by longjmp; every call into it goes through guarded(), whose frame
// is where the jump lands, so no C++ object is skipped on the way.
struct PngEncoder::State {
    Sink sink;
    png_structp png = nullptr;
    png_infop info = nullptr;
    int width = 0, height = 0, rowsWritten = 0;
    int bits = 0;  // a palette file's bits a pixel; 0 for RGB
    std::vector<std::uint8_t> row;  // the row as the file stores it
    std::string error;

    ~State() {
        if (png) png_destroy_write_struct(&png, &info);
    }
    template <class F>
    bool guarded(F&& f) {
        if (setjmp(png_jmpbuf(png))) return false;
        f();
        return true;
    }
    [[noreturn]] void raise() {
        throw PngError(error.empty() ? std::string("libpng failed") : error);
    }
    void start(std::span<const pictures::Rgb> palette);
    void write();
};

namespace {
void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngEncoder::State*>(png_get_error_ptr(png));
    if (state->error.empty()) state->error = message;
    png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}
void onWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<PngEncoder::State*>(png_get_io_ptr(png));
    if (!state->sink({data, length})) png_error(png, "the output cannot be written");
}
void onFlush(png_structp) {}

std::unique_ptr<PngEncoder::State> newState(PngEncoder::Sink sink, int width, int height) {
    if (width <= 0 || height <= 0)
        throw PngError("the picture is empty (" + std::to_string(width) + " x " + std::to_string(height) + ")");
    auto s = std::make_unique<PngEncoder::State>();
    s->sink = std::move(sink);
    s->width = width;
    s->height = height;
    return s;
}
}  // namespace

void PngEncoder::State::start(std::span<const pictures::Rgb> palette) {
    bits = palette.empty() ? 0 : bitsFor(palette.size());
    row.resize(bits ? (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 7) / 8
                    : static_cast<std::size_t>(width) * 3);
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
    if (!png) throw PngError("libpng cannot start");
    info = png_create_info_struct(png);
    if (!info) throw PngError("libpng cannot start");
    const bool ok = guarded([&] {
        png_set_write_fn(png, this, onWrite, onFlush);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(png, kCompressionLevel);
        png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
        // Our indices are all in the palette; libpng need not look at each one again.
        png_set_check_for_invalid_index(png, 0);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bits ? bits : 8,
                     bits ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (bits) {
            std::vector<png_color> entries;
            for (const pictures::Rgb c : palette)
                entries.push_back({static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
            png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
        }
        png_write_info(png, info);
    });
    if (!ok) raise();
}

void PngEncoder::State::write() {
    if (!guarded([&] { png_write_row(png, row.data()); })) raise();
    ++rowsWritten;
}

PngEncoder::PngEncoder(Sink sink, int width, int height) : state_(newState(std::move(sink), width, height)) {
    state_->start({});
}

PngEncoder::PngEncoder(Sink sink, int width, int height, std::span<const pictures::Rgb> palette)
    : state_(newState(std::move(sink), width, height)) {
    if (palette.empty() || palette.size() > 256) throw PngError("a palette needs 1 to 256 colours");
    state_->start(palette);
}

PngEncoder::~PngEncoder() = default;

void PngEncoder::writeRow(std::span<const std::uint8_t> bgr) {
    State& s = *state_;
    if (s.bits) throw PngError("a palette file takes index rows");
    if (s.rowsWritten >= s.height || bgr.size() < s.row.size()) throw PngError("a row too many or too short");
    for (std::size_t x = 0; x < s.row.size(); x += 3) {
        s.row[x] = bgr[x + 2];
        s.row[x + 1] = bgr[x + 1];
        s.row[x + 2] = bgr[x];
    }
    s.write();
}

void PngEncoder::writeIndexRow(std::span<const std::uint8_t> indices) {
    State& s = *state_;
    if (!s.bits) throw PngError("an RGB file takes pixel rows");
    if (s.rowsWritten >= s.height || indices.size() < static_cast<std::size_t>(s.width))
        throw PngError("a row too many or too short");
    const auto pixels = indices.first(static_cast<std::size_t>(s.width));
    switch (s.bits) {
        case 1: pack<1>(pixels, s.row); break;
        case 2: pack<2>(pixels, s.row); break;
        case 4: pack<4>(pixels, s.row); break;
        default: std::copy(pixels.begin(), pixels.end(), s.row.begin());
    }
    s.write();
}

void PngEncoder::finish() {
    State& s = *state_;
    if (s.rowsWritten != s.height) throw PngError("the picture lacks rows");
    if (!s.guarded([&] { png_write_end(s.png, nullptr); })) s.raise();
}

namespace {
void encodeRows(const pictures::Picture& picture, PngEncoder::Sink sink) {
    IndexedPicture indexed;
    if (!picture.isNull() && indexed.build(picture)) {
        PngEncoder encoder(std::move(sink), picture.width(), picture.height(), indexed.palette());
        for (int y = 0; y < picture.height(); ++y) encoder.writeIndexRow(indexed.row(y));
        encoder.finish();
        return;
    }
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
    // In one write: the encoder hands its bytes over a few at a time.
    if (!file.write(encodePng(picture)) || !file.commit()) throw cannotWrite();
}

}  // namespace quillmar::png
