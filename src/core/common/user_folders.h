// The per-user folders, found in one place by the XDG base directory rules: $XDG_CONFIG_HOME,
// $XDG_DATA_HOME, $XDG_STATE_HOME and $XDG_CACHE_HOME when they hold an absolute path, else
// .config, .local/share, .local/state and .cache in the home folder, which is $HOME when that
// is absolute and otherwise the user's passwd entry. When none can be had the folder is
// empty: callers refuse with noUserFolderMessage() rather than write into the current folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillmar {

enum class UserFolder { config, data, state, cache };

std::filesystem::path userFolder(UserFolder which);

// The home folder by the same rule; empty when there is none.
std::filesystem::path homeFolder();

// The machine-wide config folders, most important first: the absolute paths of
// $XDG_CONFIG_DIRS, else /etc/xdg.
std::vector<std::filesystem::path> machineConfigFolders();

// "no per-user data folder: XDG_DATA_HOME and HOME are not set and the user has no home
// folder in the passwd database".
std::string noUserFolderMessage(UserFolder which);

}  // namespace quillmar
