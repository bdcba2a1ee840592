// Running quillmar-tool as a user does, for the tests of its subcommands, and a small
// sample image to run it on.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cbm/image_builder.h"
#include "cbm/peer_tools.h"

namespace quillmar::tool::testing {

using namespace cbm::testing;
namespace fs = std::filesystem;

struct Result {
    int status;
    std::string out, err;
};

// Runs quillmar-tool with stdout and stderr in files of dir. shellPrefix runs first in the
// same shell (limits, traps); every run is bounded by a timeout, so a hang fails the test.
inline Result tool(const std::vector<std::string>& args, const fs::path& dir, const std::string& shellPrefix = "") {
    std::string command = shellPrefix + " timeout 20 " + shellQuote(std::string(QUILLMAR_BUILD_BIN_DIR) + "/quillmar-tool");
    for (const auto& a : args) command += " " + shellQuote(a);
    command += " >" + shellQuote((dir / "stdout").string()) + " 2>" + shellQuote((dir / "stderr").string());
    const int raw = std::system(command.c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const auto out = readFile(dir / "stdout");
    const auto err = readFile(dir / "stderr");
    return {status, std::string(out.begin(), out.end()), std::string(err.begin(), err.end())};
}

// Three files, one with a hostile name and one whose name needs escapes.
inline fs::path sampleImage(const fs::path& dir) {
    ImageBuilder b(kD64Size);
    std::uint8_t* h = b.sector(18, 0);
    h[0] = 18, h[1] = 1;
    h[4] = 20, h[5] = 0xFF, h[6] = 0xFF, h[7] = 0x0F;  // track 1: 20 free
    std::memset(h + 144, 0xA0, 27);
    std::memcpy(h + 144, "TOOL", 4);
    std::memcpy(h + 162, "T1\xA0" "2A", 5);
    b.link(18, 1, 0, 255);
    b.chain({{1, 0}}, {0x01, 0x08, 'H', 'I'});
    b.chain({{1, 1}}, {'A', 'B', 'C'});
    b.chain({{1, 2}}, {'Z'});
    b.slot(18, 1, 0, {0x82, 1, 0, "HELLO", 0, 0, 0, 0, 1});
    b.slot(18, 1, 2, {0xC1, 1, 1, "../\xC1\\B", 0, 0, 0, 0, 1});
    b.slot(18, 1, 3, {0x82, 1, 2, "HELLO", 0, 0, 0, 0, 12});
    const fs::path path = dir / "tool.d64";
    writeFile(path, b.bytes());
    return path;
}

}  // namespace quillmar::tool::testing
