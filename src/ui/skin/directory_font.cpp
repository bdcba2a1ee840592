#include "ui/skin/directory_font.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>

#include <filesystem>

#include "core/charset/charset.h"
#include "core/common/user_folders.h"

namespace quillmar::skin {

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
    if (!QFile::exists(path)) {
        QDir().mkpath(dir);
        QFile out(path);
        const QByteArray data = directoryFontData();
        const bool ok = out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.flush();
        if (!ok) {
            out.close();
            out.remove();  // never leave a half-written font behind for the next start
            result.failedFile = QDir::toNativeSeparators(path);
            return result;
        }
        result.wroteFile = true;
    }
    result.fontId = QFontDatabase::addApplicationFont(path);
    // A damaged file left behind by someone else: show the names anyway, from the embedded data.
    if (result.fontId < 0) result.fontId = QFontDatabase::addApplicationFontFromData(directoryFontData());
    result.registered = result.fontId >= 0;
    result.available = directoryFontKnown();
    return result;
}

QFont directoryFont(int pixelSize) {
    QFont font(QString::fromLatin1(kDirectoryFontFace));
    font.setPixelSize(pixelSize);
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
        if (b >= 0) out.append(static_cast<char>(b));
    }
    return out;
}

}  // namespace quillmar::skin
