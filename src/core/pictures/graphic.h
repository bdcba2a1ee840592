// The abstract picture class the decoders derive from, with the operations a host may call:
// load and save through streams or files, assign, draw, size, the clipboard, and a change
// notification. Messages of the errors are the platform's own texts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/pictures/memory_stream.h"
#include "core/pictures/picture24.h"

namespace quillmar::pictures {

// An operation the picture class does not support (clipboard, assigning a foreign class).
struct GraphicError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An operation that a class leaves abstract.
struct AbstractError : std::logic_error {
    AbstractError() : std::logic_error("Abstrakter Fehler") {}
};

using ClipboardFormat = std::uint16_t;
using ClipboardHandle = std::uintptr_t;
using PaletteHandle = std::uintptr_t;

// A canvas is a picture that Draw paints into.
using Canvas = Picture24;

class Graphic {
public:
    Graphic() = default;
    Graphic(const Graphic&) = delete;
    Graphic& operator=(const Graphic&) = delete;
    virtual ~Graphic() = default;

    virtual std::string_view ClassName() const = 0;

    virtual void Assign(const Graphic& source) = 0;
    virtual void Draw(Canvas& canvas, const Rect& rect) const = 0;

    virtual bool GetEmpty() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual void SetWidth(int value) = 0;
    virtual void SetHeight(int value) = 0;
    bool Empty() const { return GetEmpty(); }
    int Width() const { return GetWidth(); }
    int Height() const { return GetHeight(); }

    virtual void LoadFromStream(MemoryStream& stream) = 0;
    // Abstract unless a class provides it.
    virtual void SaveToStream(MemoryStream& stream);
    // Opens the file, loads from it.
    virtual void LoadFromFile(const std::filesystem::path& fileName);
    // Saves to a stream, writes it to the file.
    virtual void SaveToFile(const std::filesystem::path& fileName);

    virtual void LoadFromClipboardFormat(ClipboardFormat format, ClipboardHandle data, PaletteHandle palette) = 0;
    virtual void SaveToClipboardFormat(ClipboardFormat& format, ClipboardHandle& data, PaletteHandle& palette) = 0;

    // Called after every change of the picture (load, assign, size).
    std::function<void(Graphic&)> OnChange;

protected:
    virtual void Changed();
};

}  // namespace quillmar::pictures
