// GEOS pictures: geoPaint documents, photo albums (two versions), photo scraps and the
// pictures of geoWrite documents, read from the GEOS transfer layout that file extraction
// produces (a header block, the info block, the record table at 508, the records' data from
// 762 in whole 254-byte blocks).
//
// The kind is told by the tag that extraction writes over the class name (bytes 329-331, and
// 342 for the album version). The picture has the GEOS picture's own size (geoPaint: 640
// wide, 16 lines per present record); the first picture of an album or a geoWrite document
// is shown. An unknown kind, or a document without pictures, has nothing to draw.
#pragma once

#include "core/pictures/decoder.h"

namespace quillmar::pictures {

inline constexpr std::size_t kGeosFileArea = 100000;

enum class GeosPictureKind { Unknown, GeoPaint, Album1, Album2, PhotoScrap, GeoWrite };

// The kind the tag names.
GeosPictureKind geosPictureKind(Bytes file) noexcept;

bool sniffGeos(Bytes file, const FormatHint& hint);
std::optional<Picture> decodeGeos(Bytes file, const FormatHint& hint, const Definitions&, DecodeScratch& scratch);

}  // namespace quillmar::pictures
