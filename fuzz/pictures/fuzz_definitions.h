/*
 * Hands out one process-wide set of picture definitions, loaded on first call.
 */
#pragma once

#include "core/pictures/definitions.h"

namespace quillmar::fuzzing {

const pictures::Definitions& fuzzDefinitions();

}  // namespace quillmar::fuzzing
