
/*
 * Builds AFLI files from a known hires sample, in plain and packed form, and compares the pixels
 * that decodeAs returns with the sample's codes. The extension picks the layout, and without one
 * the file length does.
 */
#include <gtest/gtest.h>

#include "pictures/picture_test_support.h"

namespace quillmar::pictures {
namespace {

using namespace testing;

// Bitmap at 0x2000 behind the eight screens, which start at 0 and lie 0x400 apart.
constexpr CellMemoryLayout kAfl{0x2000, 0x0000, 0x400, 0};
constexpr CellMemoryLayout kHfc{0x0000, 0x2000, 0x400, 0};

ByteVector afliBody(const CellMemoryLayout& l) {
    ByteVector body(16384, 0);
    placeHiresSample(body, l);
    return body;
}

TEST(AfliPicture, LayoutsPlainAndPacked) {
    struct Case {
        const char* name;
        const char* ext;
        CellMemoryLayout layout;
        std::size_t length;  // 0: packed
    };
    const std::vector<Case> cases{
        {"afl plain: screen 0 from byte 2, bitmap from 8194", ".afl", kAfl, 16385},
        {"hfc plain: bitmap from byte 2", ".hfc", kHfc, 16386},
        {"hfc packed from byte 35", ".hfc", kHfc, 0},
        {"afl packed", ".AFL", kAfl, 0},
        {"no extension: a 16385-byte file is AFL", "", kAfl, 16385},
        {"no extension: otherwise HFC", "", kHfc, 16386},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteVector body = afliBody(c.layout);
        ByteVector file;
        if (c.length) {
            // The two load address bytes count towards the length, so 16385 leaves 16383 of the
            // 16384 body bytes.
            body.resize(c.length - 2);
            file = withLoadAddress(0x4000, body);
        } else {
            // Two address bytes and 33 fillers put the packed data at byte 35.
            file = withLoadAddress(0x4000, ByteVector(33, 0));
            const ByteVector packed = packRuns(body, 0xFF);
            file.insert(file.end(), packed.begin(), packed.end());
        }
        expectCodes(decodeAs("afli", file, c.ext), hiresSampleCodes(true));
    }
}

TEST(AfliPicture, OtherLoadAddressIsNotDecoded) {
    ByteVector body = afliBody(kAfl);
    body.resize(16383);
    const Picture d = decodeAs("afli", withLoadAddress(0x4001, body), ".afl");
    // A refused file still gives a picture of full width, but a black one.
    EXPECT_EQ(d.width(), 320);
    EXPECT_EQ(codeAt(d, 1, 0), 0);
}

}  // namespace
}  // namespace quillmar::pictures
