// The program's data folder: definitions files, sample disks and other run-time data.
//
// Default: share/quillmar next to the executable's bin/ folder, which is the layout of both
// the build tree and an installed tree. QUILLMAR_DATA_DIR in the environment, or
// setDataFolder(), overrides it (tests, and the desktop program's setting).
#pragma once

#include <filesystem>

namespace quillmar {

std::filesystem::path dataFolder();
void setDataFolder(std::filesystem::path folder);

// The folder holding the running executable.
std::filesystem::path executableFolder();

}  // namespace quillmar
