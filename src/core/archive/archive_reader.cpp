/*
 * Lists and unpacks archives with libarchive. Listing and unpacking are each one forward walk with
 * a visitor of their own, and each builds a new Reader, because a handle that has been walked
 * cannot start again. The Reader switches the calling thread's locale while it lives, so it has to
 * be created, walked and destroyed on one thread. A damaged archive or too many members comes back
 * from the walk itself; what a visitor refuses it stores in a variable of its caller, as stopping
 * early counts as success.
 */
#include "core/archive/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/common/ascii.h"

namespace quillmar::archive {

namespace {

// The folder part goes first, so "x/GAME.d64.gz" gives "GAME.d64". A name without the extension
// comes back whole.
std::string gzipMemberName(std::string_view archiveFileName) {
    std::string_view name = memberFileName(archiveFileName);
    if (endsWithNoCase(name, ".gz")) name.remove_suffix(3);
    return std::string(name);
}

// libarchive converts member names to the current locale's character set and gives none
// for a name it cannot convert; the tool runs in the "C" locale, where every non-ASCII name
// would be lost. Member names are read in UTF-8 instead, on this thread only.
locale_t utf8Locale() {
    // Made once, shared by every Reader and never freed. It is null where the system lacks this
    // locale, and the Reader then leaves the thread's locale alone.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

struct ArchiveFree {
    void operator()(struct archive* a) const noexcept { archive_read_free(a); }
};

// An open file handed to libarchive a piece at a time, with the seeking the zip reader
// needs to find the central directory at the end.
class FilePieces {
public:
    FilePieces(int fd, std::uint64_t size) : fd_(fd), size_(static_cast<la_int64_t>(size)) {}

    // libarchive keeps this object's address, so it must neither move nor go before the handle. No
    // close callback is set: the descriptor stays the caller's to close.
    void attach(struct archive* a) {
        archive_read_set_callback_data(a, this);
        archive_read_set_read_callback(a, read);
        archive_read_set_seek_callback(a, seek);
        archive_read_set_skip_callback(a, skip);
    }

private:
    static la_ssize_t read(struct archive* a, void* data, const void** out) {
        auto* self = static_cast<FilePieces*>(data);
        *out = self->buffer_.data();
        // A file of 100000 bytes is handed over as 65536, then 34464, then 0, which libarchive
        // takes as the end.
        const std::size_t wanted = static_cast<std::size_t>(
            std::min<la_int64_t>(static_cast<la_int64_t>(self->buffer_.size()), self->size_ - self->position_));
        if (wanted == 0) return 0;
        for (;;) {
            // Reading at position_ leaves the descriptor's own offset untouched, so seek and skip
            // need only change a number.
            const ssize_t n = ::pread(self->fd_, self->buffer_.data(), wanted, self->position_);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                archive_set_error(a, errno, "%s", std::strerror(errno));
                return -1;
            }
            self->position_ += n;
            return n;
        }
    }
    static la_int64_t seek(struct archive*, void* data, la_int64_t offset, int whence) {
        auto* self = static_cast<FilePieces*>(data);
        const la_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? self->position_ : self->size_;
        // Offsets from the end are negative: -100 in a file of 1000 bytes gives 900. Clamping
        // keeps position_ within 0 and size_, which read relies on when it subtracts.
        self->position_ = std::clamp<la_int64_t>(base + offset, 0, self->size_);
        return self->position_;
    }
    static la_int64_t skip(struct archive*, void* data, la_int64_t request) {
        auto* self = static_cast<FilePieces*>(data);
        // May be less than was asked for; the return value tells libarchive how far it really
        // moved.
        const la_int64_t skipped = std::clamp<la_int64_t>(request, 0, self->size_ - self->position_);
        self->position_ += skipped;
        return skipped;
    }

    int fd_;
    la_int64_t size_;
    la_int64_t position_ = 0;
    std::array<std::uint8_t, 64 * 1024> buffer_;
};

// One pass over an archive.
class Reader {
public:
    Reader(const ArchiveSource& source, ArchiveFormat format) : format_(format), handle_(archive_read_new()) {
        // Set before the archive is opened and kept through the walk, since names are converted as
        // entries are read. uselocale returns the previous locale for the destructor to put back.
        if (utf8Locale() != nullptr) previousLocale_ = uselocale(utf8Locale());
        if (!handle_) return;
        if (format == ArchiveFormat::zip) {
            // The seekable reader trusts the central directory, as unzip does.
            archive_read_support_format_zip_seekable(handle_.get());
            // Names without the UTF-8 flag are in the DOS code page, as the format says
            // (a tool that wrote UTF-8 without the flag gets its names shown as such).
            archive_read_set_options(handle_.get(), "zip:hdrcharset=CP437");
        } else {
            archive_read_support_filter_gzip(handle_.get());
            // The raw format presents the whole decompressed stream as a single entry.
            archive_read_support_format_raw(handle_.get());
        }
        if (source.fd >= 0) {
            pieces_ = std::make_unique<FilePieces>(source.fd, source.fileSize);
            pieces_->attach(handle_.get());
            opened_ = archive_read_open1(handle_.get()) == ARCHIVE_OK;
        } else {
            // The bytes are not copied, so the source's memory must outlive the Reader. A failed
            // open is only noted here; walk reports it.
            opened_ = archive_read_open_memory(handle_.get(), source.bytes.data(), source.bytes.size()) == ARCHIVE_OK;
        }
    }
    ~Reader() {
        // Freed by hand so that the handle is closed before the thread gets its old locale back.
        handle_.reset();
        if (previousLocale_ != nullptr) uselocale(previousLocale_);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    struct archive* handle() const noexcept { return handle_.get(); }

    // Calls visit(entry, name) for each file member until it returns false; the failure
    // when the archive is damaged.
    template <typename Visit>
    std::optional<Failure> walk(std::string_view archiveFileName, Visit visit) {
        if (!handle_ || !opened_) return damaged();
        std::size_t count = 0;
        for (;;) {
            struct archive_entry* entry = nullptr;
            const int status = archive_read_next_header(handle_.get(), &entry);
            if (status == ARCHIVE_EOF) return std::nullopt;
            // libarchive's codes fall as they get worse, so a mere warning passes and its entry is
            // still used.
            if (status < ARCHIVE_WARN) return damaged();
            // Counted before folders are left out, so they use up the limit too. Member 10000 is
            // still accepted; the next one ends the walk.
            if (++count > kMaxArchiveMembers)
                return failure(FailureKind::malformed,
                               "more than " + std::to_string(kMaxArchiveMembers) + " members; refused");
            std::string name;
            if (format_ == ArchiveFormat::gzip) {
                // Without the gzip filter the raw reader would take any bytes as they are.
                if (!gzipFiltered()) return failure(FailureKind::malformed, "damaged archive (not gzip-compressed)");
                name = gzipMemberName(archiveFileName);
            } else {
                // Folders, links and other special entries never reach the visitor.
                if (archive_entry_filetype(entry) != AE_IFREG) continue;
                const char* path = archive_entry_pathname(entry);
                if (path == nullptr) path = archive_entry_pathname_utf8(entry);
                // A name that cannot be read at all lists as empty, hence unsafe.
                if (path != nullptr) name = path;
            }
            if (!visit(entry, name)) return std::nullopt;
        }
    }

    // Takes libarchive's latest error text, so call it right after the step that failed. Without a
    // handle or a text it says "unreadable".
    Failure damaged() const {
        const char* text = handle_ ? archive_error_string(handle_.get()) : nullptr;
        return failure(FailureKind::malformed, std::string("damaged archive (") + (text ? text : "unreadable") + ")");
    }

private:
    bool gzipFiltered() const {
        // The chain also holds libarchive's own pass-through filter, so the whole of it is
        // searched rather than one position.
        for (int i = 0; i < archive_filter_count(handle_.get()); ++i)
            if (archive_filter_code(handle_.get(), i) == ARCHIVE_FILTER_GZIP) return true;
        return false;
    }

    ArchiveFormat format_;
    std::unique_ptr<FilePieces> pieces_;  // outlives the handle, which reads through it
    std::unique_ptr<struct archive, ArchiveFree> handle_;
    locale_t previousLocale_ = nullptr;
    bool opened_ = false;
};

}  // namespace

std::optional<ArchiveFormat> archiveFormatOfName(std::string_view fileName) noexcept {
    if (endsWithNoCase(fileName, ".zip")) return ArchiveFormat::zip;
    // Only the last extension counts: "a.tar.gz" is gzip, its one member being "a.tar".
    if (endsWithNoCase(fileName, ".gz")) return ArchiveFormat::gzip;
    return std::nullopt;
}

bool hasDiskImageExtension(std::string_view fileName) noexcept {
    for (const std::string_view extension : {".d64", ".d71", ".d81", ".g64", ".g71"})
        if (endsWithNoCase(fileName, extension)) return true;
    return false;
}

std::string_view memberFileName(std::string_view name) noexcept {
    // A name that ends in a separator gives an empty result.
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

bool isUnsafeMemberName(std::string_view name) noexcept {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return true;
    // Any first character counts, not just a drive letter: "1:x.d64" is unsafe too.
    if (name.size() >= 2 && name[1] == ':') return true;
    for (;;) {
        const std::size_t slash = name.find_first_of("/\\");
        // Whole parts are compared: "a/../b" is caught at its second part, while "a/..b" passes.
        // Without a further separator, substr takes all that is left.
        if (name.substr(0, slash) == "..") return true;
        if (slash == std::string_view::npos) return false;
        name.remove_prefix(slash + 1);
    }
}

std::vector<std::string> ArchiveContents::diskImages() const {
    std::vector<std::string> names;
    for (const ArchiveMember& m : members)
        if (m.diskImage && !m.unsafeName) names.push_back(m.name);
    return names;
}

Result<ArchiveContents> listArchive(const ArchiveSource& archive, ArchiveFormat format,
                                    std::string_view archiveFileName) {
    ArchiveContents contents;
    Reader reader(archive, format);
    const std::optional<Failure> failed = reader.walk(archiveFileName, [&](struct archive_entry*, const std::string& name) {
        // Unsafe names stay in the list, marked, so that a caller can say what was skipped;
        // diskImages() leaves them out.
        contents.members.push_back({name, hasDiskImageExtension(name), isUnsafeMemberName(name)});
        return true;
    });
    if (failed) return *failed;
    return contents;
}

Result<std::vector<std::uint8_t>> unpackMember(const ArchiveSource& archive, ArchiveFormat format,
                                               std::string_view archiveFileName, std::string_view memberName,
                                               std::size_t maxBytes) {
    const Failure tooLarge =
        failure(FailureKind::tooLarge, "unpacks to more than " + std::to_string(maxBytes) + " bytes; refused");
    // Refused before the archive is opened, even if it has a member of that name.
    if (isUnsafeMemberName(memberName))
        return failure(FailureKind::malformed, "member name leads outside the archive; refused");
    Reader reader(archive, format);
    bool found = false;
    std::vector<std::uint8_t> bytes;
    std::optional<Failure> refused;
    const std::optional<Failure> failed = reader.walk(archiveFileName, [&](struct archive_entry* entry, const std::string& name) {
        // The match is exact, case included. Of several members with the same name the first is
        // taken, as the walk ends with it.
        if (name != memberName) return true;
        found = true;
        if (archive_entry_is_encrypted(entry)) {
            refused = failure(FailureKind::unsupported, "encrypted; not supported");
            return false;
        }
        // Saves inflating a member that admits to being too large. A gzip stream's entry has no
        // size set, so there the loop below is the only limit.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > static_cast<la_int64_t>(maxBytes)) {
            refused = tooLarge;
            return false;
        }
        // Whatever the header said, stop at the cap.
        std::array<std::uint8_t, 64 * 1024> chunk;
        for (;;) {
            const la_ssize_t n = archive_read_data(reader.handle(), chunk.data(), chunk.size());
            if (n == 0) break;
            if (n < 0) {
                refused = reader.damaged();
                break;
            }
            // Checked before the piece is added, so bytes never grows past the cap. With a cap of
            // 100000, the first 65536 fit and a second full piece would make 131072, which is
            // refused; exactly 100000 is accepted.
            if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
                refused = tooLarge;
                break;
            }
            bytes.insert(bytes.end(), chunk.data(), chunk.data() + n);
        }
        return false;
    });
    if (failed) return *failed;
    // After a refusal in mid-member, bytes may hold its first part, so this has to come before the
    // return of bytes.
    if (refused) return *refused;
    if (!found) return failure(FailureKind::notFound, "no such member");
    return bytes;
}

}  // namespace quillmar::archive
