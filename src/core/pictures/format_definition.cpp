/*
 * Reads one section of a definitions file into a FormatDefinition. Most numbers hang on a flag
 * key: the flag is read first and the number only when it is set, so a section may leave out what
 * it does not use, but a set flag with a missing or malformed number throws ConversionError.
 * Without allKeys, the keys read only under it keep their defaults.
 */
#include "core/pictures/format_definition.h"

namespace quillmar::pictures {

namespace {

// Keeps the low byte: 300 becomes 44 and -1 becomes 255.
std::uint8_t low8(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

}  // namespace

FormatDefinition FormatDefinition::read(const DefinitionsFile& file, const std::string& section, bool allKeys) {
    FormatDefinition d;
    const auto flag = [&](const char* key) { return file.readFlag(section, key); };
    const auto number = [&](const char* key) { return file.readNumber(section, key); };
    // The fallback serves only a missing key; a malformed value still throws, unlike in flag,
    // where it reads as 0.
    const auto numberOr = [&](const char* key, const char* fallback) { return file.readNumber(section, key, fallback); };

    d.FileExt = file.readString(section, "FileExt", "");
    if ((d.LoadAdressYes = flag("LoadAdressYes"))) d.LoadAdress = number("LoadAdress");
    if ((d.FileLengthYes = flag("FileLengthYes"))) d.FileLength = number("FileLength");
    if (allKeys) d.HeaderLength = low8(numberOr("HeaderLength", "0"));
    d.Packd = flag("Packd");
    if ((d.PackIf = flag("PackIf"))) {
        d.PackByteNum = number("PackByteNum");
        d.CheckPackByte = low8(number("CheckPackByte"));
    }
    if ((d.IfPackByte = flag("IfPackByte"))) d.PackByte = low8(number("PackByte"));
    if ((d.IfPackOffset = flag("IfPackOffset"))) d.PackOffset = number("PackOffset");
    if (allKeys) d.PackByteFirst = flag("PackByteFirst");
    if ((d.Bitmap1Yes = flag("Bitmap1Yes"))) d.Bitmap1 = number("Bitmap1");
    if ((d.VRam1Yes = flag("VRam1Yes"))) d.VRAm1 = number("VRAm1");
    d.CRamYes = flag("CRamYes");
    const std::string cram = file.readString(section, "CRAm", "");
    if (d.CRamYes) d.CRAm = parseDefinitionNumber(cram);
    if (allKeys) d.OneCRam = flag("OneCRam");
    if ((d.BRam1Yes = flag("BRam1Yes"))) {
        d.BRAm1 = number("BRAm1");
        // Set only from a value that was read; with "BRam1Yes" off it keeps its default.
        d.BRAm1IsZero = d.BRAm1 == 0;
    }
    d.OneByte = flag("OneByte");
    if (allKeys) {
        if ((d.Bitmap2Yes = flag("Bitmap2Yes"))) d.Bitmap2 = number("Bitmap2");
        if ((d.VRam2Yes = flag("VRam2Yes"))) d.VRAm2 = number("VRAm2");
        if ((d.BRam2Yes = flag("BRam2Yes"))) {
            d.BRAm2 = number("BRAm2");
            d.FromLine = low8(number("FromLine"));
        }
        d.BMOnly = flag("BMOnly");
    }
    // The mask keeps the colour within the sixteen of the C64: 16 becomes 0.
    d.InkColour = static_cast<std::uint8_t>(numberOr("InkColour", "0") & 15);
    if ((d.PixelsVarYes = flag("PixelsVarYes"))) {
        d.PixelsX = numberOr("PixelsX", "160");
        d.PixelsY = numberOr("PixelsY", "200");
    } else {
        if (flag("Pixels320")) d.PixelsX = 320;
        // Tested second, so 160 wins when both flags are set. With neither, PixelsX keeps its
        // default.
        if (flag("Pixels160")) d.PixelsX = 160;
        d.PixelsY = 200;
    }
    if ((d.PixelsOffsetYes = flag("PixelsOffsetYes"))) {
        d.PixOffsetX = numberOr("PixOffsetX", "1");
        d.PixOffsetY = numberOr("PixOffsetY", "1");
    }
    return d;
}

}  // namespace quillmar::pictures
