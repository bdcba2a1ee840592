// The version that --version prints: the project's version, and "(git REVISION)" after it
// when the build came from a git checkout. The text is written at build time.
#pragma once

#include <string_view>

namespace quillmar {

std::string_view versionText();

}  // namespace quillmar
