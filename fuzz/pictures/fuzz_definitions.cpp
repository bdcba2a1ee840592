// The definitions the fuzzer decodes with: the files beside this one, which reach every kind
// of layout whatever the data folder holds.
#include "fuzz_definitions.h"

#include <filesystem>

namespace quillmar::fuzzing {

const pictures::Definitions& fuzzDefinitions() {
    static const pictures::Definitions definitions =
        pictures::Definitions::load(std::filesystem::path(__FILE__).parent_path() / "definitions");
    return definitions;
}

}  // namespace quillmar::fuzzing
