/*
 * Makes a single picture for a host picture file, a picture disk or a directory listing, and fits
 * a picture into a square. Host files and disk files are both reduced to a name, a class and
 * bytes, then go through the same decoding step, where an exception counts as no picture. The
 * listing picture is put together from separately drawn bands of the C64 screen. Each function
 * works only on its arguments, and no state is kept between calls.
 */
#include "core/thumbnails/file_thumbnail.h"

#include <algorithm>
#include <exception>

#include "core/cbm/directory_screen.h"
#include "core/cbm/extract.h"
#include "core/charset/screen_picture.h"
#include "core/common/ascii.h"
#include "core/thumbnails/disk_thumbnails.h"
#include "core/thumbnails/hermite.h"
#include "core/thumbnails/thumbnail_builder.h"

namespace quillmar::thumbnails {

namespace {
using pictures::Picture;

// SEQ, PRG and USR: the kinds that hold a file's data as a C64 loads it.
bool holdsData(const cbm::DirectoryEntry& entry) noexcept {
    // The low three bits hold the kind, the higher ones are flags: 0x82 & 0x07 = 2, a PRG.
    const int kind = entry.type & 0x07;
    return kind >= 1 && kind <= 3 && entry.blocks > 0;
}

// fullPicture, with a definition that cannot be used counting as no picture.
std::optional<Picture> decodedPicture(const ThumbnailRow& row, std::span<const std::uint8_t> bytes,
                                      const pictures::Definitions& definitions) {
    try {
        return fullPicture(row.name, bytes, row.geosClass, definitions);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Repeats each pixel across the first of its zoom output rows, then copies that row to the others.
// A pixel is three bytes: at zoom 3, source pixel 2 fills output pixels 6 to 8, bytes 18 to 26.
// zoom must be at least 1.
Picture zoomed(const Picture& picture, int zoom) {
    Picture out(picture.width() * zoom, picture.height() * zoom);
    for (int y = 0; y < picture.height(); ++y) {
        const std::span<const std::uint8_t> from = picture.row(y);
        const std::span<std::uint8_t> to = out.row(y * zoom);
        for (int x = 0; x < picture.width(); ++x) {
            for (int z = 0; z < zoom; ++z)
                std::copy_n(from.begin() + x * 3, 3, to.begin() + (static_cast<std::ptrdiff_t>(x) * zoom + z) * 3);
        }
        for (int z = 1; z < zoom; ++z) std::ranges::copy(to, out.row(y * zoom + z).begin());
    }
    return out;
}
}  // namespace

HostPictureFile hostPictureFile(std::string_view fileName, std::vector<std::uint8_t>& bytes) {
    HostPictureFile file{std::string(fileName), "NONE"};
    makeAsciiUpper(file.name);
    if (endsWithNoCase(fileName, ".cvt")) {
        // When the bytes do not read as a convert file, the class stays "NONE" and the file is
        // routed like any other.
        if (const auto entry = cbm::readConvertFile(bytes)) file.geosClass = cbm::fileClassText(*entry).substr(0, 16);
    }
    return file;
}

std::optional<Picture> hostFilePicture(std::string_view fileName, std::vector<std::uint8_t> bytes,
                                       const pictures::Definitions& definitions) {
    // Has to come before decoding, since it may rewrite bytes into the form the decoder is to get.
    const HostPictureFile file = hostPictureFile(fileName, bytes);
    return decodedPicture({file.name, file.geosClass}, bytes, definitions);
}

std::optional<Picture> pictureDiskPicture(const cbm::DiskImage& image, const cbm::DirectoryListing& listing,
                                          const pictures::Definitions& definitions) {
    const std::vector<ThumbnailRow> rows = thumbnailRows(listing.entries);
    std::vector<std::size_t> pictures;
    std::size_t files = 0;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        if (!holdsData(listing.entries[i])) continue;
        // Counted before routing, so a file that no decoder takes, or whose definition throws,
        // still weighs against the disk being a picture disk.
        ++files;
        cbm::extractFile(image, listing.entries[i], bytes);
        try {
            if (!routesFor(definitions, rows[i].name, bytes, rows[i].geosClass).empty()) pictures.push_back(i);
        } catch (const std::exception&) {
            // A definition that cannot be used makes no picture.
        }
    }
    // Exactly half is not enough: 2 pictures among 4 files give 4 <= 4 and no picture, 3 among 4
    // give 6 > 4 and go on.
    if (pictures.empty() || 2 * pictures.size() <= files) return std::nullopt;
    for (const std::size_t i : pictures) {
        // Extracted again, because the one buffer holds only the last file the loop above looked
        // at.
        cbm::extractFile(image, listing.entries[i], bytes);
        if (auto picture = decodedPicture(rows[i], bytes, definitions)) return picture;
    }
    return std::nullopt;
}

Picture listingScreenPicture(const cbm::DirectoryListing& listing) {
    using charset::ScreenRows;
    const cbm::DirectoryScreen screen = cbm::directoryScreen(listing, charset::CharacterSet::upperGraphics);
    const int total = screen.screen.rowCount();
    const int footer = std::min(total - screen.footerStart, charset::kScreenRows);
    // Whole file lines only, as many as leave room for the footer.
    const int room = charset::kScreenRows - footer;
    int top = std::min(screen.headerEnd, room);
    for (const cbm::DirectoryScreen::Rows& line : screen.entryRows) {
        // Rows count from 0, so row room is the first one kept for the footer: with a one-row
        // footer room is 24, and a line ending on row 23 still fits.
        if (line.last >= room) break;
        top = std::max(top, line.last + 1);
    }
    const ScreenRows head{0, top}, foot{screen.footerStart, footer};
    const int columns = std::max(usedColumns(screen.screen, head), usedColumns(screen.screen, foot));
    // A cut listing fills the screen, "BLOCKS FREE." at its foot; a whole one stands on rows
    // enough for a C64 screen's proportions, blank below it.
    const bool cut = top < screen.footerStart;
    // The division rounds up, on a screen of 40 by 25: 30 columns need (30 * 25 + 39) / 40 = 19
    // rows. A listing with more rows than that keeps its own height.
    const int rows = cut ? charset::kScreenRows
                         : std::max(top + footer, (columns * charset::kScreenRows + charset::kScreenColumns - 1) /
                                                      charset::kScreenColumns);
    const int footerAt = cut ? rows - footer : top;
    constexpr int border = charset::kScreenBorderPixels, g = charset::kGlyphSize;
    // Draws the top rows with the border around them. In a cut listing the rows from top on still
    // show file lines that did not fit, so the copies below must come after this and cover them.
    Picture out = charset::screenPicture(screen.screen, {0, rows, columns}, false, border);
    // Rows past the screen's end are blank.
    if (footerAt > top)
        out.copyFrom(charset::screenPicture(screen.screen, {total, footerAt - top, columns}), border, border + top * g);
    // In a whole listing this band can be taller than the footer; it then runs past the screen's
    // end and blanks the rows below.
    out.copyFrom(charset::screenPicture(screen.screen, {foot.first, rows - footerAt, columns}), border,
                 border + footerAt * g);
    return out;
}

Picture fittedThumbnail(const Picture& picture, int size) {
    if (picture.isNull() || size < 1) return {};
    // Integer division, so 0 means that a side is longer than size. A 320x200 picture in 1000 gets
    // min(3, 5) = 3.
    const int zoom = std::min(size / picture.width(), size / picture.height());
    if (zoom >= 1) return zoom == 1 ? picture : zoomed(picture, zoom);
    const Placement fit = fitIntoTile(picture.width(), picture.height(), size, size);
    // A very flat picture can round down to no height: 1000x2 in 100 gives 100x0. The resampler
    // returns an empty picture for a zero side, hence at least 1.
    return resampleHermite(picture, std::max(1, fit.width), std::max(1, fit.height));
}

}  // namespace quillmar::thumbnails
