/*
 * Checks how a byte stream is split into responses, wherever the reads happen to end. Streams are
 * built from whole responses, fed to a reader in pieces, and reduced to type, id and body size for
 * comparison. Display answers get their own tests because their header may declare four bytes too
 * few, so the reader has to work out the length from the fields. Broken or oversized streams must
 * put the reader into a failed state that it does not leave.
 */
#include <gtest/gtest.h>

#include "core/vice_monitor/response_reader.h"
#include "vice_monitor/monitor_bytes.h"

namespace quillmar::vice_monitor {
namespace {

using testing::Bytes;

// The defaulted comparison lets whole vectors of these be compared at once.
struct Seen {
    std::uint8_t type;
    std::uint32_t id;
    std::size_t bodySize;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// Feeds the stream in pieces cut at `cuts` and collects what comes out.
std::vector<Seen> readAll(const Bytes& stream, const std::vector<std::size_t>& cuts, ResponseReader& reader) {
    std::vector<Seen> seen;
    std::size_t from = 0;
    // Feeds the bytes from the last cut up to this one, then takes out every response that is
    // complete. The cuts must not decrease, or the unsigned subtraction would wrap.
    auto take = [&](std::size_t to) {
        reader.feed(std::span(stream).subspan(from, to - from));
        from = to;
        while (auto r = reader.next()) seen.push_back({r->type, r->requestId, r->body.size()});
    };
    for (std::size_t cut : cuts) take(cut);
    take(stream.size());
    return seen;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// 48 pixels, which makes a display body of 69 bytes: 21 of fields and lengths, then the pixels.
const testing::DisplayFields kSmall{8, 6, 2, 1, 4, 3};

TEST(ResponseReader, SameResponsesWhereverTheStreamIsCut) {
    const Bytes display = testing::displayBody(kSmall, Bytes(48, 1));
    const Bytes stream = concat({testing::stopEvents(), testing::responseBytes(0x81, 0, 7),
                                 testing::responseBytes(0x84, 0, 8, display), testing::responseBytes(0xaa, 0, 9),
                                 testing::resumedEvent()});
    // The events carry id 0xffffffff, as no request caused them, and must come out in their place
    // among the answers.
    const std::vector<Seen> expected{{0x31, 0xffffffff, 6}, {0x62, 0xffffffff, 2}, {0x81, 7, 0},
                                     {0x84, 8, display.size()}, {0xaa, 9, 0},        {0x63, 0xffffffff, 2}};
    {
        ResponseReader reader;
        std::vector<std::size_t> everyByte;
        for (std::size_t i = 1; i < stream.size(); ++i) everyByte.push_back(i);
        EXPECT_EQ(readAll(stream, everyByte, reader), expected) << "byte by byte";
    }
    // Includes a cut at 0 and one at the very end, where one of the two pieces is empty.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        ResponseReader reader;
        ASSERT_EQ(readAll(stream, {cut}, reader), expected) << "cut at " << cut;
        EXPECT_EQ(reader.pending(), 0u);
    }
}

// The body is 69 bytes whether 69 or 65 is declared. The Exit answer behind it proves the framing,
// since a wrong length would make the reader start it at the wrong byte. One byte too many, 70,
// matches neither form and fails.
TEST(ResponseReader, DisplayGetFramedByItsFieldsInEitherLengthForm) {
    const Bytes display = testing::displayBody(kSmall, Bytes(48, 1));
    for (const std::int64_t declared : {static_cast<std::int64_t>(display.size()),
                                        static_cast<std::int64_t>(display.size()) - 4}) {
        SCOPED_TRACE(declared);
        ResponseReader reader;
        const Bytes stream =
            concat({testing::responseBytes(0x84, 0, 1, display, declared), testing::responseBytes(0xaa, 0, 2)});
        EXPECT_EQ(readAll(stream, {}, reader), (std::vector<Seen>{{0x84, 1, display.size()}, {0xaa, 2, 0}}));
        EXPECT_FALSE(reader.failed());
    }
    ResponseReader reader;
    reader.feed(testing::responseBytes(0x84, 0, 1, display, static_cast<std::int64_t>(display.size()) + 1));
    EXPECT_FALSE(reader.next());
    EXPECT_TRUE(reader.failed());
}

TEST(ResponseReader, AnErrorAnswerIsFramedByItsHeaderAlone) {
    // VICE answers a failed display get with type 0 and no body.
    ResponseReader reader;
    // The second answer has the display type but no body. Looking for display fields there would
    // swallow the ping answer that follows.
    const Bytes stream = concat({testing::responseBytes(0x00, 0x8f, 1), testing::responseBytes(0x84, 0x81, 2),
                                 testing::responseBytes(0x81, 0, 3)});
    EXPECT_EQ(readAll(stream, {}, reader), (std::vector<Seen>{{0x00, 1, 0}, {0x84, 2, 0}, {0x81, 3, 0}}));
}

TEST(ResponseReader, BrokenStreamsFailAndStayFailed) {
    Bytes tooLong = testing::responseBytes(0x81, 0, 1);
    tooLong[4] = 0x50;  // 5 MiB declared
    Bytes hugeDisplay = testing::responseBytes(0x84, 0, 1, testing::displayBody(kSmall, Bytes(48, 1)));
    // The top byte of the buffer length: 12 of header, 4 and 13 of fields, then the fourth length
    // byte.
    hugeDisplay[12 + 4 + 13 + 3] = 0x01;  // a 16 MiB buffer
    Bytes manyFields = testing::responseBytes(0x84, 0, 1, testing::displayBody(kSmall, Bytes(48, 1)));
    // Raises the field length from 13 to 4109.
    manyFields[12 + 1] = 0x10;
    const struct {
        const char* what;
        Bytes stream;
    } cases[] = {
        {"no STX", {0x03, 0x02, 0, 0, 0, 0, 0x81, 0, 1, 0, 0, 0}},
        {"another API", {0x02, 0x01, 0, 0, 0, 0, 0x81, 0, 1, 0, 0, 0}},
        {"over the cap", tooLong},
        {"display buffer over the cap", hugeDisplay},
        {"display fields over their cap", manyFields},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResponseReader reader;
        reader.feed(c.stream);
        EXPECT_FALSE(reader.next());
        EXPECT_TRUE(reader.failed());
        // A sound response, which must be ignored, because after an error the reader cannot know
        // where a response starts.
        reader.feed(testing::responseBytes(0x81, 0, 2));
        EXPECT_FALSE(reader.next()) << "nothing after an error";
    }
}

// next() is not called, so the fed bytes pile up until the reader gives up. The loop stops at
// twice the limit, so a reader without one fails the test instead of filling memory.
TEST(ResponseReader, HoldsAtMostOneResponseAndAReadMore) {
    ResponseReader reader;
    const Bytes piece(1 << 20, 0);
    Bytes start = testing::responseBytes(0x01, 0, 1, {}, ResponseReader::kMaxBodyBytes);
    reader.feed(start);
    for (std::size_t held = start.size(); !reader.failed() && held < 2 * ResponseReader::kMaxPendingBytes;
         held += piece.size())
        reader.feed(piece);
    EXPECT_TRUE(reader.failed());
}

}  // namespace
}  // namespace quillmar::vice_monitor
