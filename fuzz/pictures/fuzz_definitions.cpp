// Points the definition-driven decoder at the fuzzing definitions beside this file, so the
// fuzzer reaches every kind of layout whatever the data folder holds.
#include <filesystem>

#include "core/pictures/definitions_file.h"

namespace {

[[maybe_unused]] const bool definitionsSet = [] {
    quillmar::pictures::setDefinitionsFolder(std::filesystem::path(__FILE__).parent_path() / "definitions");
    return true;
}();

}  // namespace
