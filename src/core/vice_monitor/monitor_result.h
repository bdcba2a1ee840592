// What a talk with VICE's monitor gives: a value, or a failure that says what kind and
// why. The kinds are what a caller acts on (PeerDead: start anew; NoMonitor: fall back
// to one emulator per entry; CommandFailed: the emulator refused, the session goes on);
// the detail is for the log.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace quillmar::vice_monitor {

enum class FailureKind {
    NoMonitor,        // nothing answered on the port before the deadline
    PeerDead,         // closed, silent past the request timeout, or gone earlier
    ProtocolError,    // bytes that are not the monitor's protocol
    CommandFailed,    // the emulator answered with an error code
    InvalidArgument,  // the request cannot be put into the protocol
};

struct Failure {
    FailureKind kind;
    std::string detail;
    std::uint8_t errorCode = 0;  // the emulator's, for CommandFailed
};

struct Done {};

template <typename T>
class Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Failure failure) : state_(std::move(failure)) {}

    bool ok() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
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

inline Failure failure(FailureKind kind, std::string detail, std::uint8_t errorCode = 0) {
    return Failure{kind, std::move(detail), errorCode};
}

}  // namespace quillmar::vice_monitor
