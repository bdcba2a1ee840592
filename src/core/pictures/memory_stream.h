// A byte stream held in memory: what the decoders load from and save to.
//
// Reads stop at the end (they answer how many bytes they gave); writes grow the stream.
// `fromFile` reads a whole file; an unreadable file raises StreamError with the platform's
// message ("Datei NAME kann nicht geöffnet werden").
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

namespace quillmar::pictures {

struct StreamError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class MemoryStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    explicit MemoryStream(std::span<const std::uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}

    static MemoryStream fromFile(const std::filesystem::path& path);
    void saveToFile(const std::filesystem::path& path) const;

    std::size_t size() const noexcept { return bytes_.size(); }
    std::size_t position() const noexcept { return pos_; }
    // Positions past the end are allowed; reading there gives nothing, writing extends.
    void seek(std::size_t position) noexcept { pos_ = position; }
    void setSize(std::size_t size);

    // Copies up to out.size() bytes from the position; returns how many were copied.
    std::size_t read(std::span<std::uint8_t> out) noexcept;
    void write(std::span<const std::uint8_t> data);

    std::span<const std::uint8_t> bytes() const noexcept { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace quillmar::pictures
