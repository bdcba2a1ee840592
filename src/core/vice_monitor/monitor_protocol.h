// VICE's binary monitor protocol, the requests this program sends and the bodies of the
// answers it reads. Pure bytes: no sockets here.
//
// Request: STX 0x02, API version 0x02, body length (4 bytes LE), request id (4 bytes LE),
// command byte, body. Response: STX, API version, body length (4), response type (1),
// error code (1), request id (4), body. Every command stops the emulation until Exit; the
// emulator also sends events (registers, stopped, resumed...) under kEventRequestId.
// Errors come back as response type 0 with the request's id.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/pictures/c64_palette.h"
#include "core/common/failure.h"

namespace quillmar::vice_monitor {

inline constexpr std::uint8_t kStx = 0x02;
inline constexpr std::uint8_t kApiVersion = 0x02;
inline constexpr std::size_t kRequestHeaderSize = 11;
inline constexpr std::size_t kResponseHeaderSize = 12;
inline constexpr std::uint32_t kEventRequestId = 0xffffffff;

enum class Command : std::uint8_t {
    MemoryGet = 0x01,
    MemorySet = 0x02,
    ResourceGet = 0x51,
    ResourceSet = 0x52,
    KeyboardFeed = 0x72,
    Ping = 0x81,
    DisplayGet = 0x84,
    PaletteGet = 0x91,
    JoyportSet = 0xa2,
    Exit = 0xaa,
    Quit = 0xbb,
    Reset = 0xcc,
    Autostart = 0xdd,
};

enum class ResetKind : std::uint8_t { Soft = 0x00, PowerCycle = 0x01, Drive8 = 0x08 };

// Joyport set's port numbers: 0 is control port 1, 1 is control port 2.
enum class ControlPort : std::uint16_t { One = 0, Two = 1 };
// Joyport set's value is the port's five lines as the C64 reads them, low when pressed:
// bits 0-3 up, down, left, right, bit 4 fire. 0x10 would hold all four directions.
inline constexpr std::uint16_t kJoyportReleased = 0x1f;
inline constexpr std::uint16_t kJoyportFire = 0x0f;
// The joystick port device whose lines Joyport set drives ("IO simulation").
inline constexpr int kIoSimulationDevice = 37;

struct Request {
    Command command;
    std::vector<std::uint8_t> body;
};

// The request's bytes; an id of kEventRequestId is the caller's error.
std::vector<std::uint8_t> encodeRequest(const Request& request, std::uint32_t requestId);

Request pingRequest();
Request exitRequest();
Request quitRequest();
Request resetRequest(ResetKind kind);
Request displayGetRequest();  // the VIC-II screen, 8-bit indexed
Request paletteGetRequest();
Request joyportSetRequest(ControlPort port, std::uint16_t value);
Result<Request> memoryGetRequest(std::uint16_t start, std::uint16_t end);  // main memory, start..end
// Writes `bytes` into main memory from `start`; at least one byte, not past $ffff.
Result<Request> memorySetRequest(std::uint16_t start, std::span<const std::uint8_t> bytes);
// `argument` as the command line takes it: a file, or "IMAGE:NAME". fileIndex counts the
// directory's files from 1; 0 means the first.
Result<Request> autostartRequest(std::string_view argument, std::uint16_t fileIndex);
Result<Request> keyboardFeedRequest(std::span<const std::uint8_t> petscii);
Result<Request> resourceGetRequest(std::string_view name);
Result<Request> resourceSetRequest(std::string_view name, std::int32_t value);
Result<Request> resourceSetRequest(std::string_view name, std::string_view value);

// The resource naming control port 1's or 2's device.
std::string_view joyportDeviceResource(ControlPort port);

// The answer bodies. Each takes exactly what its layout says and refuses the rest.
Result<std::vector<std::uint8_t>> parseMemoryGet(std::span<const std::uint8_t> body);
Result<std::int32_t> parseResourceInt(std::span<const std::uint8_t> body);
Result<std::vector<pictures::Rgb>> parsePaletteGet(std::span<const std::uint8_t> body);

// Display get: the emulator's whole frame buffer (debug size) and where the inner 320 x 200
// area lies in it, as the answer states it.
struct DisplayBuffer {
    int width = 0, height = 0;
    int innerX = 0, innerY = 0, innerWidth = 0, innerHeight = 0;
    std::vector<std::uint8_t> pixels;  // width * height palette indexes, rows top down
};
Result<DisplayBuffer> parseDisplayGet(std::span<const std::uint8_t> body);

}  // namespace quillmar::vice_monitor
