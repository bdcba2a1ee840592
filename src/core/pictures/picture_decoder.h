// What every C64 picture decoder holds and does alike: `Empty`, `Width`, `Height`, the
// result `Bitmap`, the working picture `Dib`, the file area the stream is read into,
// `Extension` where the family has layout variants, and the common behaviour of Assign,
// Draw, the size setters and the clipboard (which always fails).
//
// A decoder is made for one file: create, optionally set the extension (setFormatExtension),
// LoadFromStream, read Bitmap. Unrecognised data is never an error: the picture stays as it
// was (black for a new decoder) and the decoder becomes non-empty.
//
// The file area has the family's fixed size. Each load clears it and reads at most that
// many bytes: bytes past the end of a short file read as zero, bytes of a longer file past
// the area are ignored. fileSize() is the stream's real length, which recognition tests use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/pictures/graphic.h"
#include "core/pictures/recycling_allocator.h"

namespace quillmar::pictures {

// How LoadFromFile sets `Extension` from the file name.
enum class ExtensionFromFile {
    None,        // the family has no Extension
    LowerCased,  // ".FLI" becomes ".fli"
    AsIs,        // kept as written
};

struct DecoderTraits {
    std::string_view className;    // "TFliPicL"
    std::string_view messageName;  // the name in error messages; empty: className
    int defaultWidth = 320;        // the size Assign and the size setters restore
    int defaultHeight = 200;
    ExtensionFromFile extension = ExtensionFromFile::None;
    std::size_t fileAreaSize = 0;  // bytes of a file the decoder holds
};

class PictureDecoder : public Graphic {
public:
    Picture24 Bitmap;  // the result callers read
    Picture24 Dib;     // the working picture
    std::string Extension;

    const DecoderTraits& traits() const noexcept { return traits_; }
    std::string_view ClassName() const override { return traits_.className; }

    // Selects the layout variant by file-name extension (with its dot): `Extension` for the
    // families that have one, the definition for the definition-driven decoder. Returns
    // false, changing nothing, for a family without variants.
    virtual bool setFormatExtension(const std::string& extension);
    bool hasExtension() const noexcept { return traits_.extension != ExtensionFromFile::None; }

    void Assign(const Graphic& source) override;
    void Draw(Canvas& canvas, const Rect& rect) const override;
    bool GetEmpty() const override { return empty_; }
    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }
    void SetWidth(int value) override;
    void SetHeight(int value) override;

    // The families here have nothing to save unless they say so.
    void SaveToStream(MemoryStream&) override {}
    void LoadFromFile(const std::filesystem::path& fileName) override;

    void LoadFromClipboardFormat(ClipboardFormat, ClipboardHandle, PaletteHandle) override;
    void SaveToClipboardFormat(ClipboardFormat&, ClipboardHandle&, PaletteHandle&) override;

protected:
    // dibWidth/dibHeight and bitmapWidth/bitmapHeight: the sizes made by the constructor
    // (0 for a picture the family makes at load).
    PictureDecoder(const DecoderTraits& traits, int dibWidth, int dibHeight, int bitmapWidth, int bitmapHeight);

    std::string_view messageName() const noexcept {
        return traits_.messageName.empty() ? traits_.className : traits_.messageName;
    }

    // Seeks to 0, clears the file area and reads the stream into it; returns fileSize().
    std::size_t readFileArea(MemoryStream& stream);
    std::size_t fileSize() const noexcept { return fileSize_; }
    // The whole (zero-padded) area, and the bytes the file put there.
    std::span<const std::uint8_t> fileArea() const noexcept { return fileArea_; }
    std::span<const std::uint8_t> fileBytes() const noexcept {
        return std::span<const std::uint8_t>(fileArea_).first(std::min(fileSize_, fileArea_.size()));
    }
    std::span<std::uint8_t> mutableFileArea() noexcept { return fileArea_; }
    // Load address: file bytes 0 and 1, low byte first.
    std::uint16_t loadAddress() const noexcept {
        return static_cast<std::uint16_t>(fileArea_.size() >= 2 ? fileArea_[0] | fileArea_[1] << 8 : 0);
    }
    // Case-insensitive comparison with `Extension`.
    bool extensionIs(std::string_view ext) const noexcept;

    // The end of every load: not empty, Bitmap sized to width x height receiving Dib at
    // (0, 0), Width and Height set, change notification.
    void finishLoad(int width, int height);

    // Width and Height back to the family's default size (Assign, SetWidth, SetHeight).
    virtual void applyDefaultSize();

    bool empty_ = true;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;

private:
    DecoderTraits traits_;
    RecycledVector<std::uint8_t> fileArea_;
    std::size_t fileSize_ = 0;
};

std::string lowerCased(std::string_view text);

}  // namespace quillmar::pictures
