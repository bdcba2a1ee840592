// The schema objects each version holds, listed at build time (schema_objects_gen.cpp).
#pragma once

#include <cstddef>

namespace quillmar::library::built {

struct SchemaObjectText {
    int version;
    const char* type;
    const char* name;
    const char* table;
    const char* sql;  // "" where SQLite keeps none
};

// The SQLite the list was made with: it holds for that one only.
extern const char* const kSqliteSource;
extern const SchemaObjectText kObjects[];
extern const std::size_t kObjectCount;

}  // namespace quillmar::library::built
