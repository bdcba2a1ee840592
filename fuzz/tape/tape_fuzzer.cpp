// Arbitrary bytes as a T64 tape (the directory and every entry's program), a .prg and a .p00.
#include <cstddef>
#include <cstdint>

#include "core/tape/program_file.h"
#include "core/tape/t64_tape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillmar::tape;
    const quillmar::Bytes bytes(data, size);
    if (const quillmar::Result<ProgramListing> listing = readT64Directory(bytes))
        for (const ProgramRow& row : listing->rows) (void)extractT64Entry(bytes, row);
    (void)readPrgFile(bytes, "fuzz");
    (void)readP00File(bytes, "fuzz");
    return 0;
}
