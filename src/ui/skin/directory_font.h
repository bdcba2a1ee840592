// The C64 directory font "CBM-Directory-Charset/zr!" for the Qt layer.
//
// The font is embedded as the resource ":/quillmar/fonts/C64FONT2" (a TrueType font built from
// the glyphs of core/charset). installDirectoryFont() makes the face known to the toolkit:
// when it is missing it writes "cbmdir.fon" to the per-user data folder (unless that file
// exists already) and registers it. A file that cannot be written is named in the result; the
// program says so and goes on.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>

#include "core/charset/charset.h"
#include "core/common/failure.h"

namespace quillmar::skin {

inline constexpr const char* kDirectoryFontFace = "CBM-Directory-Charset/zr!";
inline constexpr const char* kDirectoryFontResource = ":/quillmar/fonts/C64FONT2";
inline constexpr const char* kDirectoryFontFileName = "cbmdir.fon";

struct FontInstallResult {
    bool available = false;  // the face is known to the font database afterwards
    bool wroteFile = false;  // "cbmdir.fon" was written by this call
    bool registered = false; // this call registered the font
    int fontId = -1;         // the font database's id of what this call registered
    // The font file that could not be written, and why; none when it was.
    std::optional<Failure> failure;
};

// Steps 4 and 5 of start-up. `folder` defaults to DATA/quillmar (user_folders.h); without a
// data folder the embedded font is registered and nothing is written.
FontInstallResult installDirectoryFont(const QString& folder = QString());

// The embedded font data.
QByteArray directoryFontData();

// Whether the font database knows the face.
bool directoryFontKnown();

// The font at a pixel height. At 11 px (the directory's font height −11) one glyph pixel is one
// screen pixel: 8 px glyphs on 11 px lines, 8 px advance. Multiples of 11 scale it cleanly.
inline constexpr int kDirectoryFontPixelSize = 11;
QFont directoryFont(int pixelSize = kDirectoryFontPixelSize);

// A raw C64 name as the text to draw in the directory font (each byte its own code point),
// in the upper case/graphics set or the lower/upper case set.
QString c64NameToQString(std::span<const std::uint8_t> raw,
                         charset::CharacterSet set = charset::CharacterSet::upperGraphics);
QString c64NameToQString(const QByteArray& raw, charset::CharacterSet set = charset::CharacterSet::upperGraphics);
// An ASCII text (a GEOS file name or class) in the directory font, letters in their case.
QString asciiToQString(const QByteArray& ascii);
// The reverse: code points of the font back to raw bytes; other characters are dropped.
QByteArray qStringToC64Name(const QString& text);

}  // namespace quillmar::skin
