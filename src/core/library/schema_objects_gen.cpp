// Writes, as C++, the objects each schema version's steps make as this SQLite stores them,
// with SQLite's source id: opening a database then checks its schema without running the
// steps again (schema.cpp), as long as it runs the same SQLite.
//   quillmar_schema_objects OUTPUT.cpp
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "core/library/schema_steps.h"

namespace {

// Bytes outside printable ASCII become exactly three octal digits, so a digit that follows cannot
// join the escape: a newline before "5" gives \0125, read as \012 and then 5. A null pointer, as
// for an index without SQL of its own, gives an empty literal.
std::string literal(const unsigned char* text) {
    std::string out = "\"";
    for (const unsigned char* p = text; p && *p; ++p) {
        if (*p == '"' || *p == '\\') {
            out += '\\';
            out += static_cast<char>(*p);
        } else if (*p >= 0x20 && *p < 0x7F) {
            out += static_cast<char>(*p);
        } else {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", *p);
            out += octal;
        }
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillmar_schema_objects OUTPUT.cpp\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) return 1;
    std::string out =
        "// Made by quillmar_schema_objects from schema_steps.h; not to be edited.\n"
        "#include \"core/library/schema_objects.h\"\n\n"
        "namespace quillmar::library::built {\n\n"
        "const char* const kSqliteSource = " +
        literal(reinterpret_cast<const unsigned char*>(sqlite3_sourceid())) +
        ";\n\nconst SchemaObjectText kObjects[] = {\n";
    std::size_t count = 0;
    // One connection runs the steps in turn and each pass lists all that is there, so a table that
    // lives on is listed again under each later version. Version 0 runs no step: three steps make
    // four passes, 0 to 3.
    for (std::size_t version = 0; version <= quillmar::library::kSchemaSteps.size(); ++version) {
        char* error = nullptr;
        if (version > 0 && sqlite3_exec(db, quillmar::library::kSchemaSteps[version - 1], nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "quillmar_schema_objects: step %zu: %s\n", version, error ? error : "failed");
            return 1;
        }
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            out += "    {" + std::to_string(version);
            for (int c = 0; c < 4; ++c) out += ", " + literal(sqlite3_column_text(s, c));
            out += "},\n";
            ++count;
        }
        sqlite3_finalize(s);
    }
    // The header declares the array without a size, so its row count has to be written too.
    out += "};\n\nconst std::size_t kObjectCount = " + std::to_string(count) + ";\n\n}  // namespace quillmar::library::built\n";
    sqlite3_close(db);
    // Opened only once the whole text is made: a step that fails leaves an earlier output as it
    // was.
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) return 1;
    // A full disk may show only when fclose flushes the buffer, so success needs both results.
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && written ? 0 : 1;
}
