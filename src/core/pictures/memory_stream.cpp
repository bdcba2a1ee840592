/*
 * Holds the content in one vector with a single position that reads and writes both advance. File
 * access moves the content as a whole and reports failure as StreamError.
 */
#include "core/pictures/memory_stream.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace quillmar::pictures {

MemoryStream MemoryStream::fromFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    // On some platforms a directory opens like a file, so it is tested for separately; the
    // error_code form keeps that test from throwing its own exception.
    if (!in || std::filesystem::is_directory(path, ec))
        throw StreamError("Datei " + path.string() + " kann nicht geöffnet werden");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw StreamError("Datei " + path.string() + " kann nicht gelesen werden");
    return MemoryStream(std::move(bytes));
}

void MemoryStream::saveToFile(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw StreamError("Datei " + path.string() + " kann nicht erstellt werden");
    out.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
    if (!out) throw StreamError("Datei " + path.string() + " kann nicht geschrieben werden");
}

void MemoryStream::setSize(std::size_t size) {
    bytes_.resize(size);
    pos_ = std::min(pos_, size);
}

std::size_t MemoryStream::read(std::span<std::uint8_t> out) noexcept {
    // A seek may have left the position past the end, where the unsigned subtraction below would
    // wrap to a huge count.
    if (pos_ >= bytes_.size()) return 0;
    const std::size_t count = std::min(out.size(), bytes_.size() - pos_);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), count, out.begin());
    pos_ += count;
    return count;
}

void MemoryStream::write(std::span<const std::uint8_t> data) {
    // Writing 3 bytes at position 10 of a 4-byte stream makes it 13 long, with bytes 4 to 9 zero.
    if (pos_ + data.size() > bytes_.size()) bytes_.resize(pos_ + data.size());
    std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(pos_));
    pos_ += data.size();
}

}  // namespace quillmar::pictures
