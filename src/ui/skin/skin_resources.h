// Where the embedded artwork lives (Qt resource paths). Drawn by resources/art/make_art.py.
#pragma once

#include <QString>

namespace quillmar::skin {

inline constexpr const char* kSkinPicturePath = ":/quillmar/skin/skin.png";   // 924 × 768, outline in alpha
inline constexpr const char* kSkinMask2Path = ":/quillmar/skin/skin.mask2";   // the outline as a "Mask2" block
inline constexpr const char* kWindowIconPath = ":/quillmar/skin/icon.png";    // 32 × 32

// The 280 × 28 strip of four 70 × 28 frames of a main-window button: "add", "remove", "edit",
// "load", "run" or "save".
inline QString buttonStripPath(const QString& name) { return QStringLiteral(":/quillmar/buttons/%1.png").arg(name); }

}  // namespace quillmar::skin
