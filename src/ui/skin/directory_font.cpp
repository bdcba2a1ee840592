#include "ui/skin/directory_font.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>

#include <filesystem>

#include "core/charset/charset.h"
#include "core/common/file_io.h"
#include "core/common/user_folders.h"

namespace quillmar::skin {
namespace {
// The font is some kilobytes; a file far larger under its name is none of ours.
constexpr std::size_t kFontFileCap = 1 << 20;
}  // namespace

QByteArray directoryFontData() {
    QFile f(QString::fromLatin1(kDirectoryFontResource));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool directoryFontKnown() { return QFontDatabase::hasFamily(QString::fromLatin1(kDirectoryFontFace)); }

namespace {
// DATA/quillmar, beside the collection index; empty when the user has no data folder.
QString defaultFolder() {
    const std::filesystem::path data = userFolder(UserFolder::data);
    return data.empty() ? QString() : QString::fromStdString((data / "quillmar").string());
}
}  // namespace

FontInstallResult installDirectoryFont(const QString& folder) {
    FontInstallResult result;
    if (directoryFontKnown()) {
        result.available = true;
        return result;
    }
    const QString dir = folder.isEmpty() ? defaultFolder() : folder;
    if (dir.isEmpty()) {
        // No per-user data folder: the embedded font serves, and nothing is written.
        result.fontId = QFontDatabase::addApplicationFontFromData(directoryFontData());
        result.registered = result.fontId >= 0;
        result.available = directoryFontKnown();
        return result;
    }
    const QString path = QDir(dir).filePath(QString::fromLatin1(kDirectoryFontFileName));
    const std::filesystem::path file(QFile::encodeName(path).toStdString());
    std::error_code ec;
    if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) {
        QDir().mkpath(dir);
        const QByteArray data = directoryFontData();
        // Put in place whole, never through a link planted under the name.
        const Result<Done> written = writeFileAtomically(
            file, {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())});
        if (!written) {
            result.failure = written.failure();
            result.failure->path = QDir::toNativeSeparators(path).toStdString();
            return result;
        }
        result.wroteFile = true;
    }
    // Read as any outside file: a FIFO or a huge file left under the name is passed over.
    if (const Result<std::vector<std::uint8_t>> stored = readRegularFile(file, kFontFileCap))
        result.fontId = QFontDatabase::addApplicationFontFromData(
            QByteArray(reinterpret_cast<const char*>(stored->data()), static_cast<qsizetype>(stored->size())));
    // A damaged file left behind by someone else: show the names anyway, from the embedded data.
    if (result.fontId < 0) result.fontId = QFontDatabase::addApplicationFontFromData(directoryFontData());
    result.registered = result.fontId >= 0;
    result.available = directoryFontKnown();
    return result;
}

QFont directoryFont(int pixelSize) {
    QFont font(QString::fromLatin1(kDirectoryFontFace));
    font.setPixelSize(pixelSize);
    // Smoothing would blur the edges of the pixel glyphs.
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QString c64NameToQString(std::span<const std::uint8_t> raw, charset::CharacterSet set) {
    QString out;
    out.reserve(static_cast<qsizetype>(raw.size()));
    for (std::uint8_t b : raw) out.append(QChar(static_cast<char16_t>(charset::codePointForByte(b, set))));
    return out;
}

QString c64NameToQString(const QByteArray& raw, charset::CharacterSet set) {
    return c64NameToQString(std::span(reinterpret_cast<const std::uint8_t*>(raw.constData()),
                                      static_cast<std::size_t>(raw.size())),
                            set);
}

QString asciiToQString(const QByteArray& ascii) {
    QString out;
    out.reserve(ascii.size());
    for (char c : ascii)
        out.append(QChar(static_cast<char16_t>(charset::codePointForAsciiByte(static_cast<std::uint8_t>(c)))));
    return out;
}

QByteArray qStringToC64Name(const QString& text) {
    QByteArray out;
    for (QChar c : text) {
        const int b = charset::byteForCodePoint(c.unicode());
        // A negative result means the font has no such character. It is skipped, so five
        // characters with one unknown give four bytes.
        if (b >= 0) out.append(static_cast<char>(b));
    }
    return out;
}

}  // namespace quillmar::skin
