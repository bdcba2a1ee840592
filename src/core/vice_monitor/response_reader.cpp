/*
 * Turns a stream of byte pieces into whole responses through one buffer and a read offset: feed
 * appends at the back, next copies a response out and moves the offset past it. The header is
 * judged in stages as its bytes arrive, so a wrong first byte fails at once instead of waiting for
 * twelve. An empty answer from next means too few bytes or a failure; failed() tells which.
 */
#include "core/vice_monitor/response_reader.h"

#include "core/vice_monitor/monitor_protocol.h"

namespace quillmar::vice_monitor {
namespace {

// Little-endian; the caller has made sure four bytes are there. The top byte is cast before its
// shift because 0x80 or more would not fit a signed int.
std::uint32_t u32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Display get's info fields are 13 bytes today; a few more may come.
constexpr std::uint32_t kMaxDisplayFieldsLength = 256;

}  // namespace

// Keeps the first reason. It must not be empty, since a non-empty error_ is what marks the reader
// failed.
void ResponseReader::fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    buffer_.clear();
    start_ = 0;
}

void ResponseReader::feed(std::span<const std::uint8_t> bytes) {
    if (failed()) return;
    if (pending() + bytes.size() > kMaxPendingBytes) {
        fail("more than " + std::to_string(kMaxPendingBytes) + " bytes held unread");
        return;
    }
    // Drop what was taken before growing, so the buffer holds one response and a bit.
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    } else if (start_ > (std::size_t{64} << 10) && start_ * 2 > buffer_.size()) {
        // Moving the rest down waits until over 64 KiB are taken and they outweigh what is left:
        // with 100000 of 150000 taken, 50000 bytes move.
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<std::size_t> ResponseReader::frameBodyLength() {
    const std::size_t have = pending();
    if (have < 1) return std::nullopt;
    if (buffer_[start_] != kStx) {
        fail("byte " + std::to_string(buffer_[start_]) + " where a response starts");
        return std::nullopt;
    }
    if (have < 2) return std::nullopt;
    if (buffer_[start_ + 1] != kApiVersion) {
        fail("API version " + std::to_string(buffer_[start_ + 1]));
        return std::nullopt;
    }
    if (have < kResponseHeaderSize) return std::nullopt;
    const std::uint32_t declared = u32At(buffer_, start_ + 2);
    if (declared > kMaxBodyBytes) {
        fail("a response of " + std::to_string(declared) + " bytes");
        return std::nullopt;
    }
    const std::uint8_t type = buffer_[start_ + 6];
    const std::uint8_t errorCode = buffer_[start_ + 7];
    if (type != static_cast<std::uint8_t>(Command::DisplayGet) || errorCode != 0) return declared;

    const std::size_t body = start_ + kResponseHeaderSize;
    // The two length fields alone take 8 bytes.
    if (declared < 8) {
        fail("display get of " + std::to_string(declared) + " bytes");
        return std::nullopt;
    }
    if (have < kResponseHeaderSize + 4) return std::nullopt;
    const std::uint32_t fieldsLength = u32At(buffer_, body);
    if (fieldsLength > kMaxDisplayFieldsLength) {
        fail("display get with " + std::to_string(fieldsLength) + " bytes of fields");
        return std::nullopt;
    }
    if (have < kResponseHeaderSize + 4 + fieldsLength + 4) return std::nullopt;
    const std::uint32_t bufferLength = u32At(buffer_, body + 4 + fieldsLength);
    // Starting from size_t makes the sum 64 bits wide where size_t is, so a huge bufferLength
    // cannot wrap past the limit check.
    const std::size_t framed = std::size_t{4} + fieldsLength + 4 + bufferLength;
    if (framed > kMaxBodyBytes) {
        fail("a display buffer of " + std::to_string(bufferLength) + " bytes");
        return std::nullopt;
    }
    // With 13 bytes of fields and a 157248-byte buffer the body is 157269 bytes; a declared 157269
    // or 157265 passes, and 157269 is returned for both.
    if (declared != framed && declared + 4 != framed) {
        fail("display get declaring " + std::to_string(declared) + " bytes for a body of " + std::to_string(framed));
        return std::nullopt;
    }
    return framed;
}

std::optional<Response> ResponseReader::next() {
    if (failed()) return std::nullopt;
    const std::optional<std::size_t> bodyLength = frameBodyLength();
    if (!bodyLength || pending() < kResponseHeaderSize + *bodyLength) return std::nullopt;
    Response r;
    r.type = buffer_[start_ + 6];
    r.errorCode = buffer_[start_ + 7];
    r.requestId = u32At(buffer_, start_ + 8);
    const auto body = buffer_.begin() + static_cast<std::ptrdiff_t>(start_ + kResponseHeaderSize);
    r.body.assign(body, body + static_cast<std::ptrdiff_t>(*bodyLength));
    start_ += kResponseHeaderSize + *bodyLength;
    return r;
}

}  // namespace quillmar::vice_monitor
