// Writes a generated collection of D64 images for the collection benchmark:
//   make_collection FOLDER IMAGES [FILES_PER_IMAGE]
// Images go 500 to a subfolder; files are 1 to 32 blocks with names from a small word
// list, and every third image repeats some contents of the one before under other names,
// as copied demos do.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "library/collection_builder.h"

int main(int argc, char** argv) {
    using namespace quillmar::library::testing;
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_collection FOLDER IMAGES [FILES_PER_IMAGE]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const int images = std::atoi(argv[2]);
    const int filesPerImage = argc > 3 ? std::atoi(argv[3]) : 20;
    static const char* const kWords[] = {"DEMO", "PART", "INTRO", "EDGE", "CREST", "MUSIC", "NOTE", "LOADER",
                                         "BOOT", "END", "GAME", "CRACK", "TRAINER", "PIC", "FLI", "DOCS"};
    std::mt19937 random(64);
    for (int i = 0; i < images; ++i) {
        std::vector<DiskFile> files;
        for (int f = 0; f < filesPerImage; ++f) {
            DiskFile file;
            file.name = std::string(kWords[random() % 16]) + " " + std::to_string(random() % 1000);
            // A third of the images share their first files' contents with the image before.
            const bool copied = i % 3 == 2 && f < filesPerImage / 2;
            const std::uint64_t variant = static_cast<std::uint64_t>(copied ? i - 1 : i) * 1000 + static_cast<unsigned>(f);
            file.data = fileBytes(200 + (variant * 2654435761u) % 8000, variant);
            files.push_back(std::move(file));
        }
        const std::filesystem::path dir = folder / ("g" + std::to_string(i / 500));
        std::filesystem::create_directories(dir);
        const auto bytes = buildD64("DISK " + std::to_string(i), "ID 2A", files);
        std::ofstream out(dir / ("disk" + std::to_string(i) + ".d64"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::perror("make_collection");
            return 1;
        }
    }
    return 0;
}
