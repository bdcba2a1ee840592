// How an operation of the core says it failed: a kind a caller acts on, the file it
// concerns and the detail, in the words of the system or the format ("not a regular file",
// "damaged archive (...)", strerror). Sentences for people are made from it where they are
// shown: the window through its catalogue, quillmar-tool through the same one.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace quillmar {

enum class FailureKind {
    missing,       // nothing stands under the name
    notRegular,    // a FIFO, a device or a folder where a regular file belongs
    tooLarge,      // larger than the reader's cap for its format
    unreadable,    // cannot be opened or read
    unwritable,    // cannot be created, written or put in place
    malformed,     // bytes the format does not allow
    notFound,      // what was asked for is not inside (an archive member, a disk image)
    unsupported,   // well formed, but beyond what is read (an encrypted member)
    noUserFolder,  // the user has no such per-user folder
    notAnInteger,  // a text that should be an integer; the detail is that text
    // A talk with VICE's monitor. noMonitor: fall back to one emulator per entry; peerDead:
    // start anew; commandFailed: the emulator refused, the session goes on.
    noMonitor,        // nothing answered on the port before the deadline
    peerDead,         // closed, silent past the request timeout, or gone earlier
    protocolError,    // bytes that are not the monitor's protocol
    commandFailed,    // the emulator answered with an error code
    invalidArgument,  // the request cannot be put into the protocol
};

struct Failure {
    FailureKind kind;
    std::string path;    // the file; "ARCHIVE//MEMBER" inside an archive; empty when none
    std::string detail;  // why
    std::uint8_t code = 0;  // the emulator's error code, for commandFailed
};

inline Failure failure(FailureKind kind, std::string detail, std::uint8_t code = 0) {
    return Failure{kind, {}, std::move(detail), code};
}

inline Failure fileFailure(FailureKind kind, std::string path, std::string detail) {
    return Failure{kind, std::move(path), std::move(detail)};
}

// "PATH: DETAIL", or the detail alone: how logs and quillmar-tool's messages put it.
inline std::string failureText(const Failure& f) { return f.path.empty() ? f.detail : f.path + ": " + f.detail; }

struct Done {};

// A value, or the failure that kept it from being made.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Failure failure) : state_(std::move(failure)) {}

    bool ok() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Failure& failure() const { return std::get<1>(state_); }

private:
    std::variant<T, Failure> state_;
};

// Success or the failure, without the value.
template <typename T>
Result<Done> withoutValue(const Result<T>& r) {
    if (r) return Done{};
    return r.failure();
}

}  // namespace quillmar
