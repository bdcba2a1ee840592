// One format definition of a definitions file: where a bitmap picture's bitmap, screen RAM,
// colour RAM and background lie, its packing and its size (the keys as the files name them;
// "Name" is the file reader's, not read here).
//
// Offsets are kept as written, in 64 bits: the decoder subtracts from them, and a file may
// hold any 32-bit value (-2147483648 or $80000000 included).
#pragma once

#include <cstdint>
#include <string>

#include "core/pictures/definitions_file.h"

namespace quillmar::pictures {

struct FormatDefinition {
    std::string FileExt;
    bool LoadAdressYes = false;
    std::int64_t LoadAdress = 0;
    bool FileLengthYes = false;
    std::int64_t FileLength = 0;
    std::uint8_t HeaderLength = 0;
    bool Packd = false;
    bool PackIf = false;
    std::int64_t PackByteNum = 0;
    std::uint8_t CheckPackByte = 0;
    bool IfPackByte = false;
    std::uint8_t PackByte = 0;
    bool IfPackOffset = false;
    std::int64_t PackOffset = 0;
    bool PackByteFirst = false;
    bool Bitmap1Yes = false;
    std::int64_t Bitmap1 = 0;
    bool VRam1Yes = false;
    std::int64_t VRAm1 = 0;
    bool CRamYes = false;
    std::int64_t CRAm = 0;
    bool OneCRam = false;
    bool BRam1Yes = false;
    std::int64_t BRAm1 = 0;
    bool BRAm1IsZero = false;  // "BRAm1" = 0: a white background
    bool OneByte = false;
    bool Bitmap2Yes = false;
    std::int64_t Bitmap2 = 0;
    bool VRam2Yes = false;
    std::int64_t VRAm2 = 0;
    bool BRam2Yes = false;
    std::int64_t BRAm2 = 0;
    std::uint8_t FromLine = 0;
    bool BMOnly = false;
    // Ours: the upper pen (what set pixels of a hires picture take) when there is no screen
    // RAM; 0 unless given, as every definition drew before the key existed.
    std::uint8_t InkColour = 0;
    bool PixelsVarYes = false;
    int PixelsX = 0;  // 160: multicolour, else hires of this width
    int PixelsY = 0;
    bool PixelsOffsetYes = false;
    std::int64_t PixOffsetX = 1;
    std::int64_t PixOffsetY = 1;

    bool multicolour() const noexcept { return PixelsX == 160; }

    // Reads section `section`; `allKeys` false leaves out the keys only the decoding file
    // ("tarvexshell.ini") has. A number a set flag requires that is missing or no number
    // throws ConversionError.
    static FormatDefinition read(const DefinitionsFile& file, const std::string& section, bool allKeys);
};

}  // namespace quillmar::pictures
