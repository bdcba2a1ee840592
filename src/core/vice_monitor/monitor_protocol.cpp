/*
 * Translates between typed values and the bytes of the emulator's binary monitor protocol, without
 * sending or receiving anything itself. Builders make a command with its body, the encoder puts
 * the header in front, and the parsers take the body of a reply. Numbers of several bytes are
 * little-endian in both directions. Builders that check their arguments answer invalidArgument,
 * while parsers answer protocolError for a body that is short or contradicts itself and turn the
 * reader's out-of-range exception into that answer.
 */
#include "core/vice_monitor/monitor_protocol.h"

#include <string>

#include "core/common/byte_reader.h"

namespace quillmar::vice_monitor {
namespace {

// Strings and names go into one-byte length fields.
constexpr std::size_t kMaxShortField = 255;
// Larger than any machine's frame buffer (the biggest, a C128's VDC, is 856 x 312).
constexpr std::size_t kMaxDisplayPixels = 1024 * 1024;

// Low byte first: 0x1234 goes out as 34 12.
void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length byte would wrap for longer text (256 would be written as 0 with 256 bytes behind it),
// so callers run shortFieldProblem first.
void putShortString(std::vector<std::uint8_t>& out, std::string_view text) {
    out.push_back(static_cast<std::uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

std::uint32_t u32le(ByteReader& in) {
    // The halves are read in two statements because the operands of | have no fixed evaluation
    // order; in a single expression the high half could be read first.
    const std::uint32_t low = in.u16le();
    return low | static_cast<std::uint32_t>(in.u16le()) << 16;
}

Failure invalid(std::string detail) { return failure(FailureKind::invalidArgument, std::move(detail)); }
Failure malformed(std::string detail) { return failure(FailureKind::protocolError, std::move(detail)); }

// Answers the problem, so nothing means the text can be sent: 255 bytes pass, 256 do not.
std::optional<Failure> shortFieldProblem(std::string_view what, std::string_view text) {
    if (text.empty()) return invalid(std::string(what) + " is empty");
    if (text.size() > kMaxShortField)
        return invalid(std::string(what) + " is " + std::to_string(text.size()) + " bytes, at most 255 fit");
    // The emulator reads these as C strings.
    if (text.find('\0') != std::string_view::npos) return invalid(std::string(what) + " holds a NUL byte");
    return std::nullopt;
}

}  // namespace

// The length field counts the body alone, not the header or the command byte. A reset request has
// a one-byte body, so its length field is 01 00 00 00 and the whole message takes 1 + 1 + 4 + 4 +
// 1 + 1 = 12 bytes.
std::vector<std::uint8_t> encodeRequest(const Request& request, std::uint32_t requestId) {
    std::vector<std::uint8_t> out;
    out.reserve(kRequestHeaderSize + request.body.size());
    out.push_back(kStx);
    out.push_back(kApiVersion);
    putU32(out, static_cast<std::uint32_t>(request.body.size()));
    putU32(out, requestId);
    out.push_back(static_cast<std::uint8_t>(request.command));
    out.insert(out.end(), request.body.begin(), request.body.end());
    return out;
}

Request pingRequest() { return {Command::Ping, {}}; }
Request exitRequest() { return {Command::Exit, {}}; }
Request quitRequest() { return {Command::Quit, {}}; }
Request resetRequest(ResetKind kind) { return {Command::Reset, {static_cast<std::uint8_t>(kind)}}; }
// VIC-II (ignored but on a C128), format 0: 8-bit indexed.
Request displayGetRequest() { return {Command::DisplayGet, {1, 0}}; }
// The byte selects the VIC-II, as in the display request, so the colours belong to the chip whose
// pixels are fetched.
Request paletteGetRequest() { return {Command::PaletteGet, {1}}; }

Request joyportSetRequest(ControlPort port, std::uint16_t value) {
    Request r{Command::JoyportSet, {}};
    putU16(r.body, static_cast<std::uint16_t>(port));
    putU16(r.body, value);
    return r;
}

// `end` is inclusive: equal addresses ask for one byte, and $0000 to $ffff asks for all 65536, the
// case parseMemoryGet treats specially.
Result<Request> memoryGetRequest(std::uint16_t start, std::uint16_t end) {
    if (start > end) return invalid("memory range ends before it starts");
    // No side effects, main memory, bank 0.
    Request r{Command::MemoryGet, {0}};
    putU16(r.body, start);
    putU16(r.body, end);
    r.body.push_back(0);
    putU16(r.body, 0);
    return r;
}

Result<Request> memorySetRequest(std::uint16_t start, std::span<const std::uint8_t> bytes) {
    // 0x10000 - start is the room left up to $ffff: from $fffe two bytes fit and three are
    // refused. This check also keeps the end address below within 16 bits.
    if (bytes.empty() || bytes.size() > 0x10000u - start) return invalid("memory to write is empty or runs past $ffff");
    // No side effects, main memory, bank 0, as memory get reads it.
    Request r{Command::MemorySet, {0}};
    putU16(r.body, start);
    // The last address written, not the one after it: three bytes at $0400 end at $0402. An empty
    // span would put the end before the start.
    putU16(r.body, static_cast<std::uint16_t>(start + bytes.size() - 1));
    r.body.push_back(0);
    putU16(r.body, 0);
    r.body.insert(r.body.end(), bytes.begin(), bytes.end());
    return r;
}

Result<Request> autostartRequest(std::string_view argument, std::uint16_t fileIndex) {
    if (auto problem = shortFieldProblem("the autostart file name", argument)) return *problem;
    Request r{Command::Autostart, {1}};  // run after loading
    putU16(r.body, fileIndex);
    putShortString(r.body, argument);
    return r;
}

Result<Request> keyboardFeedRequest(std::span<const std::uint8_t> petscii) {
    // The bytes are only viewed as characters so that the shared check applies, which means a code
    // of $00 in the feed is refused.
    const std::string_view text(reinterpret_cast<const char*>(petscii.data()), petscii.size());
    if (auto problem = shortFieldProblem("the keyboard text", text)) return *problem;
    Request r{Command::KeyboardFeed, {}};
    putShortString(r.body, text);
    return r;
}

Result<Request> resourceGetRequest(std::string_view name) {
    if (auto problem = shortFieldProblem("the resource name", name)) return *problem;
    Request r{Command::ResourceGet, {}};
    putShortString(r.body, name);
    return r;
}

Result<Request> resourceSetRequest(std::string_view name, std::int32_t value) {
    if (auto problem = shortFieldProblem("the resource name", name)) return *problem;
    Request r{Command::ResourceSet, {1}};  // an integer
    putShortString(r.body, name);
    // The value's length in bytes, matching the four that putU32 writes; a negative number goes
    // out in two's complement, -1 as ff ff ff ff.
    r.body.push_back(4);
    putU32(r.body, static_cast<std::uint32_t>(value));
    return r;
}

Result<Request> resourceSetRequest(std::string_view name, std::string_view value) {
    if (auto problem = shortFieldProblem("the resource name", name)) return *problem;
    // The emulator refuses an empty value.
    if (auto problem = shortFieldProblem("the resource value", value)) return *problem;
    // The type byte differs from the integer overload's 1, and the value carries its own length
    // byte where that overload writes 4.
    Request r{Command::ResourceSet, {0}};  // a string
    putShortString(r.body, name);
    putShortString(r.body, value);
    return r;
}

std::string_view joyportDeviceResource(ControlPort port) {
    return port == ControlPort::One ? "JoyPort1Device" : "JoyPort2Device";
}

Result<std::vector<std::uint8_t>> parseMemoryGet(std::span<const std::uint8_t> body) {
    try {
        ByteReader in(body);
        // The field has 16 bits, so a length of 65536 arrives as 0. A 0 with no data behind it
        // stays an empty result.
        std::size_t length = in.u16le();
        // The whole 64 KiB comes with a length of 0.
        if (length == 0 && in.remaining() == 65536) length = 65536;
        // Throws when fewer bytes follow than the field promises; bytes beyond that length are
        // ignored.
        const Bytes bytes = in.bytes(length);
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    } catch (const ByteReader::OutOfRange&) {
        return malformed("memory get: " + std::to_string(body.size()) + " bytes, shorter than its length field");
    }
}

Result<std::int32_t> parseResourceInt(std::span<const std::uint8_t> body) {
    try {
        ByteReader in(body);
        if (in.u8() != 1) return malformed("resource get: not an integer");
        const std::uint8_t size = in.u8();
        if (size != 1 && size != 2 && size != 4)
            return malformed("resource get: integer of " + std::to_string(size) + " bytes");
        std::uint32_t value = 0;
        // Byte i lands 8 × i bits up, so 34 12 gives 0x1234. Short values are not sign-extended: a
        // single ff gives 255, while four of them give -1.
        for (std::uint8_t i = 0; i < size; ++i) value |= static_cast<std::uint32_t>(in.u8()) << (8 * i);
        return static_cast<std::int32_t>(value);
    } catch (const ByteReader::OutOfRange&) {
        return malformed("resource get: " + std::to_string(body.size()) + " bytes, cut short");
    }
}

Result<std::vector<pictures::Rgb>> parsePaletteGet(std::span<const std::uint8_t> body) {
    try {
        ByteReader in(body);
        const std::uint16_t count = in.u16le();
        // Checked before the reserve; a count of 0 passes and gives an empty list.
        if (count > 256) return malformed("palette get: " + std::to_string(count) + " colours");
        std::vector<pictures::Rgb> colours;
        colours.reserve(count);
        for (std::uint16_t i = 0; i < count; ++i) {
            // Items may grow; red, green and blue come first.
            const std::uint8_t size = in.u8();
            if (size < 3) return malformed("palette get: colour item of " + std::to_string(size) + " bytes");
            // Takes the item at its stated size, so the reader stands at the next item even when
            // this one has more than three bytes. The bytes 12 34 56 become 0x123456.
            const Bytes item = in.bytes(size);
            colours.push_back(static_cast<pictures::Rgb>(item[0]) << 16 | static_cast<pictures::Rgb>(item[1]) << 8 |
                              item[2]);
        }
        return colours;
    } catch (const ByteReader::OutOfRange&) {
        return malformed("palette get: " + std::to_string(body.size()) + " bytes, cut short");
    }
}

Result<DisplayBuffer> parseDisplayGet(std::span<const std::uint8_t> body) {
    try {
        ByteReader in(body);
        // The 13 bytes required below are six 16-bit numbers and the one-byte pixel depth.
        const std::uint32_t fieldsLength = u32le(in);
        // Later versions may add fields; the known ones come first.
        if (fieldsLength < 13 || fieldsLength > in.remaining())
            return malformed("display get: fields of " + std::to_string(fieldsLength) + " bytes");
        // A reader of its own keeps these reads inside the field block, while `in` already stands
        // behind it. Extra fields are thus skipped and the buffer length is read from the right
        // place.
        ByteReader fields(in.bytes(fieldsLength));
        DisplayBuffer d;
        d.width = fields.u16le();
        d.height = fields.u16le();
        d.innerX = fields.u16le();
        d.innerY = fields.u16le();
        d.innerWidth = fields.u16le();
        d.innerHeight = fields.u16le();
        const std::uint8_t bitsPerPixel = fields.u8();
        if (bitsPerPixel != 8) return malformed("display get: " + std::to_string(bitsPerPixel) + " bits per pixel");
        // Multiplied as std::size_t, because 65535 × 65535 does not fit a 32-bit int.
        const std::size_t pixels = static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height);
        if (pixels == 0 || pixels > kMaxDisplayPixels)
            return malformed("display get: " + std::to_string(d.width) + " x " + std::to_string(d.height));
        // The inner area may touch the edge: x 32 with width 320 fits a buffer 352 wide, but not
        // one of 351.
        if (d.innerWidth == 0 || d.innerHeight == 0 || d.innerX + d.innerWidth > d.width ||
            d.innerY + d.innerHeight > d.height)
            return malformed("display get: inner area outside the " + std::to_string(d.width) + " x " +
                             std::to_string(d.height) + " buffer");
        const std::uint32_t bufferLength = u32le(in);
        // At 8 bits per pixel the buffer holds exactly one byte for each pixel, so users of the
        // result can index it by width and height.
        if (bufferLength != pixels)
            return malformed("display get: " + std::to_string(bufferLength) + " buffer bytes for " +
                             std::to_string(d.width) + " x " + std::to_string(d.height));
        const Bytes data = in.bytes(bufferLength);
        // Copied, so the result does not depend on the reply's memory.
        d.pixels.assign(data.begin(), data.end());
        return d;
    } catch (const ByteReader::OutOfRange&) {
        return malformed("display get: " + std::to_string(body.size()) + " bytes, cut short");
    }
}

}  // namespace quillmar::vice_monitor
