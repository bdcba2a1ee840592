/*
 * Checks the pure byte layer of the monitor client, with no socket involved. Request builders run
 * first and encodeRequest turns what they return into wire bytes, which are compared with bytes
 * written out by hand. The parsers get hand-made response bodies, sound ones and damaged ones, and
 * must return the decoded value or a failure. Bad arguments must give invalidArgument, and a
 * damaged display body protocolError.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/vice_monitor/monitor_options.h"
#include "core/vice_monitor/monitor_protocol.h"
#include "vice_monitor/monitor_bytes.h"

namespace quillmar::vice_monitor {
namespace {

using testing::Bytes;

// Unwraps a builder's result inside a table initialiser. A failure is recorded without stopping
// the test, and a ping stands in so that the remaining rows are still built and checked.
Request valueOf(Result<Request> r) {
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.failure().detail);
    return r.ok() ? r.value() : Request{Command::Ping, {}};
}

// The span only points into the string, so the characters must outlive it; the callers pass
// literals or named strings.
std::span<const std::uint8_t> textBytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(MonitorRequests, EncodeAsTheManualLaysThemOut) {
    // Memory ranges include their end address: 0xc000 to 0xc007 is eight bytes, and writing two
    // bytes at 0xc007 ends at 0xc008. Fire on port 2 is port value 1 followed by 0x0f, which is
    // 0x1f with bit 4 cleared.
    const struct {
        const char* what;
        Request request;
        Bytes expected;  // after the 11-byte header
    } cases[] = {
        {"ping", pingRequest(), {}},
        {"exit", exitRequest(), {}},
        {"reset", resetRequest(ResetKind::Soft), {0x00}},
        {"display get", displayGetRequest(), {0x01, 0x00}},
        {"palette get", paletteGetRequest(), {0x01}},
        {"fire on port 2", joyportSetRequest(ControlPort::Two, kJoyportFire), {0x01, 0x00, 0x0f, 0x00}},
        {"memory get", valueOf(memoryGetRequest(0xc000, 0xc007)), {0, 0x00, 0xc0, 0x07, 0xc0, 0, 0, 0}},
        {"memory set", valueOf(memorySetRequest(0xc007, Bytes{0x5a, 0})), {0, 0x07, 0xc0, 0x08, 0xc0, 0, 0, 0, 0x5a, 0}},
        {"autostart", valueOf(autostartRequest("d.d64", 5)), {1, 5, 0, 5, 'd', '.', 'd', '6', '4'}},
        {"keyboard feed", valueOf(keyboardFeedRequest(textBytes("\r "))), {2, 0x0d, 0x20}},
        {"resource set int", valueOf(resourceSetRequest("JoyPort2Device", 37)),
         {1, 14, 'J', 'o', 'y', 'P', 'o', 'r', 't', '2', 'D', 'e', 'v', 'i', 'c', 'e', 4, 37, 0, 0, 0}},
        {"resource set string", valueOf(resourceSetRequest("A", std::string_view("xy"))), {0, 1, 'A', 2, 'x', 'y'}},
        {"resource get", valueOf(resourceGetRequest("AB")), {2, 'A', 'B'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The four bytes of the id all differ, so a wrong byte order shows up in the header
        // comparison.
        const Bytes bytes = encodeRequest(c.request, 0x1234dead);
        ASSERT_EQ(bytes.size(), kRequestHeaderSize + c.expected.size());
        const Bytes header(bytes.begin(), bytes.begin() + kRequestHeaderSize);
        // No expected body reaches 256 bytes, so the upper three length bytes are zero.
        const std::uint8_t length = static_cast<std::uint8_t>(c.expected.size());
        EXPECT_EQ(header, (Bytes{0x02, 0x02, length, 0, 0, 0, 0xad, 0xde, 0x34, 0x12,
                                 static_cast<std::uint8_t>(c.request.command)}));
        EXPECT_EQ(Bytes(bytes.begin() + kRequestHeaderSize, bytes.end()), c.expected);
    }
}

TEST(MonitorRequests, RefuseWhatTheProtocolCannotCarry) {
    // One more than a one-byte length can hold; the last check shows that 255 still passes.
    const std::string longName(256, 'a');
    // The explicit length keeps the NUL and the b; built from the literal alone, the string would
    // end after the a.
    const std::string withNul("a\0b", 3);
    const struct {
        const char* what;
        Result<Request> result;
    } cases[] = {
        {"empty autostart", autostartRequest("", 0)},
        {"256-byte autostart", autostartRequest(longName, 0)},
        {"NUL in autostart", autostartRequest(withNul, 0)},
        {"empty feed", keyboardFeedRequest({})},
        {"NUL in feed", keyboardFeedRequest(textBytes(withNul))},
        {"empty resource value", resourceSetRequest("A", std::string_view())},
        {"backwards memory range", memoryGetRequest(0xc001, 0xc000)},
        {"nothing to write", memorySetRequest(0xc000, {})},
        {"a write past $ffff", memorySetRequest(0xffff, Bytes{1, 2})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.result.ok());
        EXPECT_EQ(c.result.failure().kind, FailureKind::invalidArgument);
    }
    EXPECT_TRUE(autostartRequest(std::string(255, 'a'), 0).ok());
}

// The body starts with a 16-bit little-endian length. 65536 does not fit in it, so the full
// address space arrives as length 0 followed by all its bytes.
TEST(MonitorBodies, MemoryGetTakesItsLengthAndTheWholeSpaceAsZero) {
    const auto some = parseMemoryGet(Bytes{3, 0, 7, 8, 9});
    ASSERT_TRUE(some.ok());
    EXPECT_EQ(some.value(), (Bytes{7, 8, 9}));
    Bytes whole{0, 0};
    whole.resize(2 + 65536, 0xaa);
    ASSERT_TRUE(parseMemoryGet(whole).ok());
    EXPECT_EQ(parseMemoryGet(whole).value().size(), 65536u);
    EXPECT_FALSE(parseMemoryGet(Bytes{3, 0, 7}).ok());
    EXPECT_FALSE(parseMemoryGet(Bytes{1}).ok());
}

// A body is a type byte, 1 for an integer, then the width and the value, low byte first. Widths 1,
// 2 and 4 are read and 3 is refused. 0xff gives 255, so a single byte is not sign-extended.
TEST(MonitorBodies, ResourceIntegersOfEachWidth) {
    EXPECT_EQ(parseResourceInt(Bytes{1, 4, 37, 0, 0, 0}).value(), 37);
    EXPECT_EQ(parseResourceInt(Bytes{1, 2, 0x34, 0x12}).value(), 0x1234);
    EXPECT_EQ(parseResourceInt(Bytes{1, 1, 0xff}).value(), 255);
    EXPECT_FALSE(parseResourceInt(Bytes{0, 1, 'x'}).ok()) << "a string";
    EXPECT_FALSE(parseResourceInt(Bytes{1, 3, 1, 2, 3}).ok());
    EXPECT_FALSE(parseResourceInt(Bytes{1, 4, 1}).ok());
}

TEST(MonitorBodies, PaletteItemsMayGrowButNotShrink) {
    auto body = testing::paletteBody({0x000000, 0xaf3c58});
    const auto palette = parsePaletteGet(body);
    ASSERT_TRUE(palette.ok());
    EXPECT_EQ(palette.value(), (std::vector<pictures::Rgb>{0x000000, 0xaf3c58}));
    // The item says it is four bytes long: 1, 2, 3 make the colour and the 9 is skipped.
    EXPECT_EQ(parsePaletteGet(Bytes{1, 0, 4, 1, 2, 3, 9}).value(), (std::vector<pictures::Rgb>{0x010203}));
    EXPECT_FALSE(parsePaletteGet(Bytes{1, 0, 2, 1, 2}).ok());
    // The last colour now lacks its blue byte.
    body.pop_back();
    EXPECT_FALSE(parsePaletteGet(body).ok());
}

TEST(MonitorBodies, DisplayGetChecksItsGeometry) {
    const testing::DisplayFields pal{8, 6, 2, 1, 4, 3};
    const auto good = parseDisplayGet(testing::displayBody(pal, Bytes(48, 5)));
    ASSERT_TRUE(good.ok()) << good.failure().detail;
    EXPECT_EQ(good.value().width, 8);
    EXPECT_EQ(good.value().innerY, 1);
    EXPECT_EQ(good.value().pixels, Bytes(48, 5));

    // The second row puts the inner area at 6 with width 4, which ends at 10 in a buffer 8 wide.
    const struct {
        const char* what;
        Bytes body;
    } bad[] = {
        {"buffer shorter than width x height", testing::displayBody(pal, Bytes(47, 5))},
        {"inner area outside", testing::displayBody({8, 6, 6, 1, 4, 3}, Bytes(48, 5))},
        {"no pixels", testing::displayBody({0, 6, 0, 0, 0, 0}, {})},
        {"cut short", [&] {
             Bytes b = testing::displayBody(pal, Bytes(48, 5));
             // The pixels start at offset 21 (4 + 13 + 4), so 30 bytes leave 9 of the 48.
             b.resize(30);
             return b;
         }()},
        {"16 bits per pixel", [&] {
             Bytes b = testing::displayBody(pal, Bytes(48, 5));
             // Offset 16 is the depth byte, after the four-byte field length and six two-byte
             // fields.
             b[16] = 16;
             return b;
         }()},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        const auto r = parseDisplayGet(c.body);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.failure().kind, FailureKind::protocolError);
    }
}

TEST(MonitorOptions, LoopbackOnlyAndTwoFeedableKeys) {
    EXPECT_EQ(binaryMonitorOptions(6502),
              (std::vector<std::string>{"-binarymonitor", "-binarymonitoraddress", "ip4://127.0.0.1:6502"}));
    EXPECT_EQ(feedCodeForKey("Return"), 0x0d);
    EXPECT_EQ(feedCodeForKey("Space"), 0x20);
    EXPECT_EQ(feedCodeForKey("Escape"), std::nullopt);
    EXPECT_EQ(feedCodeForKey("Control"), std::nullopt);
}

}  // namespace
}  // namespace quillmar::vice_monitor
