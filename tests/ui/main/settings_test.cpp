// Where the settings live: one file per user, a machine-wide emulator path beneath it, and
// the values of the old locations carried over once.
#include "settings/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "ui/main/ui_test_support.h"

namespace quillmar::ui {
using namespace quillmar::settings;
namespace {

// Both path helpers go through uiTestEnvironment(), whose first call points XDG_CONFIG_HOME and
// XDG_CONFIG_DIRS into a temporary folder, so paths built here lie where the settings code looks
// during the tests.
QString userFile(const QString& name) { return testing::uiTestEnvironment().userSettings() + "/" + name; }
QString systemFile(const QString& name) { return testing::uiTestEnvironment().systemSettings() + "/" + name; }

// ASSERT_TRUE leaves only this helper: after a failed open the test is marked failed, yet its
// caller runs on. The file closes on return, so the text is on disk before the caller's next read.
void writeText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A file that cannot be opened reads as empty, the same as a file with no content.
QByteArray readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { testing::clearSettings(); }
    // Takes away the user's file alone; clearSettings() would remove the machine-wide one with it.
    static void clearUserFile() { QFile::remove(userFile("quillmar/quillmar.conf")); }
};

TEST_F(SettingsTest, EverythingGoesIntoOneFileUnderTheQuillmarFolder) {
    writeVicePath("/usr/bin/x64sc");
    writeLastFolder("/home/u/demos/");
    writeWindowPosition({300, 200});
    EXPECT_EQ(settingsFilePath(), userFile("quillmar/quillmar.conf"));
    const QByteArray text = readText(userFile("quillmar/quillmar.conf"));
    EXPECT_TRUE(text.contains("VicePath=/usr/bin/x64sc")) << text.toStdString();
    EXPECT_TRUE(text.contains("[Prefs]")) << text.toStdString();
    EXPECT_TRUE(text.contains("DirLabel_Caption=/home/u/demos/")) << text.toStdString();
    // QDir::Files leaves folders out, so the quillmar folder does not count and an empty list
    // means no settings file lies beside it.
    EXPECT_EQ(QDir(testing::uiTestEnvironment().userSettings()).entryList(QDir::Files), QStringList{});
}

TEST_F(SettingsTest, ReadsAMachineWideEmulatorPathAndKeepsTheUsersOwn) {
    writeText(systemFile("quillmar/quillmar.conf"), "[General]\nVicePath=/opt/vice/x64sc\n");
    writeLastFolder("/tmp/");  // a user file without an emulator path
    EXPECT_EQ(readVicePath(), "/opt/vice/x64sc");
    writeVicePath("/home/u/x64sc");
    EXPECT_EQ(readVicePath(), "/home/u/x64sc");
    EXPECT_EQ(readText(systemFile("quillmar/quillmar.conf")), "[General]\nVicePath=/opt/vice/x64sc\n");
    // Only the emulator path has a machine-wide value.
    writeText(systemFile("quillmar/quillmar.conf"), "[Prefs]\nDirLabel_Caption=/srv/\nLeft=1\nTop=2\n");
    // The user file still holds "/tmp/" from above, which would hide whether the machine-wide
    // DirLabel_Caption is passed over.
    clearUserFile();
    EXPECT_EQ(readLastFolder(), "");
    EXPECT_EQ(readWindowPosition(), std::nullopt);
}

TEST_F(SettingsTest, CarriesTheOldLocationsOverOnceAndLeavesThemAlone) {
    writeText(userFile("Tarvex.conf"), "[General]\nVicePath=/old/x64sc\n");
    writeText(userFile("Quillmar.conf"), "[Prefs]\nDirLabel_Caption=/old/demos/\nLeft=10\nTop=20\nOther=x\n");
    EXPECT_EQ(readVicePath(), "/old/x64sc");
    EXPECT_EQ(readLastFolder(), "/old/demos/");
    EXPECT_EQ(readWindowPosition(), QPoint(10, 20));
    // Only reads came before this, so reading alone creates the new file from the old values.
    EXPECT_TRUE(QFile::exists(userFile("quillmar/quillmar.conf")));
    EXPECT_EQ(readText(userFile("Tarvex.conf")), "[General]\nVicePath=/old/x64sc\n");

    // Once the new file exists, the old ones are no longer read.
    writeVicePath("/new/x64sc");
    // Changed after the carry-over: a second look at the old file would bring up "/older/x64sc".
    writeText(userFile("Tarvex.conf"), "[General]\nVicePath=/older/x64sc\n");
    EXPECT_EQ(readVicePath(), "/new/x64sc");
    EXPECT_EQ(readLastFolder(), "/old/demos/");
}

TEST_F(SettingsTest, AFirstRunWithNothingStoredWritesNothing) {
    EXPECT_EQ(readVicePath(), "");
    EXPECT_EQ(readLastFolder(), "");
    EXPECT_EQ(readWindowPosition(), std::nullopt);
    EXPECT_FALSE(QFile::exists(userFile("quillmar/quillmar.conf")));
}

TEST_F(SettingsTest, AFileThatIsNoSettingsFileIsPassedOverAndLeftAsItIs) {
    const QString file = userFile("quillmar/quillmar.conf");
    QDir().mkpath(QFileInfo(file).path());
    struct Case {
        const char* what;
        // Called inside the loop, after the clearing there, so each case makes its own obstacle at
        // the same path. The big file has 30 bytes of valid settings and 1 << 20 = 1048576 of '#',
        // 1048606 in all and so 30 past the cap.
        std::function<void()> make;
        const char* problem;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0); }, "not a regular file"},
        {"a folder", [&] { QDir().mkpath(file); }, "not a regular file"},
        {"a file past the cap",
         [&] { writeText(file, "[General]\nVicePath=/big/x64sc\n" + QByteArray(1 << 20, '#')); },
         "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::clearSettings();
        // clearSettings() removed the parent folder too, and mkfifo does not create missing
        // folders.
        QDir().mkpath(QFileInfo(file).path());
        c.make();
        const QFileInfo before(file);
        // The big file has a valid VicePath at its very start, so an empty answer shows that it is
        // refused whole, not read up to the cap.
        EXPECT_EQ(readVicePath(), "");  // never blocks on the FIFO
        EXPECT_EQ(readWindowPosition(), std::nullopt);
        writeLastFolder("/tmp/");
        writeVicePath("/usr/bin/x64sc");
        // The value just written must not come back from memory either, as it never reached a
        // file.
        EXPECT_EQ(readLastFolder(), "") << "nothing is kept";
        const std::optional<Failure> problem = settingsProblem();
        ASSERT_TRUE(problem);
        EXPECT_EQ(QString::fromStdString(failureText(*problem)), file + ": " + c.problem);
        const QFileInfo after(file);
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.size(), before.size());
        // QDir::System is needed for the FIFO to be listed. A single entry also shows that the
        // failed writes left no temporary file beside it.
        EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList{"quillmar.conf"});
    }
    // The reported problem must go away with the file that caused it, without a restart.
    testing::clearSettings();
    EXPECT_FALSE(settingsProblem());
}

}  // namespace
}  // namespace quillmar::ui
