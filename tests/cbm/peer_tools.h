// Helpers for tests that let independent disk writers (cc1541, cbmconvert) make images.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quillmar::cbm::testing {

inline bool haveProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Quotes one argument for the shell.
inline std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline int run(const std::vector<std::string>& argv, const std::string& redirect = ">/dev/null 2>&1") {
    std::string cmd;
    for (const auto& a : argv) cmd += shellQuote(a) + " ";
    const int status = std::system((cmd + redirect).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::vector<std::uint8_t> readFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct ToolResult {
    int status;
    std::string out, err;
};

// quillmar-tool with args, its output caught in files in dir.
inline ToolResult runTool(const std::vector<std::string>& args, const std::filesystem::path& dir) {
    std::vector<std::string> argv = {std::string(QUILLMAR_BUILD_BIN_DIR) + "/quillmar-tool"};
    argv.insert(argv.end(), args.begin(), args.end());
    const int status = run(argv, ">" + shellQuote((dir / "stdout").string()) + " 2>" + shellQuote((dir / "stderr").string()));
    const auto out = readFile(dir / "stdout");
    const auto err = readFile(dir / "stderr");
    return {status, std::string(out.begin(), out.end()), std::string(err.begin(), err.end())};
}

// The folders freshDir made, removed when the test program ends.
struct FreshDirs {
    std::vector<std::filesystem::path> made;
    ~FreshDirs() {
        std::error_code ec;
        for (const auto& dir : made) std::filesystem::remove_all(dir, ec);
    }
};

// A fresh folder under the test temp dir, of this process alone: test runs of other
// builds may share the temp dir.
inline std::filesystem::path freshDir(const std::string& name) {
    static FreshDirs dirs;
    const auto dir = std::filesystem::path(::testing::TempDir()) /
                     ("quillmar-cbm-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    dirs.made.push_back(dir);
    return dir;
}

}  // namespace quillmar::cbm::testing
