/*
 * Sorts file names into kinds by their extension, lower-cased into a small buffer on the caller's
 * stack.
 */
#include "core/sources/source_kind.h"

#include "core/archive/archive_reader.h"
#include "core/common/ascii.h"

namespace quillmar::sources {

namespace {
// The extension after the last '.', lower-cased ASCII; empty when there is none.
std::string_view extensionOf(std::string_view name, char (&buffer)[8]) noexcept {
    const std::size_t dot = name.rfind('.');
    // The buffer takes at most 7 characters; a longer extension counts as none, which is harmless
    // as the ones compared below have 2 or 3.
    if (dot == std::string_view::npos || name.size() - dot - 1 >= sizeof buffer) return {};
    const std::string_view ext = name.substr(dot + 1);
    for (std::size_t i = 0; i < ext.size(); ++i) buffer[i] = asciiLower(ext[i]);
    // Points into the caller's buffer, so it is valid only as long as that is.
    return {buffer, ext.size()};
}
}  // namespace

SourceKind sourceKindOfName(std::string_view fileName) noexcept {
    char buffer[8];
    const std::string_view ext = extensionOf(fileName, buffer);
    if (archive::hasDiskImageExtension(fileName)) return SourceKind::diskImage;
    if (ext == "zip") return SourceKind::zipArchive;
    if (ext == "gz") {
        // Removes ".gz" to test the name inside: "GAME.d64.gz" is judged as "GAME.d64".
        fileName.remove_suffix(3);
        return archive::hasDiskImageExtension(fileName) ? SourceKind::gzipImage : SourceKind::none;
    }
    if (ext == "t64") return SourceKind::t64Tape;
    if (ext == "prg") return SourceKind::prgFile;
    // The length is tested before the characters are indexed.
    if (ext.size() == 3 && ext[0] == 'p' && ext[1] >= '0' && ext[1] <= '9' && ext[2] >= '0' && ext[2] <= '9')
        return SourceKind::p00File;
    return SourceKind::none;
}

bool yieldsDiskImage(SourceKind kind) noexcept {
    return kind == SourceKind::diskImage || kind == SourceKind::zipArchive || kind == SourceKind::gzipImage;
}

}  // namespace quillmar::sources
