// Which files the program shows: disk images, the archives they come in, tape images and
// single program files. Decided by the file name alone, so a folder can be listed without
// opening its files.
#pragma once

#include <string_view>

namespace quillmar::sources {

enum class SourceKind {
    none,
    diskImage,   // .d64 .d71 .d81 .g64 .g71
    zipArchive,  // .zip, holding disk images
    gzipImage,   // .d64.gz .d71.gz .d81.gz .g64.gz .g71.gz
    t64Tape,     // .t64
    prgFile,     // .prg
    p00File,     // .p00 to .p99, PC64's numbering of same-named programs
};

// The kind a file's name says (in any case); none for every other name.
SourceKind sourceKindOfName(std::string_view fileName) noexcept;

// Kinds that yield a disk image; the others yield program rows.
bool yieldsDiskImage(SourceKind kind) noexcept;

}  // namespace quillmar::sources
