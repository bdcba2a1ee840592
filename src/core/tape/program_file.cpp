/*
 * Lists a single program file as a one-row ProgramListing. The PRG and P00 readers settle the name
 * and where the program bytes begin, then share listProgram for the checks and the row.
 */
#include "core/tape/program_file.h"

#include <algorithm>
#include <cstring>

namespace quillmar::tape {

namespace {
constexpr char kP00Signature[8] = {'C', '6', '4', 'F', 'i', 'l', 'e', '\0'};
constexpr std::size_t kP00NameOffset = 8;

Result<ProgramListing> listProgram(Bytes program, std::string_view format, std::string name) {
    // Two bytes at least, so the load address can be read; size and blocks count those two bytes
    // as well.
    if (program.size() < 2 || program.size() > kMaxProgramSize)
        return failure(FailureKind::malformed, std::string(format) + ": " + std::to_string(program.size()) +
                                                   " program bytes, expected a load address and at most 64 KiB");
    ByteReader reader(program);
    ProgramRow row;
    row.name = std::move(name);
    row.loadAddress = reader.u16le();
    row.size = program.size();
    row.blocks = blocksForSize(row.size);
    row.number = 1;
    ProgramListing listing;
    listing.title = row.name;
    listing.rows.assign(1, row);
    return listing;
}
bool hasP00Header(Bytes file) noexcept {
    // The size test comes first, so the comparison stays within the file.
    return file.size() >= kP00HeaderSize && std::memcmp(file.data(), kP00Signature, sizeof kP00Signature) == 0;
}
}  // namespace

Result<ProgramListing> readPrgFile(Bytes file, std::string_view fileStem) {
    return listProgram(file, "PRG", c64NameFromFileName(fileStem));
}

Bytes p00Program(Bytes file) noexcept {
    // The result points into file's bytes, which must outlive it. A file that ends right after its
    // header gives an empty result too.
    return hasP00Header(file) ? file.subspan(kP00HeaderSize) : Bytes{};
}

Result<ProgramListing> readP00File(Bytes file, std::string_view fileStem) {
    if (!hasP00Header(file)) return failure(FailureKind::malformed, "P00: no \"C64File\" header");
    const auto* field = reinterpret_cast<const char*>(file.data() + kP00NameOffset);
    // The name ends at its first zero byte.
    std::string name(field, std::find(field, field + 16, '\0'));
    // A field starting with a zero byte holds no name, so the file's stem stands in.
    if (name.empty()) name = c64NameFromFileName(fileStem);
    return listProgram(file.subspan(kP00HeaderSize), "P00", std::move(name));
}

}  // namespace quillmar::tape
