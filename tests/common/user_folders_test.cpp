/*
 * Checks which folder userFolder picks for each of four kinds, under six settings of the kind's
 * XDG variable and HOME. The test crosses the two tables, holds both variables for one comparison
 * through scope objects, and builds the wanted path from the case row. The environment is shared
 * by the whole process, so each pair is put back before the next is set.
 */
#include "core/common/user_folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace quillmar {
namespace {

class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // Copied into a string, since a later setenv may invalidate what getenv returned. An empty
        // optional means the variable was unset, which is not the same as set but empty.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(UserFolders, XdgRulesThenHomeThenThePasswdEntry) {
    const passwd* entry = ::getpwuid(::geteuid());
    ASSERT_NE(entry, nullptr);
    // Copied at once, because a later passwd lookup may overwrite the entry getpwuid points to.
    const std::filesystem::path passwdHome = entry->pw_dir;
    const struct {
        UserFolder which;
        const char* variable;
        const char* underHome;
    } kinds[] = {{UserFolder::config, "XDG_CONFIG_HOME", ".config"},
                 {UserFolder::data, "XDG_DATA_HOME", ".local/share"},
                 {UserFolder::state, "XDG_STATE_HOME", ".local/state"},
                 {UserFolder::cache, "XDG_CACHE_HOME", ".cache"}};
    const struct {
        const char* xdg;
        const char* home;
        std::filesystem::path expected;  // relative: under the passwd entry's home
    } cases[] = {
        {"/x/own", "/home/me", "/x/own"},
        {nullptr, "/home/me", "/home/me/SUB"},
        {"relative", "/home/me", "/home/me/SUB"},  // the standard ignores a relative one
        {nullptr, "relative", "SUB"},
        {nullptr, nullptr, "SUB"},
        {"", "", "SUB"},
    };
    for (const auto& kind : kinds) {
        for (const auto& c : cases) {
            const ScopedVariable xdg(kind.variable, c.xdg), home("HOME", c.home);
            std::string expected = c.expected.string();
            // SUB marks the place of the kind's own folder: for data, /home/me/SUB becomes
            // /home/me/.local/share.
            if (const auto at = expected.find("SUB"); at != std::string::npos) expected.replace(at, 3, kind.underHome);
            const std::filesystem::path want = c.expected.is_absolute() ? std::filesystem::path(expected) : passwdHome / expected;
            EXPECT_EQ(userFolder(kind.which), want) << kind.variable << "=" << (c.xdg ? c.xdg : "-");
        }
    }
    EXPECT_EQ(noUserFolderMessage(UserFolder::data),
              "no per-user data folder: XDG_DATA_HOME and HOME are not set and the user has no home folder in the "
              "passwd database");
}

}  // namespace
}  // namespace quillmar
