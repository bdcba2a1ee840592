#include "core/library/name_table.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace quillmar::library {
namespace {

constexpr char kMagic[] = {'Q', 'M', 'N', 'T'};
constexpr std::uint8_t kFormat = 1;
// About 10 KB of records and of images per chunk: a search reads few bytes beyond its hits,
// and few chunks.
constexpr std::uint64_t kRecordsPerChunk = 256;
constexpr std::uint64_t kImagesPerChunk = 256;
constexpr std::uint64_t kMaxPerChunk = 1 << 20;

void putVarint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out += static_cast<char>(v | 0x80);
        v >>= 7;
    }
    out += static_cast<char>(v);
}

void putSigned(std::string& out, std::int64_t v) {
    putVarint(out, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

void putText(std::string& out, std::string_view text) {
    putVarint(out, text.size());
    out += text;
}

// Reads what the put functions wrote; any read past the end makes ok false for good.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool ok() const noexcept { return ok_; }
    bool atEnd() const noexcept { return pos_ == bytes_.size(); }
    std::size_t position() const noexcept { return pos_; }

    std::uint64_t varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (pos_ >= bytes_.size()) break;
            const auto b = static_cast<std::uint8_t>(bytes_[pos_++]);
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        ok_ = false;
        return 0;
    }
    std::int64_t signedVarint() {
        const std::uint64_t v = varint();
        return static_cast<std::int64_t>((v >> 1) ^ (~(v & 1) + 1));
    }
    std::uint8_t byte() {
        if (pos_ >= bytes_.size()) {
            ok_ = false;
            return 0;
        }
        return static_cast<std::uint8_t>(bytes_[pos_++]);
    }
    std::string_view bytes(std::uint64_t count) {
        if (count > bytes_.size() - pos_) {
            ok_ = false;
            pos_ = bytes_.size();
            return {};
        }
        const std::string_view out = bytes_.substr(pos_, count);
        pos_ += count;
        return out;
    }
    std::string_view text() { return bytes(varint()); }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF. With shunned, also
// none of the code points the database reads as U+FFFD.
bool isStrictUtf8(std::string_view s, bool shunReplacements) noexcept {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<std::uint8_t>(s[i]);
        if (b == 0) return false;
        if (b < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        std::uint32_t cp = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<std::uint8_t>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) return false;
            cp = cp << 6 | (c & 0x3F);
        }
        static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (shunReplacements && cp >= 0xFFFD && cp <= 0xFFFF) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// One character on, as the database steps over one: a lead byte and what continues it.
std::size_t nextCharacter(std::string_view s, std::size_t i) noexcept {
    if (static_cast<std::uint8_t>(s[i++]) >= 0xC0)
        while (i < s.size() && (static_cast<std::uint8_t>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

}  // namespace

NameTableSource::Text NameTableSource::add(std::string_view text) {
    const Text t{bytes.size(), text.size()};
    bytes += text;
    return t;
}

bool buildNameTable(NameTableSource& source, const std::function<void(std::int64_t, std::string)>& put) {
    const auto text = [&](NameTableSource::Text t) { return source.text(t); };
    for (const auto& f : source.files)
        if (!isStrictUtf8(text(f.search), false)) return false;
    for (const auto& i : source.images)
        if (i.hasDiskSearch && !isStrictUtf8(text(i.diskSearch), false)) return false;

    // Images in path order, files in path and slot order: a file's place is its number.
    std::sort(source.images.begin(), source.images.end(),
              [&](const auto& a, const auto& b) { return text(a.path) < text(b.path); });
    std::unordered_map<std::int64_t, std::uint32_t> imageIndex;
    imageIndex.reserve(source.images.size());
    for (std::size_t i = 0; i < source.images.size(); ++i)
        imageIndex.emplace(source.images[i].id, static_cast<std::uint32_t>(i));
    struct Placed {
        std::uint32_t image;
        const NameTableSource::File* file;
    };
    std::vector<Placed> files;
    files.reserve(source.files.size());
    for (const auto& f : source.files) {
        const auto it = imageIndex.find(f.imageId);
        if (it != imageIndex.end()) files.push_back({it->second, &f});  // a file without its image is never found
    }
    std::sort(files.begin(), files.end(), [](const Placed& a, const Placed& b) {
        if (a.image != b.image) return a.image < b.image;
        if (a.file->slot != b.file->slot) return a.file->slot < b.file->slot;
        return a.file->id < b.file->id;
    });
    if (files.size() > std::numeric_limits<std::uint32_t>::max() ||
        source.images.size() > std::numeric_limits<std::uint32_t>::max())
        return false;

    // The distinct names, in byte order.
    std::unordered_map<std::string_view, std::uint32_t> nameId;
    nameId.reserve(files.size() / 4 + source.images.size());
    std::vector<std::string_view> names;
    const auto idOf = [&](std::string_view name) {
        const auto [it, added] = nameId.emplace(name, static_cast<std::uint32_t>(names.size()));
        if (added) names.push_back(name);
        return it->second;
    };
    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> diskName(source.images.size(), kNone);
    for (std::size_t i = 0; i < source.images.size(); ++i)
        if (source.images[i].hasDiskSearch) diskName[i] = idOf(text(source.images[i].diskSearch));
    std::vector<std::uint32_t> fileName(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) fileName[i] = idOf(text(files[i].file->search));
    std::vector<std::uint32_t> order(names.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return names[a] < names[b]; });
    std::vector<std::uint32_t> rank(names.size());
    for (std::uint32_t r = 0; r < order.size(); ++r) rank[order[r]] = r;

    // Each name's run: the files it names and the files of the disks it names.
    std::vector<std::uint64_t> runStart(names.size() + 1, 0);
    const auto eachEntry = [&](auto&& visit) {
        for (std::uint32_t n = 0; n < files.size(); ++n) {
            const std::uint32_t own = rank[fileName[n]];
            visit(own, n);
            const std::uint32_t disk = diskName[files[n].image];
            if (disk != kNone && rank[disk] != own) visit(rank[disk], n);
        }
    };
    eachEntry([&](std::uint32_t name, std::uint32_t) { ++runStart[name + 1]; });
    for (std::size_t i = 1; i < runStart.size(); ++i) runStart[i] += runStart[i - 1];
    std::vector<std::uint32_t> runs(runStart.back());
    {
        std::vector<std::uint64_t> fill(runStart.begin(), runStart.end() - 1);
        eachEntry([&](std::uint32_t name, std::uint32_t n) { runs[fill[name]++] = n; });
    }

    std::string head(kMagic, sizeof kMagic);
    head += static_cast<char>(kFormat);
    putVarint(head, files.size());
    putVarint(head, source.images.size());
    putVarint(head, kRecordsPerChunk);
    putVarint(head, kImagesPerChunk);
    putVarint(head, names.size());
    std::size_t heapSize = 0;
    for (const std::string_view name : names) heapSize += name.size() + 1;
    if (heapSize > std::numeric_limits<std::uint32_t>::max()) return false;
    putVarint(head, heapSize);
    for (const std::uint32_t id : order) {
        head += names[id];
        head += '\0';
    }
    for (std::size_t r = 0; r < names.size(); ++r) putVarint(head, runStart[r + 1] - runStart[r]);
    put(kHeadChunk, std::move(head));

    std::string chunk;
    std::int64_t chunkId = 1;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::uint32_t n = runs[i];
        const NameTableSource::File& f = *files[n].file;
        putVarint(chunk, n);
        putVarint(chunk, files[n].image);
        putSigned(chunk, f.slot);
        chunk += static_cast<char>(f.type);
        chunk += static_cast<char>(f.geosType);
        putSigned(chunk, f.blocks);
        putVarint(chunk, f.loadAddress ? *f.loadAddress + 1u : 0u);
        putText(chunk, text(f.rawName));
        putText(chunk, text(f.caption));
        if ((i + 1) % kRecordsPerChunk == 0 || i + 1 == runs.size()) {
            put(chunkId++, std::move(chunk));
            chunk.clear();
        }
    }
    for (std::size_t i = 0; i < source.images.size(); ++i) {
        putText(chunk, text(source.images[i].path));
        putText(chunk, text(source.images[i].diskName));
        if ((i + 1) % kImagesPerChunk == 0 || i + 1 == source.images.size()) {
            put(kImageChunkBase + static_cast<std::int64_t>(i / kImagesPerChunk), std::move(chunk));
            chunk.clear();
        }
    }
    return true;
}

bool NameTableHead::isCurrentFormat(std::string_view bytes) noexcept {
    return bytes.size() > sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0 &&
           static_cast<std::uint8_t>(bytes[sizeof kMagic]) == kFormat;
}

std::optional<NameTableHead> NameTableHead::parse(std::string bytes) {
    if (!isCurrentFormat(bytes)) return std::nullopt;
    NameTableHead head;
    head.bytes_ = std::move(bytes);
    Reader r(std::string_view(head.bytes_).substr(sizeof kMagic + 1));
    head.files_ = r.varint();
    head.images_ = r.varint();
    head.recordsPerChunk_ = r.varint();
    head.imagesPerChunk_ = r.varint();
    const std::uint64_t names = r.varint();
    const std::string_view heap = r.bytes(r.varint());
    constexpr std::uint64_t kMaxCount = std::numeric_limits<std::uint32_t>::max();
    if (!r.ok() || head.files_ > kMaxCount || head.images_ > kMaxCount || head.recordsPerChunk_ == 0 ||
        head.recordsPerChunk_ > kMaxPerChunk || head.imagesPerChunk_ == 0 || head.imagesPerChunk_ > kMaxPerChunk ||
        names > heap.size() || (heap.empty() ? names != 0 : heap.back() != '\0'))
        return std::nullopt;
    head.heapOffset_ = static_cast<std::size_t>(heap.data() - head.bytes_.data());
    head.heapSize_ = heap.size();
    head.nameStart_.reserve(names + 1);
    head.nameStart_.push_back(0);
    for (std::size_t at = 0; at < heap.size();) {
        const auto* end = static_cast<const char*>(std::memchr(heap.data() + at, '\0', heap.size() - at));
        at = static_cast<std::size_t>(end - heap.data()) + 1;
        head.nameStart_.push_back(static_cast<std::uint32_t>(at));
    }
    if (head.nameStart_.size() != names + 1) return std::nullopt;
    head.runStart_.reserve(names + 1);
    head.runStart_.push_back(0);
    for (std::uint64_t i = 0; i < names; ++i) {
        const std::uint64_t length = r.varint();
        // Each file stands in at most two runs: its own name's and its disk's.
        if (!r.ok() || length > 2 * head.files_ - head.runStart_.back()) return std::nullopt;
        head.runStart_.push_back(head.runStart_.back() + length);
    }
    if (!r.ok() || !r.atEnd()) return std::nullopt;
    return head;
}

std::size_t NameTableHead::nameAt(std::size_t offset) const noexcept {
    const auto it = std::upper_bound(nameStart_.begin(), nameStart_.end(), offset);
    return static_cast<std::size_t>(it - nameStart_.begin()) - 1;
}

bool decodeRecords(std::string_view chunk, std::uint64_t count, const NameTableHead& head,
                   std::vector<NameTableFile>& out) {
    Reader r(chunk);
    for (std::uint64_t i = 0; i < count; ++i) {
        NameTableFile f;
        const std::uint64_t number = r.varint(), image = r.varint();
        f.slot = r.signedVarint();
        f.type = r.byte();
        f.geosType = r.byte();
        f.blocks = r.signedVarint();
        const std::uint64_t load = r.varint();
        f.rawName = r.text();
        f.caption = r.text();
        if (!r.ok() || number >= head.files() || image >= head.images() || load > 0x10000) return false;
        f.number = static_cast<std::uint32_t>(number);
        f.image = static_cast<std::uint32_t>(image);
        if (load) f.loadAddress = static_cast<std::uint16_t>(load - 1);
        out.push_back(f);
    }
    return true;
}

bool decodeImages(std::string_view chunk, std::vector<NameTableImage>& out) {
    Reader r(chunk);
    while (!r.atEnd()) {
        NameTableImage image;
        image.path = r.text();
        image.diskName = r.text();
        if (!r.ok()) return false;
        out.push_back(image);
    }
    return true;
}

NamePattern::NamePattern(std::string glob, Exact exact) : glob_(std::move(glob)), exact_(std::move(exact)) {
    // The database reads a pattern as a C string.
    if (const std::size_t nul = glob_.find('\0'); nul != std::string::npos) glob_.resize(nul);
    if (!isStrictUtf8(glob_, true)) {
        // Bytes it would read as other characters: every name is its to decide.
        own_ = false;
        return;
    }
    std::string literal;
    const auto endLiteral = [&] {
        if (literal.empty()) return;
        literals_.push_back(literal);
        tokens_.push_back({Token::Literal, std::move(literal)});
        literal.clear();
    };
    for (std::size_t i = 0; i < glob_.size(); ++i) {
        const char c = glob_[i];
        if (c == '*' || c == '?') {
            endLiteral();
            if (c == '*' && !tokens_.empty() && tokens_.back().kind == Token::Any) continue;
            tokens_.push_back({c == '*' ? Token::Any : Token::One, {}});
        } else if (c == '[') {
            // A class: '^' may open it, a ']' right after is one of its members.
            endLiteral();
            own_ = false;
            std::size_t j = i + 1;
            if (j < glob_.size() && glob_[j] == '^') ++j;
            if (j < glob_.size() && glob_[j] == ']') ++j;
            const std::size_t close = glob_.find(']', j);
            if (close == std::string::npos) return;  // never closed: nothing after it is known
            tokens_.push_back({Token::One, {}});
            i = close;
        } else {
            literal += c;
        }
    }
    endLiteral();
}

bool NamePattern::holdsLiterals(std::string_view name) const {
    return std::all_of(literals_.begin(), literals_.end(),
                       [&](const std::string& l) { return name.find(l) != std::string_view::npos; });
}

bool NamePattern::matchesTokens(std::string_view name) const {
    // Backtracking to the last '*' only: enough for '*', '?' and literals.
    std::size_t t = 0, s = 0, starToken = std::string::npos, starAt = 0;
    for (;;) {
        if (t < tokens_.size()) {
            const Token& token = tokens_[t];
            if (token.kind == Token::Any) {
                starToken = t++;
                starAt = s;
                continue;
            }
            if (token.kind == Token::One) {
                if (s < name.size()) {
                    s = nextCharacter(name, s);
                    ++t;
                    continue;
                }
            } else if (name.substr(s).starts_with(token.literal)) {
                s += token.literal.size();
                ++t;
                continue;
            }
        } else if (s == name.size()) {
            return true;
        }
        if (starToken == std::string::npos || starAt >= name.size()) return false;
        starAt = nextCharacter(name, starAt);
        s = starAt;
        t = starToken + 1;
    }
}

bool NamePattern::matches(std::string_view name) const {
    if (!holdsLiterals(name)) return false;
    return own_ ? matchesTokens(name) : exact_(glob_, name);
}

std::vector<std::size_t> NamePattern::matchingNames(const NameTableHead& head) const {
    std::vector<std::size_t> found;
    if (literals_.empty()) {
        for (std::size_t i = 0; i < head.names(); ++i)
            if (matches(head.name(i))) found.push_back(i);
        return found;
    }
    // Only names that hold the longest literal part can match: find those in the bytes of
    // all names at once.
    const std::string& key = *std::max_element(literals_.begin(), literals_.end(),
                                               [](const auto& a, const auto& b) { return a.size() < b.size(); });
    const std::string_view heap = head.heap();
    for (std::size_t at = 0; (at = heap.find(key, at)) != std::string_view::npos;) {
        const std::size_t i = head.nameAt(at);
        if (matches(head.name(i))) found.push_back(i);
        at = head.nameEnd(i);
    }
    return found;
}

}  // namespace quillmar::library
