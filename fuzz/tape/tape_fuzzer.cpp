// Arbitrary bytes as a T64 tape (the directory and every entry's program), a .prg and a .p00.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/tape/program_file.h"
#include "core/tape/t64_tape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillmar::tape;
    const quillmar::Bytes bytes(data, size);
    ProgramListing listing;
    std::string error;
    std::vector<std::uint8_t> program;
    if (readT64Directory(bytes, listing, error))
        for (const ProgramRow& row : listing.rows) (void)extractT64Entry(bytes, row, program, error);
    (void)readPrgFile(bytes, "fuzz", listing, error);
    (void)readP00File(bytes, "fuzz", listing, error);
    return 0;
}
