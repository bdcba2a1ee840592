// Shared by the end-to-end tests: a scratch folder with two disk images and the two-entry
// playlist, the stand-in emulator's log read back, and the checks both front ends must
// pass when they play that list.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/playlist/playlist_file.h"

namespace quillmar::e2e {

namespace fs = std::filesystem;

inline const fs::path kBinDir = QUILLMAR_BUILD_BIN_DIR;
inline const fs::path kStandIn = kBinDir / "quillmar-stand-in-emulator";

struct StandInRun {
    long long pid = 0;
    long long start = -1;
    std::vector<std::string> args;
    std::string cwd;
    long long window = -1;
    std::vector<std::pair<std::string, long long>> keys;
    long long end = -1;
    std::string why;
    long long grandchild = 0;
    bool flooded = false;
};

inline std::string fromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// The stand-ins of a log in the order they started.
inline std::vector<StandInRun> readStandInLog(const fs::path& log) {
    std::map<long long, StandInRun> byPid;
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        long long pid = 0;
        std::string what;
        s >> pid >> what;
        StandInRun& r = byPid[pid];
        r.pid = pid;
        if (what == "start") {
            s >> r.start;
        } else if (what == "arg") {
            std::size_t i = 0;
            std::string text;
            s >> i >> text;
            if (i > 64) continue;
            if (r.args.size() <= i) r.args.resize(i + 1);
            r.args[i] = fromHex(text);
        } else if (what == "cwd") {
            std::string text;
            s >> text;
            r.cwd = fromHex(text);
        } else if (what == "window") {
            s >> r.window;
        } else if (what == "key") {
            std::string name;
            long long at = 0;
            s >> name >> at;
            r.keys.emplace_back(name, at);
        } else if (what == "end") {
            s >> r.end >> r.why;
        } else if (what == "grandchild") {
            s >> r.grandchild;
        } else if (what == "flooded") {
            r.flooded = true;
        }
    }
    std::vector<StandInRun> runs;
    for (auto& [pid, r] : byPid) runs.push_back(r);
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    return runs;
}

// A scratch folder: first/One.d64 and second/two.d64 (empty files; the stand-in never
// reads them), list.ply playing them, and the stand-in's log path.
struct TwoEntryFixture {
    TwoEntryFixture() {
        char pattern[] = "/tmp/quillmar-e2e-XXXXXX";
        root = fs::path(::mkdtemp(pattern));
        fs::create_directories(root / "first");
        fs::create_directories(root / "second");
        std::ofstream(root / "first" / "One.d64").put('\0');
        std::ofstream(root / "second" / "two.d64").put('\0');
        log = root / "stand-in.log";
        playlist = root / "list.ply";
        // The second image is relative: it is taken from the program's data folder, which
        // the tests point at the scratch folder.
        EXPECT_TRUE(playlist::savePlaylistFile(
            playlist, {{(root / "first" / "One.d64").string(), "HELLO", "1", "Escape", "1", "2"},
                       {"second/two.d64", "[GAME]", "2", "NO", "1", "2"}}));
    }
    ~TwoEntryFixture() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    fs::path root;
    fs::path log;
    fs::path playlist;
};

// What playing the two-entry list must have done.
inline void expectTwoEntryRun(const TwoEntryFixture& f, const std::vector<StandInRun>& runs) {
    ASSERT_EQ(runs.size(), 2u);
    const StandInRun& one = runs[0];
    const StandInRun& two = runs[1];

    EXPECT_EQ(one.args, (std::vector<std::string>{kStandIn.string(), (f.root / "first" / "One.d64").string() + ":hello"}));
    EXPECT_EQ(one.cwd, (f.root / "first").string());
    EXPECT_EQ(two.args, (std::vector<std::string>{kStandIn.string(), (f.root / "second" / "two.d64").string() + ":?game?"}));
    EXPECT_EQ(two.cwd, (f.root / "second").string());

    for (const StandInRun* r : {&one, &two}) {
        EXPECT_EQ(r->why, "SIGTERM") << "ended by the runner";
        EXPECT_NEAR(double(r->end - r->start), 2000.0, 600.0) << "played its time";
    }
    EXPECT_NEAR(double(two.start - one.end), 5000.0, 600.0) << "the pause between the entries";

    // Escape about once a second while the first plays: at 1 s, and maybe at 2 s when the
    // key press comes before the play time's end.
    ASSERT_GE(one.keys.size(), 1u);
    EXPECT_LE(one.keys.size(), 2u);
    for (std::size_t i = 0; i < one.keys.size(); ++i) {
        EXPECT_EQ(one.keys[i].first, "Escape");
        EXPECT_NEAR(double(one.keys[i].second - one.start), 1000.0 * double(i + 1), 400.0);
    }
    EXPECT_TRUE(two.keys.empty()) << "key NO presses nothing";
}

}  // namespace quillmar::e2e
