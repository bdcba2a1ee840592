// Cuts the binary monitor's byte stream into responses, whatever the pieces it arrives in.
//
// Bounded: a response declaring more than kMaxBodyBytes is a protocol error, as is a byte
// other than STX where a response must start or an unknown API version. After an error
// the reader stays failed; the stream cannot be trusted past it.
//
// Display get (0x84) is framed by its own fields: the 4-byte length of the info fields,
// the fields, the 4-byte buffer length and the buffer. Its declared body length is taken
// when it matches that sum, or that sum less the buffer-length field (the short form some
// builds were seen to send); anything else is an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillmar::vice_monitor {

struct Response {
    std::uint8_t type = 0;
    std::uint8_t errorCode = 0;
    std::uint32_t requestId = 0;
    std::vector<std::uint8_t> body;
};

class ResponseReader {
public:
    static constexpr std::size_t kMaxBodyBytes = std::size_t{4} << 20;
    // One response and a read's worth more: the caller takes responses out between feeds.
    static constexpr std::size_t kMaxPendingBytes = kMaxBodyBytes + (std::size_t{1} << 20);

    // Appends bytes that arrived; holding more than kMaxPendingBytes is an error.
    void feed(std::span<const std::uint8_t> bytes);
    // The next complete response, or nothing until more bytes come (or after an error).
    std::optional<Response> next();

    bool failed() const noexcept { return !error_.empty(); }
    const std::string& error() const noexcept { return error_; }
    // Bytes held that belong to no complete response yet.
    std::size_t pending() const noexcept { return buffer_.size() - start_; }

private:
    // The body length of the response at start_, once known; nullopt: more bytes needed.
    std::optional<std::size_t> frameBodyLength();
    void fail(std::string why);

    std::vector<std::uint8_t> buffer_;
    std::size_t start_ = 0;
    std::string error_;
};

}  // namespace quillmar::vice_monitor
