/*
 * Supplies the steps that decoders share around their own LoadFromStream. A load normally starts
 * with readFileArea, which fills the fixed area and records the stream's length; the family then
 * draws into Dib, and finishLoad can publish the result in Bitmap. Size changes outside a load go
 * through the virtual applyDefaultSize, so a family can replace the rule in one place.
 */
#include "core/pictures/picture_decoder.h"

#include <algorithm>
#include <cctype>
#include <typeinfo>

namespace quillmar::pictures {

std::string lowerCased(std::string_view text) {
    std::string out(text);
    // The cast matters: std::tolower is undefined for negative values, which a plain char above
    // 127 may give.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

PictureDecoder::PictureDecoder(const DecoderTraits& traits, int dibWidth, int dibHeight, int bitmapWidth,
                               int bitmapHeight)
    : traits_(traits), fileArea_(traits.fileAreaSize, 0) {
    Dib.setSize(dibWidth, dibHeight);
    Bitmap.setSize(bitmapWidth, bitmapHeight);
}

bool PictureDecoder::setFormatExtension(const std::string& extension) {
    if (!hasExtension()) return false;
    Extension = extension;
    return true;
}

bool PictureDecoder::extensionIs(std::string_view ext) const noexcept {
    // Sizes are compared first because std::equal reads as many characters of ext as Extension
    // has.
    return Extension.size() == ext.size() &&
           std::equal(Extension.begin(), Extension.end(), ext.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

void PictureDecoder::Assign(const Graphic& source) {
    // Compares the exact dynamic types, so even another decoder family is refused.
    if (typeid(source) != typeid(*this)) {
        const std::string name(messageName());
        throw GraphicError(name + ".Assign can only assign from other " + name + "'s");
    }
    empty_ = true;
    if (source.GetEmpty()) return;
    empty_ = false;
    applyDefaultSize();
    Changed();
}

void PictureDecoder::Draw(Canvas& canvas, const Rect& rect) const {
    if (empty_) return;
    canvas.stretchFrom(Dib, rect);
}

// The requested value is ignored, and both dimensions are reset, not just the width.
void PictureDecoder::SetWidth(int) {
    applyDefaultSize();
    Changed();
}

void PictureDecoder::SetHeight(int) {
    applyDefaultSize();
    Changed();
}

void PictureDecoder::applyDefaultSize() {
    width_ = traits_.defaultWidth;
    height_ = traits_.defaultHeight;
}

void PictureDecoder::LoadFromFile(const std::filesystem::path& fileName) {
    if (traits_.extension != ExtensionFromFile::None) {
        const std::string name = fileName.filename().string();
        // The last dot counts and stays in the result: "a.b.FLI" gives ".FLI", a name without a
        // dot gives an empty extension.
        const auto dot = name.rfind('.');
        const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
        // Set before the base class loads, so the layout variant is known by the time the data is
        // decoded.
        Extension = traits_.extension == ExtensionFromFile::LowerCased ? lowerCased(ext) : ext;
    }
    Graphic::LoadFromFile(fileName);
}

void PictureDecoder::LoadFromClipboardFormat(ClipboardFormat, ClipboardHandle, PaletteHandle) {
    throw GraphicError(std::string(messageName()) + " does not support loading from clipboard format");
}

void PictureDecoder::SaveToClipboardFormat(ClipboardFormat&, ClipboardHandle&, PaletteHandle&) {
    throw GraphicError(std::string(messageName()) + " does not yet support saving to clipboard format");
}

std::size_t PictureDecoder::readFileArea(MemoryStream& stream) {
    stream.seek(0);
    fileSize_ = stream.size();
    // Only what the file leaves of the area needs clearing: the rest is overwritten.
    const std::size_t read = stream.read(fileArea_);
    // A 600-byte file in a 1000-byte area clears the last 400 bytes, so nothing of an earlier load
    // shows through.
    std::fill(fileArea_.begin() + static_cast<std::ptrdiff_t>(read), fileArea_.end(), std::uint8_t{0});
    return fileSize_;
}

void PictureDecoder::finishLoad(int width, int height) {
    empty_ = false;
    // An unchanged size keeps Bitmap's old pixels, and the copy then replaces just the part that
    // Dib covers. The notification comes last, when the picture and its sizes agree.
    Bitmap.setSize(width, height);
    Bitmap.copyFrom(Dib, 0, 0);
    width_ = width;
    height_ = height;
    Changed();
}

}  // namespace quillmar::pictures
