// kNamedKeys: the key names usable in square brackets ("[Escape]"), searched in table
// order and compared without regard to ASCII case.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "core/keys/key_event.h"

namespace quillmar::keys {

struct NamedKey {
    std::string_view name;
    Keysym key;
};

inline constexpr std::size_t kNamedKeyCount = 72;
extern const std::array<NamedKey, kNamedKeyCount> kNamedKeys;

// Lower-cases ASCII letters and strips blanks and control characters at both ends.
std::string normalizedKeyName(std::string_view name);

// The keys of every entry whose name matches `name` (normalized the same way), in table
// order; empty when the name is unknown.
std::vector<Keysym> findNamedKeys(std::string_view name);

}  // namespace quillmar::keys
