// The directory font: installing it the way start-up does, and every byte drawn as its glyph.
#include "ui/skin/directory_font.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/charset/charset.h"
#include "registered_font.h"

namespace quillmar::skin {
namespace {

TEST(DirectoryFont, InstallsFromTheEmbeddedData) {
    if (directoryFontKnown()) GTEST_SKIP() << "the face is installed on this system already";
    const QByteArray embedded = directoryFontData();
    ASSERT_GT(embedded.size(), 1000);

    // A folder that cannot be made: the error box text, nothing registered.
    QTemporaryDir tmp;
    QFile blocker(tmp.filePath("plain-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString badFolder = tmp.filePath("plain-file/fonts");
    FontInstallResult r = installDirectoryFont(badFolder);
    EXPECT_FALSE(r.available);
    ASSERT_TRUE(r.failure);
    EXPECT_EQ(QString::fromStdString(failureText(*r.failure)), badFolder + "/cbmdir.fon: Not a directory");
    EXPECT_FALSE(QFile::exists(badFolder + "/cbmdir.fon"));

    // Missing file: written from the embedded data and registered.
    r = installDirectoryFont(tmp.path());
    EXPECT_FALSE(r.failure);
    EXPECT_TRUE(r.wroteFile);
    EXPECT_TRUE(r.available);
    QFile written(tmp.filePath("cbmdir.fon"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), embedded);
    written.close();
    EXPECT_TRUE(QFontDatabase::families().contains(kDirectoryFontFace));

    // The face already known: nothing written, nothing registered.
    QTemporaryDir other;
    FontInstallResult again = installDirectoryFont(other.path());
    EXPECT_TRUE(again.available);
    EXPECT_FALSE(again.wroteFile);
    EXPECT_FALSE(again.registered);
    EXPECT_FALSE(QFile::exists(other.filePath("cbmdir.fon")));

    // An existing file with the face unknown is registered as it is, not rewritten.
    ASSERT_TRUE(QFontDatabase::removeApplicationFont(r.fontId));
    ASSERT_FALSE(directoryFontKnown());
    r = installDirectoryFont(tmp.path());
    EXPECT_FALSE(r.wroteFile);
    EXPECT_TRUE(r.registered);
    EXPECT_TRUE(r.available);

    // A damaged file there still leaves the face available (from the embedded data).
    ASSERT_TRUE(QFontDatabase::removeApplicationFont(r.fontId));
    QFile damaged(other.filePath("cbmdir.fon"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a font");
    damaged.close();
    r = installDirectoryFont(other.path());
    EXPECT_FALSE(r.wroteFile);
    EXPECT_TRUE(r.available);
    QFontDatabase::removeApplicationFont(r.fontId);
}

TEST(DirectoryFont, DrawsEveryByteAsItsGlyph) {
    const RegisteredFont registered;
    ASSERT_TRUE(directoryFontKnown());

    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    const QString text = c64NameToQString(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(qStringToC64Name(text + "x"), all);

    // At 11 px one pixel of the font is one pixel of the screen; the baseline is 9 px down and
    // glyph row 0 starts 7 px above it.
    const QFont font = directoryFont();
    EXPECT_EQ(QFontInfo(font).family(), kDirectoryFontFace);
    EXPECT_EQ(QFontMetrics(font).height(), 11);
    EXPECT_EQ(QFontMetrics(font).horizontalAdvance(text), 256 * 8);
    for (const charset::CharacterSet set : {charset::CharacterSet::upperGraphics, charset::CharacterSet::lowerUpper}) {
        const QString shown = c64NameToQString(all, set);
        EXPECT_EQ(qStringToC64Name(shown), all);
        QImage image(256 * 8, 11, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPoint(0, 9), shown);
        p.end();

        int wrong = 0;
        for (int b = 0; b < 256; ++b) {
            const auto& glyph = charset::glyphForByte(static_cast<std::uint8_t>(b), set);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const bool on = glyph[static_cast<std::size_t>(y)] & (0x80 >> x);
                    const bool drawn = qGray(image.pixel(b * 8 + x, 2 + y)) < 128;
                    if (on != drawn) ++wrong;
                }
            EXPECT_EQ(wrong, 0) << "byte " << b << " in set " << int(set);
            if (wrong) break;
        }
    }

    // Host texts such as the banner's caption render in the same glyphs.
    QImage ascii(8 * 8, 11, QImage::Format_RGB32), raw(8 * 8, 11, QImage::Format_RGB32);
    for (auto [img, s] : {std::pair{&ascii, QString("PLAYING:")}, std::pair{&raw, c64NameToQString(QByteArray("PLAYING:"))}}) {
        img->fill(Qt::white);
        QPainter q(img);
        q.setFont(font);
        q.drawText(QPoint(0, 9), s);
    }
    EXPECT_EQ(ascii, raw);

    // A GEOS name keeps its letter cases: "Ab" draws the lower case set's capital A and small b.
    QImage geos(2 * 8, 11, QImage::Format_RGB32), lower(2 * 8, 11, QImage::Format_RGB32);
    const QByteArray shiftedA_b("\xC1\x42");
    for (auto [img, s] : {std::pair{&geos, asciiToQString("Ab")},
                          std::pair{&lower, c64NameToQString(shiftedA_b, charset::CharacterSet::lowerUpper)}}) {
        img->fill(Qt::white);
        QPainter q(img);
        q.setFont(font);
        q.drawText(QPoint(0, 9), s);
    }
    EXPECT_EQ(geos, lower);
}

}  // namespace
}  // namespace quillmar::skin
