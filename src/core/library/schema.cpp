#include "core/library/schema.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/library/schema_objects.h"
#include "core/library/schema_steps.h"

namespace quillmar::library {
namespace {

struct SchemaObject {
    std::string type, name, table, sql;
    bool operator==(const SchemaObject&) const = default;
    bool operator<(const SchemaObject& o) const { return std::tie(type, name) < std::tie(o.type, o.name); }
};

// SQLite's statistics tables, made by ANALYZE; they steer plans, never results.
bool isStatistics(const SchemaObject& o) { return o.type == "table" && o.name.starts_with("sqlite_stat"); }

// The tables a full-text index keeps for itself ("files_trigram_data" ...); their SQL is the
// SQLite version's, not ours.
bool isShadowOf(const SchemaObject& o, const std::vector<SchemaObject>& expected) {
    return o.type == "table" && std::any_of(expected.begin(), expected.end(), [&](const SchemaObject& v) {
               return v.sql.starts_with("CREATE VIRTUAL TABLE") && o.name.starts_with(v.name + "_");
           });
}

std::vector<SchemaObject> objectsOf(Database& db) {
    Statement s = db.prepare("SELECT type, name, tbl_name, sql FROM sqlite_master");
    std::vector<SchemaObject> objects;
    while (s.step()) objects.push_back({s.text(0), s.text(1), s.text(2), s.text(3)});
    std::sort(objects.begin(), objects.end());
    return objects;
}

// What the steps up to version make, taken from a database in memory that runs them.
using ObjectsByVersion = std::array<std::vector<SchemaObject>, kSchemaSteps.size() + 1>;

ObjectsByVersion objectsByRunningTheSteps() {
    ObjectsByVersion out;
    Database db = Database::inMemory();
    for (std::size_t v = 0; v <= kSchemaSteps.size(); ++v) {
        if (v > 0) db.exec(kSchemaSteps[v - 1]);
        out[v] = objectsOf(db);
    }
    return out;
}

// The list made at build time, when this is the SQLite it was made with: running the steps
// costs more than the rest of opening a database.
std::optional<ObjectsByVersion> objectsListedAtBuild() {
    if (std::strcmp(sqlite3_sourceid(), built::kSqliteSource) != 0) return std::nullopt;
    ObjectsByVersion out;
    for (std::size_t i = 0; i < built::kObjectCount; ++i) {
        const built::SchemaObjectText& o = built::kObjects[i];
        if (o.version < 0 || o.version > static_cast<int>(kSchemaSteps.size())) return std::nullopt;
        out[static_cast<std::size_t>(o.version)].push_back({o.type, o.name, o.table, o.sql});
    }
    for (auto& objects : out) std::sort(objects.begin(), objects.end());
    return out;
}

const std::vector<SchemaObject>& expectedObjects(int version) {
    static const ObjectsByVersion all = [] {
        if (auto listed = objectsListedAtBuild()) return std::move(*listed);
        return objectsByRunningTheSteps();
    }();
    return all[static_cast<std::size_t>(version)];
}

// Refuses a database whose tables, indexes, views and triggers are not exactly what our
// steps make: a view or trigger in a table's place could make any search run for ever.
void checkObjects(Database& db, int version) {
    const std::vector<SchemaObject>& expected = expectedObjects(version);
    const std::vector<SchemaObject> actual = objectsOf(db);
    const auto describe = [](const SchemaObject& o) { return o.type + " \"" + o.name + "\""; };
    for (const SchemaObject& o : actual) {
        if (isStatistics(o)) continue;
        const auto it = std::lower_bound(expected.begin(), expected.end(), o);
        const bool known = it != expected.end() && it->type == o.type && it->name == o.name;
        if (known && (*it == o || isShadowOf(o, expected))) continue;
        if (!known && isShadowOf(o, expected)) continue;
        db.fail("not a collection index of this program: its " + describe(o) +
                (known ? " is not defined as ours is" : " is none of ours") + "; refused");
    }
    for (const SchemaObject& o : expected) {
        if (isShadowOf(o, expected)) continue;
        if (!std::binary_search(actual.begin(), actual.end(), o))
            db.fail("not a collection index of this program: it lacks the " + describe(o) + "; refused");
    }
}

void checkVersion(Database& db, int version) {
    if (version < 0)
        db.fail("schema version " + std::to_string(version) + ", which no version of this program writes; refused");
    if (version > static_cast<int>(kSchemaSteps.size()))
        db.fail("the database has schema version " + std::to_string(version) + ", newer than this program's " +
                    std::to_string(kSchemaSteps.size()),
                FailureKind::unsupported);
}

// The database's version once its objects are checked, both read from one snapshot (an
// indexer beside this one may be making the tables just now).
int checkedVersion(Database& db) {
    db.exec("BEGIN");
    try {
        const int version = db.userVersion();
        checkVersion(db, version);
        checkObjects(db, version);
        db.exec("COMMIT");
        return version;
    } catch (const DatabaseError&) {
        try {
            db.exec("ROLLBACK");
        } catch (const DatabaseError&) {
            // The first error is the one to report.
        }
        throw;
    }
}

}  // namespace

bool schemaListMatchesTheSteps() {
    const auto listed = objectsListedAtBuild();
    return !listed || *listed == objectsByRunningTheSteps();
}

void prepareSchema(Database& db, int targetVersion) {
    if (targetVersion < 0 || targetVersion > static_cast<int>(kSchemaSteps.size()))
        throw DatabaseError(failure(FailureKind::unsupported, "no schema version " + std::to_string(targetVersion) + " in this program"));
    if (db.readOnly()) {
        const int version = checkedVersion(db);
        if (version != targetVersion)
            db.fail("schema version " + std::to_string(version) + " cannot be brought to " +
                        std::to_string(targetVersion) + " while it is only read (index once to update it)",
                    FailureKind::unsupported);
        return;
    }
    // Checked first: a database that is not ours is refused as it is, not switched to WAL.
    int version = checkedVersion(db);
    if (!db.switchToWal()) db.fail("the database cannot run in WAL mode", FailureKind::unsupported);
    // In WAL mode a commit stays consistent without a sync per transaction.
    db.exec("PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON");
    while (version < targetVersion) {
        Database::Transaction transaction(db);
        // Another process may have taken the step while this one waited for the lock.
        version = db.userVersion();
        checkVersion(db, version);
        if (version >= targetVersion) break;
        db.exec(kSchemaSteps[static_cast<std::size_t>(version)]);
        db.setUserVersion(++version);
        transaction.commit();
    }
}

}  // namespace quillmar::library
