// The thumbnail benchmarks' disk: 144 directory entries, every one a picture file (16
// pictures in Koala, packed Koala, Art Studio, Doodle, packed Doodle and FLI form, and loop
// entries naming them again), built with cc1541.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "thumbnails/thumbnail_test_support.h"

namespace quillmar::bench {

using namespace quillmar::thumbnails::testing_support;
namespace fs = std::filesystem;

inline constexpr int kPictureDiskEntries = 144;

inline const Layout& layoutOf(std::string_view ext) {
    for (const Layout& l : kLayouts)
        if (l.ext == ext) return l;
    std::abort();
}

// Builds the disk with cc1541; an empty path when it is not installed.
inline fs::path buildPictureDisk() {
    if (std::system("command -v cc1541 >/dev/null 2>&1") != 0) return {};
    const fs::path dir = uniqueTempFolder("quillmar-thumbs-bench");
    fs::create_directories(dir);
    std::mt19937 random(1);
    const auto write = [&](const std::string& name, const Bytes& bytes) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    const auto picture = [&](const Layout& l) {
        Bytes body = quadrantBody(l);
        for (std::size_t i = 0; i < 2000; ++i) body[random() % body.size()] = static_cast<std::uint8_t>(random());
        return fileOf(l, body);
    };
    struct Kind {
        const char* ext;
        const char* pattern;  // C64 name, %d the number
        int count;
    };
    const Kind kinds[] = {{".koa", "pic%02d.koa", 4}, {".gg", "gg%02d", 3}, {".art", "pic%02d.art", 3},
                          {".dd", "dd%02d", 3}, {".jj", "jj%02d", 3}};
    std::string command = "cc1541 -n bench";
    std::vector<std::string> names;
    int n = 0;
    for (const Kind& k : kinds)
        for (int i = 0; i < k.count; ++i, ++n) {
            char name[32];
            std::snprintf(name, sizeof name, k.pattern, n);
            const std::string host = "f" + std::to_string(n) + ".prg";
            write(host, picture(layoutOf(k.ext)));
            command += std::string(" -f '") + name + "' -w '" + (dir / host).string() + "'";
            names.push_back(name);
        }
    Bytes fli(17409, 0);  // an FLI picture by its name and size
    fli[1] = 0x3C;
    for (std::size_t i = 2; i < fli.size(); ++i) fli[i] = static_cast<std::uint8_t>(random());
    write("fli.prg", fli);
    command += " -f 'pic.fli' -w '" + (dir / "fli.prg").string() + "'";
    names.push_back("pic.fli");
    // Loop entries: more directory slots naming the same files.
    for (int i = static_cast<int>(names.size()); i < kPictureDiskEntries; ++i) {
        const std::string& target = names[static_cast<std::size_t>(i) % names.size()];
        const std::string ext = target.find('.') != std::string::npos ? target.substr(target.find('.')) : "";
        const std::string stem = target.substr(0, target.find('.'));
        command += " -f '" + stem + "x" + std::to_string(i) + ext + "' -l '" + target + "'";
    }
    const fs::path d64 = dir / "bench.d64";
    command += " '" + d64.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? d64 : fs::path{};
}

}  // namespace quillmar::bench
