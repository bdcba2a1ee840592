#include "platform/vice_monitor/loopback_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace quillmar::vice_monitor {
namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Waits for `events` on fd until the deadline; false when the time ran out.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        // Rounded up, so 0.3 ms left polls for 1 ms instead of counting as expired. The cap below
        // keeps the value within int: 90 s is waited as 60 s and then 30 s.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 60'000)));
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return true;  // let the next call report the error
    }
}

}  // namespace

LoopbackSocket::~LoopbackSocket() { close(); }

LoopbackSocket::LoopbackSocket(LoopbackSocket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

LoopbackSocket& LoopbackSocket::operator=(LoopbackSocket&& other) noexcept {
    if (this != &other) {
        close();
        // The source is left at -1, so its destructor does not close the descriptor now held here.
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void LoopbackSocket::close() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::optional<LoopbackSocket> LoopbackSocket::connect(int port, Clock::time_point deadline) {
    if (port <= 0 || port > 65535) return std::nullopt;
    LoopbackSocket s(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!s.isOpen()) return std::nullopt;
    const sockaddr_in address = loopback(port);
    if (::connect(s.fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Writability only says that the attempt is over, a refusal included; SO_ERROR then tells
        // whether it succeeded.
        if (errno != EINPROGRESS || !waitFor(s.fd_, POLLOUT, deadline)) return std::nullopt;
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(s.fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return std::nullopt;
    }
    // Requests are small and answered one by one.
    const int on = 1;
    ::setsockopt(s.fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return s;
}

IoStatus LoopbackSocket::sendAll(std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        if (fd_ < 0) return IoStatus::Closed;
        // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE, which ends the
        // process by default. The kernel may take only part of the bytes, so the span shrinks by
        // what was sent: 100 bytes with 60 taken leaves 40 for the next turn.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd_, POLLOUT, deadline)) return IoStatus::TimedOut;
        } else {
            return IoStatus::Closed;  // EPIPE, ECONNRESET and the like: the peer is gone
        }
    }
    return IoStatus::Done;
}

IoStatus LoopbackSocket::readSome(std::span<std::uint8_t> into, std::size_t& got, Clock::time_point deadline) {
    got = 0;
    for (;;) {
        if (fd_ < 0) return IoStatus::Closed;
        // Tried before any wait, so bytes already received are returned even when the deadline has
        // passed.
        const ssize_t n = ::recv(fd_, into.data(), into.size(), 0);
        if (n > 0) {
            got = static_cast<std::size_t>(n);
            return IoStatus::Done;
        }
        // Zero means the peer has ended its stream. An empty buffer would also give zero, so
        // `into` must have room.
        if (n == 0) return IoStatus::Closed;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return IoStatus::Closed;
        if (!waitFor(fd_, POLLIN, deadline)) return IoStatus::TimedOut;
    }
}

// Ends only the sending side; the descriptor stays open and readSome() still works.
void LoopbackSocket::shutdownWrite() noexcept {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
}

// Binding to port 0 makes the kernel choose a free port, which getsockname() reads back. The
// socket is closed before returning, so the number is not reserved for the caller.
std::optional<int> pickFreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    std::optional<int> port;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

}  // namespace quillmar::vice_monitor
