/*
 * Builds file loading and saving on the two stream methods, so a class that provides those gets
 * both; saving throws AbstractError until a class overrides it.
 */
#include "core/pictures/graphic.h"

namespace quillmar::pictures {

void Graphic::SaveToStream(MemoryStream&) { throw AbstractError(); }

void Graphic::LoadFromFile(const std::filesystem::path& fileName) {
    MemoryStream stream = MemoryStream::fromFile(fileName);
    LoadFromStream(stream);
}

void Graphic::SaveToFile(const std::filesystem::path& fileName) {
    MemoryStream stream;
    SaveToStream(stream);
    stream.saveToFile(fileName);
}

void Graphic::Changed() {
    // Calling an empty std::function would throw.
    if (OnChange) OnChange(*this);
}

}  // namespace quillmar::pictures
