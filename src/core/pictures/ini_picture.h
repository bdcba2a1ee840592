// TIniPicL: C64 bitmap pictures whose layout comes from a definitions file instead of code.
//
// A definition (one "FormatN" section, chosen by its "FileExt") says where the bitmap, the
// screen RAM, the colour RAM and the background lie, whether and how the data are packed,
// whether the picture is hires or multicolour and how large it is. SelectFormat reads
// "tarvex.ini" (a subset of the keys), LoadFromStream reads "tarvexshell.ini" (all keys);
// a definition found there replaces the one SelectFormat found. Both names are looked up
// in definitionsFolder().
//
// Offsets into the unpacked data U count as the definitions files write them: the bitmap at
// U[Bitmap1 - 2], screen RAM U[VRAm1 - 2 + cell], colour RAM U[CRAm - 2 + cell], background
// U[BRAm1 - 1] (with a load address) or U[BRAm1 + 1]; file positions ("PackByteNum",
// "PackOffset", "PixOffsetX/Y") count from 1. Anything outside the data reads as 0.
//
// Colour 0 is drawn as RGB 010101, so that undrawn parts of Dib (000000) stay apart. Width
// and Height are always 320 x 200; Bitmap has the decoded size. Saving is not supported.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/pictures/definitions_file.h"
#include "core/pictures/picture_decoder.h"

namespace quillmar::pictures {

// One format definition with its numbers as written (offsets not yet converted).
struct IniFormatDefinition {
    std::string FileExt;
    std::string Name;
    bool LoadAdressYes = false;
    int LoadAdress = 0;
    bool FileLengthYes = false;
    int FileLength = 0;
    std::uint8_t HeaderLength = 0;
    bool Packd = false;
    bool PackIf = false;
    int PackByteNum = 0;
    std::uint8_t CheckPackByte = 0;
    bool IfPackByte = false;
    std::uint8_t PackByte = 0;
    bool IfPackOffset = false;
    int PackOffset = 0;
    bool PackByteFirst = false;
    bool Bitmap1Yes = false;
    int Bitmap1 = 0;
    bool VRam1Yes = false;
    int VRAm1 = 0;
    bool CRamYes = false;
    int CRAm = 0;
    bool OneCRam = false;
    bool BRam1Yes = false;
    int BRAm1 = 0;
    bool BRAm1IsZero = false;  // "BRAm1" = 0: a white background
    bool OneByte = false;
    bool Bitmap2Yes = false;
    int Bitmap2 = 0;
    bool VRam2Yes = false;
    int VRAm2 = 0;
    bool BRam2Yes = false;
    int BRAm2 = 0;
    std::uint8_t FromLine = 0;
    bool BMOnly = false;
    bool PixelsVarYes = false;
    int PixelsX = 0;  // 160: multicolour, else hires of this width
    int PixelsY = 0;
    bool PixelsOffsetYes = false;
    int PixOffsetX = 1;
    int PixOffsetY = 1;

    bool multicolour() const noexcept { return PixelsX == 160; }

    // Reads section `section`; `allKeys` false leaves out the keys only the shell file has.
    // A number a set flag requires that is missing or no number throws ConversionError.
    static IniFormatDefinition read(const DefinitionsFile& file, const std::string& section, bool allKeys);
};

class TIniPicL : public PictureDecoder {
public:
    static constexpr DecoderTraits kTraits{"TIniPicL", {}, 320, 200, ExtensionFromFile::AsIs, 48000};
    static constexpr std::size_t kUnpackedSize = 24000;
    static constexpr const char* kSelectFile = "tarvex.ini";
    static constexpr const char* kLoadFile = "tarvexshell.ini";
    // The extensions the thumbnail builder derives for definition-driven files.
    static constexpr std::array<std::string_view, 17> kKnownExtensions{
        ".koa", ".pmg", ".art", ".ish", ".hed", ".a64", ".dd", ".jj", ".gg",
        ".ism", ".cdu", ".pi",  ".gcd", ".fgs", ".ocp", ".gig", ".gih"};

    TIniPicL();

    // Sets Extension and takes the last definition of "tarvex.ini" with that "FileExt".
    void SelectFormat(const std::string& ext);
    bool setFormatExtension(const std::string& extension) override {
        SelectFormat(extension);
        return true;
    }

    void LoadFromStream(MemoryStream& stream) override;
    void SaveToStream(MemoryStream& stream) override { Graphic::SaveToStream(stream); }

    const IniFormatDefinition& Definition() const noexcept { return definition_; }

private:
    // The last definition of `file` whose "FileExt" is Extension; false when none.
    bool lookUp(const char* fileName, bool allKeys);
    struct Work;
    void decode();
    void paintSingle(const Work& work, bool multicolour);
    void paintInterlaced(const Work& work);
    // The file byte at a position counted from 1; 0 outside the file.
    std::uint8_t filePosition(int position) const;

    IniFormatDefinition definition_;
};

}  // namespace quillmar::pictures
