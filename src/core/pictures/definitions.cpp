/*
 * Turns up to two definitions texts into format lookups by extension and a list of load address
 * entries, each stage run on first use. A text passes from reading to parsing in one shared
 * object, which a format table and the detection both hold, so neither parses it again. The tables
 * list their sections first and convert one only when its extension is asked for. The detection
 * walks the parsed file by itself and needs no converted definition. At the end, a folder's owner
 * compares file stamps to decide when a new value is due.
 */
#include "core/pictures/definitions.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <atomic>
#include <mutex>

#include "core/common/ascii.h"
#include "core/common/file_io.h"
#include "core/common/integer_text.h"

namespace quillmar::pictures {
namespace {

// Only so many "FormatN" sections are looked at by detection: a hostile "Num" must not make
// every thumbnail loop for minutes. Real files hold a few dozen.
constexpr int kMaxDetectionEntries = 4096;

// Two hexadecimal digits, nothing else (no sign, no blank).
bool hexByte(std::string_view digits, std::uint8_t& out) {
    // from_chars stops at the first character that is no hex digit, so the end pointer has to be
    // checked too: "4G" parses as 4 but ends one short and is refused.
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), out, 16);
    return r.ec == std::errc{} && r.ptr == digits.data() + digits.size() && digits.size() == 2;
}

std::optional<std::string> readText(const std::filesystem::path& path) {
    const Result<std::vector<std::uint8_t>> read = readRegularFile(path, kDefinitionsFileCap);
    // No file there: the other file's definitions serve. One that cannot be read, or is too
    // large to be one, holds no definitions.
    if (!read) {
        const FailureKind kind = read.failure().kind;
        if (kind == FailureKind::missing || kind == FailureKind::notRegular) return std::nullopt;
        // An empty text still counts as present, so detection stays with an unreadable selection
        // file and finds no entries, where a missing one makes it turn to the decoding file.
        return std::string();
    }
    return std::string(read.value().begin(), read.value().end());
}

// Runs a callable the first time it is asked to, whichever thread asks; the others wait
// for it. (std::call_once makes a system call each time it runs one, even in one thread.)
class Once {
public:
    // If f throws, done_ stays false and the next caller runs it again. The mutex is not
    // recursive, so f must not call the same Once.
    template <class F>
    void operator()(F&& f) {
        if (done_.load(std::memory_order_acquire)) return;
        const std::lock_guard lock(mutex_);
        // A thread that waited for the lock may find the work done meanwhile. The mutex already
        // orders the two threads, so a relaxed load is enough.
        if (done_.load(std::memory_order_relaxed)) return;
        f();
        // Set only after f has returned; the release pairs with the acquire above, so a thread
        // that skips the lock sees everything f wrote.
        done_.store(true, std::memory_order_release);
    }

private:
    std::mutex mutex_;
    std::atomic<bool> done_{false};
};

}  // namespace

// One definitions file: its text, given or read from its path when first asked for, and
// the text parsed, also when first asked for.
class DefinitionsText {
public:
    explicit DefinitionsText(std::optional<std::string_view> text)
        : present_(text.has_value()), text_(text.value_or("")), read_(true) {}
    explicit DefinitionsText(std::filesystem::path path) : path_(std::move(path)) {}

    // Whether the file is there (a file that cannot be read is, without definitions).
    bool present() const {
        read();
        return present_;
    }
    const DefinitionsFile& file() const {
        // Reading has a Once of its own, so calling read() from inside this one does not deadlock.
        parsed_([this] {
            read();
            file_ = DefinitionsFile::fromText(text_);
            // Only the parsed form is needed from here on; present_ is kept apart, so present()
            // still answers after the text is dropped.
            text_ = std::string();
        });
        return file_;
    }

private:
    void read() const {
        readOnce_([this] {
            if (read_) return;
            std::optional<std::string> text = readText(path_);
            present_ = text.has_value();
            text_ = std::move(text).value_or("");
        });
    }

    std::filesystem::path path_;
    mutable bool present_ = false;
    mutable std::string text_;
    bool read_ = false;  // the text was given
    mutable Once readOnce_, parsed_;
    mutable DefinitionsFile file_;
};

struct FormatTable::Table {
    struct Section {
        std::string fileExt;
        Once converted;
        std::optional<FormatDefinition> definition;
        std::string error;  // the conversion error, when there is no definition
    };

    std::shared_ptr<const DefinitionsText> text;
    bool allKeys = false;
    mutable Once listed;
    // Held by pointer because a Once, with its mutex and atomic, cannot be moved when the vector
    // grows.
    mutable std::vector<std::unique_ptr<Section>> sections;

    const std::vector<std::unique_ptr<Section>>& list() const {
        listed([this] {
            const DefinitionsFile& file = text->file();
            // The count is kept in one byte.
            const auto count = static_cast<std::uint8_t>(file.readInteger("Formats", "Num", 0) & 0xFF);
            // A "Num" of 300 gives 300 & 0xFF = 44 sections. The counter is an int because a
            // one-byte one would wrap at 255 and never end the loop.
            for (int n = 1; n <= count; ++n) {
                auto section = std::make_unique<Section>();
                // A section without "FileExt" is still listed, since the index has to give the
                // section number: index 0 is "Format1".
                section->fileExt = file.readString(sectionName(n), "FileExt", "");
                sections.push_back(std::move(section));
            }
        });
        return sections;
    }
    // list() must have run before, as the index is not checked here. The error is stored instead
    // of leaving the callable, which would keep the Once open and repeat the conversion at each
    // lookup.
    const Section& converted(std::size_t index) const {
        Section& s = *sections[index];
        s.converted([&] {
            try {
                s.definition = FormatDefinition::read(text->file(), sectionName(static_cast<int>(index) + 1), allKeys);
            } catch (const ConversionError& e) {
                s.error = e.what();
            }
        });
        return s;
    }
    static std::string sectionName(int n) { return "Format" + std::to_string(n); }
};

FormatTable::FormatTable(std::shared_ptr<const DefinitionsText> text, bool allKeys) {
    auto table = std::make_shared<Table>();
    table->text = std::move(text);
    table->allKeys = allKeys;
    table_ = std::move(table);
}

std::optional<FormatDefinition> FormatTable::find(std::string_view ext) const {
    if (!table_) return std::nullopt;
    const auto& sections = table_->list();
    const FormatDefinition* found = nullptr;
    // The loop goes on after a match so that the last one wins: with the same extension in Format2
    // and Format7, Format7 is returned. Format2 is converted on the way, and its error throws even
    // if Format7 is readable.
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (!equalsNoCase(sections[i]->fileExt, ext)) continue;
        const Table::Section& s = table_->converted(i);
        if (!s.definition) throw ConversionError(s.error);
        found = &*s.definition;
    }
    return found ? std::optional<FormatDefinition>(*found) : std::nullopt;
}

struct Definitions::Detection {
    std::shared_ptr<const DefinitionsText> selection, decoding;
    mutable Once found;
    mutable std::vector<DetectionEntry> entries;
    mutable std::optional<std::string> error;  // the text that is no number

    const Detection& ready() const {
        found([this] {
            // One file serves as a whole; entries of the two are not merged.
            const DefinitionsFile& file = selection->present() ? selection->file() : decoding->file();
            // Unlike the tables' count, this one is not cut to a byte; a negative "Num" gives no
            // entries.
            const int count = std::min(file.readInteger("Formats", "Num", 0), kMaxDetectionEntries);
            for (int n = 1; n <= count; ++n) {
                const std::string section = "Format" + std::to_string(n);
                if (!file.readFlag(section, "LoadAdressYes")) continue;
                try {
                    const LoadAddressBytes load = parseLoadAddress(file.readString(section, "LoadAdress", ""));
                    entries.push_back({file.readInteger(section, "FileLength", 0), load.low, load.high,
                                       file.readString(section, "FileExt", "")});
                } catch (const ConversionError& e) {
                    // Entries found before the bad one stay in the list, so the error has to be
                    // looked at as well as the entries.
                    error = e.what();
                    break;
                }
            }
        });
        return *this;
    }
};

LoadAddressBytes parseLoadAddress(std::string_view text) {
    LoadAddressBytes b{};
    // The length is tested first, which keeps text[0] and both substr calls in range. "$6000"
    // gives high 0x60 and low 0x00.
    if (text.size() < 5 || text[0] != '$' || !hexByte(text.substr(1, 2), b.high) || !hexByte(text.substr(3, 2), b.low))
        throw ConversionError(std::string(text));
    return b;
}

Definitions Definitions::ofFiles(std::shared_ptr<const DefinitionsText> selection,
                                 std::shared_ptr<const DefinitionsText> decoding) {
    Definitions d;
    // The tables take copies of the pointers; the moves into the detection come last because they
    // leave the parameters null.
    d.selection = FormatTable(selection, false);
    d.decoding = FormatTable(decoding, true);
    auto detection = std::make_shared<Detection>();
    detection->selection = std::move(selection);
    detection->decoding = std::move(decoding);
    d.detection_ = std::move(detection);
    return d;
}

Definitions Definitions::fromTexts(std::optional<std::string_view> selectionText,
                                   std::optional<std::string_view> decodingText) {
    return ofFiles(std::make_shared<const DefinitionsText>(selectionText),
                         std::make_shared<const DefinitionsText>(decodingText));
}

Definitions Definitions::load(const std::filesystem::path& folder) {
    return ofFiles(std::make_shared<const DefinitionsText>(folder / kSelectionFileName),
                         std::make_shared<const DefinitionsText>(folder / kDecodingFileName));
}

const std::vector<DetectionEntry>& Definitions::detection() const {
    // A default-made value has no detection, and the returned reference still needs something that
    // outlives the call.
    static const std::vector<DetectionEntry> none;
    return detection_ ? detection_->ready().entries : none;
}

const std::optional<std::string>& Definitions::detectionError() const {
    static const std::optional<std::string> none;
    return detection_ ? detection_->ready().error : none;
}

std::optional<FormatDefinition> Definitions::definitionFor(std::string_view ext) const {
    // Both lookups run before the choice, so an unreadable match in the selection file throws even
    // when the decoding file has a definition.
    std::optional<FormatDefinition> selected = ext.empty() ? std::nullopt : selection.find(ext);
    std::optional<FormatDefinition> decoded = decoding.find(ext);
    return decoded ? decoded : selected;
}

DefinitionsFolder::DefinitionsFolder(std::filesystem::path folder) { setFolder(std::move(folder)); }

void DefinitionsFolder::setFolder(std::filesystem::path folder) {
    folder_ = std::move(folder);
    // Without this, two folders whose files have equal stamps, or no files at all, would go on
    // sharing the old value.
    definitions_.reset();
}

DefinitionsFolder::Stamp DefinitionsFolder::stampOf(const char* name) const {
    Stamp s;
    struct stat st {};
    // One look at the file, without opening it (a FIFO stands for no file).
    if (folder_.empty() || ::stat((folder_ / name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
    s.present = true;
    s.writtenSeconds = st.st_mtim.tv_sec;
    s.writtenNanoseconds = st.st_mtim.tv_nsec;
    s.size = static_cast<std::uintmax_t>(st.st_size);
    return s;
}

std::shared_ptr<const Definitions> DefinitionsFolder::current() {
    // The stamps are taken before the value is made, and its files are read later still. A file
    // changed in between then differs from its stamp at the next call, which makes a new value.
    // Nothing locks here, so calls must not overlap.
    const Stamp selection = stampOf(kSelectionFileName);
    const Stamp decoding = stampOf(kDecodingFileName);
    if (!definitions_ || !(selection == selectionStamp_) || !(decoding == decodingStamp_)) {
        // Callers that hold the previous value keep it alive and unchanged; only the owner's
        // pointer is replaced.
        definitions_ = std::make_shared<const Definitions>(folder_.empty() ? Definitions{} : Definitions::load(folder_));
        selectionStamp_ = selection;
        decodingStamp_ = decoding;
    }
    return definitions_;
}

}  // namespace quillmar::pictures
