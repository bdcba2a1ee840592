/*
 * Turns a single program file into a listing of one row. Both readers settle the name and the
 * program bytes, then meet in listProgram, which checks the size and fills the row.
 */
#include "core/tape/program_file.h"

#include <algorithm>
#include <cstring>

namespace quillmar::tape {

namespace {
constexpr char kP00Signature[8] = {'C', '6', '4', 'F', 'i', 'l', 'e', '\0'};
constexpr std::size_t kP00NameOffset = 8;

bool listProgram(Bytes program, std::string_view format, std::string name, ProgramListing& listing,
                 std::string& error) {
    // Checked before the load address is read, which needs two bytes. A file holding only the
    // address passes.
    if (program.size() < 2 || program.size() > kMaxProgramSize) {
        error = std::string(format) + ": " + std::to_string(program.size()) +
                " program bytes, expected a load address and at most 64 KiB";
        return false;
    }
    ByteReader reader(program);
    ProgramRow row;
    row.name = std::move(name);
    row.loadAddress = reader.u16le();
    // Counts the two address bytes too: a 1000-byte .prg has size 1000 and takes 4 blocks.
    row.size = program.size();
    row.blocks = blocksForSize(row.size);
    row.number = 1;
    listing.title = row.name;
    listing.rows.assign(1, row);
    return true;
}
bool hasP00Header(Bytes file) noexcept {
    // The size test comes first, so the comparison cannot run past a short file.
    return file.size() >= kP00HeaderSize && std::memcmp(file.data(), kP00Signature, sizeof kP00Signature) == 0;
}
}  // namespace

bool readPrgFile(Bytes file, std::string_view fileStem, ProgramListing& listing, std::string& error) {
    return listProgram(file, "PRG", c64NameFromFileName(fileStem), listing, error);
}

Bytes p00Program(Bytes file) noexcept {
    return hasP00Header(file) ? file.subspan(kP00HeaderSize) : Bytes{};
}

bool readP00File(Bytes file, std::string_view fileStem, ProgramListing& listing, std::string& error) {
    if (!hasP00Header(file)) {
        error = "P00: no \"C64File\" header";
        return false;
    }
    // The 16 name bytes end at offset 24, inside the header already checked.
    const auto* field = reinterpret_cast<const char*>(file.data() + kP00NameOffset);
    // The name ends at its first zero byte.
    std::string name(field, std::find(field, field + 16, '\0'));
    if (name.empty()) name = c64NameFromFileName(fileStem);
    return listProgram(file.subspan(kP00HeaderSize), "P00", std::move(name), listing, error);
}

}  // namespace quillmar::tape
