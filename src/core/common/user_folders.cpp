/*
 * Resolves per-user and machine-wide folders from the environment, with the passwd database as
 * last resort for the home folder. userFolder() and noUserFolderMessage() read the same rule, so
 * the message names the variable that was looked at. Nothing is cached, created or checked on
 * disk: each call reads the environment again.
 */
#include "core/common/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace quillmar {
namespace {

struct FolderRule {
    const char* variable;
    const char* underHome;
    const char* word;  // for messages
};

FolderRule ruleFor(UserFolder which) {
    switch (which) {
        case UserFolder::config: return {"XDG_CONFIG_HOME", ".config", "config"};
        case UserFolder::data: return {"XDG_DATA_HOME", ".local/share", "data"};
        case UserFolder::state: return {"XDG_STATE_HOME", ".local/state", "state"};
        case UserFolder::cache: break;
    }
    return {"XDG_CACHE_HOME", ".cache", "cache"};
}

// The standard ignores a relative path; so do we, for HOME too.
const char* absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : nullptr;
}

}  // namespace

std::filesystem::path homeFolder() {
    if (const char* home = absoluteVariable("HOME")) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no fixed limit, hence the 16384 bytes. The entry's strings lie
    // in this buffer, so the path must be built before it goes.
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is no error: the call returns 0 and leaves `found` null.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

std::vector<std::filesystem::path> machineConfigFolders() {
    std::vector<std::filesystem::path> folders;
    const char* list = std::getenv("XDG_CONFIG_DIRS");
    for (std::string_view rest = list ? list : ""; !rest.empty();) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        if (!entry.empty() && entry.front() == '/') folders.emplace_back(entry);
        // The test for npos ends the loop: npos + 1 wraps to 0 and would yield the same rest
        // forever. "/a::b:/c" gives /a and /c.
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    if (folders.empty()) folders.emplace_back("/etc/xdg");
    return folders;
}

std::filesystem::path userFolder(UserFolder which) {
    const FolderRule rule = ruleFor(which);
    if (const char* own = absoluteVariable(rule.variable)) return own;
    const std::filesystem::path home = homeFolder();
    // Appending to an empty home would make a relative ".config", which lands in the current
    // folder.
    return home.empty() ? home : home / rule.underHome;
}

std::string noUserFolderMessage(UserFolder which) {
    const FolderRule rule = ruleFor(which);
    return std::string("no per-user ") + rule.word + " folder: " + rule.variable +
           " and HOME are not set and the user has no home folder in the passwd database";
}

}  // namespace quillmar
