// Responses as VICE's binary monitor sends them, for the reader tests and the fake monitor.
#pragma once

#include <cstdint>
#include <vector>

namespace quillmar::vice_monitor::testing {

using Bytes = std::vector<std::uint8_t>;

inline void putU16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void putU32(Bytes& out, std::uint32_t v) {
    putU16(out, v & 0xffff);
    putU16(out, v >> 16);
}

// `declared` overrides the body length in the header (for the display get forms).
inline Bytes responseBytes(std::uint8_t type, std::uint8_t error, std::uint32_t id, const Bytes& body = {},
                           std::int64_t declared = -1) {
    Bytes out{0x02, 0x02};
    putU32(out, declared < 0 ? static_cast<std::uint32_t>(body.size()) : static_cast<std::uint32_t>(declared));
    out.push_back(type);
    out.push_back(error);
    putU32(out, id);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// What VICE sends when a command stops the machine, and when Exit lets it run.
inline Bytes stopEvents() {
    Bytes regs;
    putU16(regs, 1);
    regs.insert(regs.end(), {3, 3, 0xcf, 0xe5});
    Bytes out = responseBytes(0x31, 0, 0xffffffff, regs);
    const Bytes stopped = responseBytes(0x62, 0, 0xffffffff, {0xcf, 0xe5});
    out.insert(out.end(), stopped.begin(), stopped.end());
    return out;
}
inline Bytes resumedEvent() { return responseBytes(0x63, 0, 0xffffffff, {0xcf, 0xe5}); }

struct DisplayFields {
    int width, height, innerX, innerY, innerWidth, innerHeight;
};

// A display get body: info-field length 13, the fields, 8 bits per pixel, buffer length, pixels.
inline Bytes displayBody(const DisplayFields& f, const Bytes& pixels) {
    Bytes body;
    putU32(body, 13);
    for (int v : {f.width, f.height, f.innerX, f.innerY, f.innerWidth, f.innerHeight})
        putU16(body, static_cast<std::uint32_t>(v));
    body.push_back(8);
    putU32(body, static_cast<std::uint32_t>(pixels.size()));
    body.insert(body.end(), pixels.begin(), pixels.end());
    return body;
}

inline Bytes paletteBody(const std::vector<std::uint32_t>& colours) {
    Bytes body;
    putU16(body, static_cast<std::uint32_t>(colours.size()));
    for (std::uint32_t c : colours)
        body.insert(body.end(), {3, static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                 static_cast<std::uint8_t>(c)});
    return body;
}

}  // namespace quillmar::vice_monitor::testing
