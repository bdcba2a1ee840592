// A scripted stand-in for VICE's binary monitor on a loopback port: one connection, each
// request handed to the script, whose reply bytes go out whole, byte by byte, cut off, or
// not at all. `viceLike` answers as VICE 3.10 does: stop events before the first answer
// after a resume, Exit answered and followed by the resumed event, resources from a table,
// and the text monitor opened on the port its resources name.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "vice_monitor/monitor_bytes.h"

namespace quillmar::vice_monitor::testing {

struct Received {
    std::uint8_t command;
    std::uint32_t id;
    Bytes body;
};

struct Reply {
    Bytes bytes;
    std::size_t piece = 0;  // bytes per send; 0: all at once
    std::optional<std::size_t> closeAfter;  // send this many bytes of the reply, then close
    bool silent = false;                    // answer nothing, keep the connection
};

inline Reply sendAll(Bytes bytes) {
    Reply r;
    r.bytes = std::move(bytes);
    return r;
}
inline Reply cutOff(Bytes bytes, std::size_t after) {
    Reply r = sendAll(std::move(bytes));
    r.closeAfter = after;
    return r;
}
inline Reply silence() {
    Reply r;
    r.silent = true;
    return r;
}
// The plain answer to a request: its type, no error, its id.
inline Reply plainAnswer(std::uint8_t command, std::uint32_t id) { return sendAll(responseBytes(command, 0, id)); }

inline int listenOnLoopback(int port = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

inline int portOf(int fd) {
    sockaddr_in a{};
    socklen_t size = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    return ntohs(a.sin_port);
}

inline bool readFully(int fd, std::uint8_t* out, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::recv(fd, out, size, 0);
        if (n <= 0) return false;
        out += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

inline void sendBytes(int fd, const Bytes& bytes) {
    if (!bytes.empty()) (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

class FakeMonitor {
public:
    using Script = std::function<Reply(const Received&)>;

    FakeMonitor() : listener_(listenOnLoopback()) {}
    ~FakeMonitor() {
        finish();
        ::close(listener_);
    }

    // Ends the connection and the thread; what the script kept is safe to read after it.
    void finish() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        {
            std::lock_guard lock(mutex_);
            if (connection_ >= 0) ::shutdown(connection_, SHUT_RDWR);
        }
        if (thread_.joinable()) thread_.join();
    }

    int port() const { return portOf(listener_); }

    void serve(Script script) {
        thread_ = std::thread([this, script = std::move(script)] { run(script); });
    }

    std::vector<Received> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    std::vector<std::uint8_t> commands() const {
        std::vector<std::uint8_t> out;
        for (const Received& r : received()) out.push_back(r.command);
        return out;
    }
    // Marks in the order things happened: "cmd 0x52", "text open", "text closed".
    std::vector<std::string> log() const {
        std::lock_guard lock(mutex_);
        return log_;
    }
    void note(std::string what) {
        std::lock_guard lock(mutex_);
        log_.push_back(std::move(what));
    }

private:
    void run(const Script& script) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        {
            std::lock_guard lock(mutex_);
            connection_ = fd;
        }
        while (!stop_) {
            std::uint8_t header[11];
            if (!readFully(fd, header, sizeof header)) break;
            const std::uint32_t length = header[2] | header[3] << 8 | header[4] << 16 | std::uint32_t(header[5]) << 24;
            Received r{header[10], header[6] | header[7] << 8 | header[8] << 16 | std::uint32_t(header[9]) << 24,
                       Bytes(length)};
            if (length > 4096 || !readFully(fd, r.body.data(), length)) break;
            {
                std::lock_guard lock(mutex_);
                received_.push_back(r);
                char mark[16];
                std::snprintf(mark, sizeof mark, "cmd 0x%02x", r.command);
                log_.push_back(mark);
            }
            const Reply reply = script(r);
            if (reply.silent) continue;
            const std::size_t count = std::min(reply.bytes.size(), reply.closeAfter.value_or(reply.bytes.size()));
            const std::size_t piece = reply.piece == 0 ? count : reply.piece;
            for (std::size_t at = 0; at < count; at += piece) {
                const auto from = reply.bytes.begin() + static_cast<std::ptrdiff_t>(at);
                sendBytes(fd, Bytes(from, from + static_cast<std::ptrdiff_t>(std::min(piece, count - at))));
            }
            if (reply.closeAfter) break;
        }
        std::lock_guard lock(mutex_);
        ::close(fd);
        connection_ = -1;
    }

    int listener_;
    int connection_ = -1;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<Received> received_;
    std::vector<std::string> log_;
    std::thread thread_;
};

// VICE 3.10's answers, with the resource table and text monitor it keeps. Its members
// are the server thread's until FakeMonitor::finish().
class ViceLike {
public:
    explicit ViceLike(FakeMonitor& monitor) : monitor_(monitor) {}
    ~ViceLike() {
        if (text_.joinable()) text_.join();
        if (textListener_ >= 0) ::close(textListener_);
    }

    std::map<std::string, std::int32_t> intResources{{"JoyPort1Device", 1}, {"JoyPort2Device", 1}};
    std::map<std::string, std::string> stringResources;
    std::string textReply = "";  // what the text monitor says after the attach line
    std::string attachLine;      // what it was sent
    std::map<std::uint8_t, std::uint8_t> errorFor;  // command -> error code
    Bytes memory = Bytes(65536, 0);
    Bytes displayBody;
    bool shortDisplayLength = false;  // declare 4 bytes less, as some builds were seen to
    Bytes paletteBody;
    std::size_t piece = 0;  // see Reply; a display answer goes in pieces of 1000 then

    Reply operator()(const Received& r) {
        Reply reply;
        reply.piece = piece == 0 ? 0 : r.command == 0x84 ? 1000 : piece;
        if (running_ && r.command != 0xaa) reply.bytes = stopEvents();
        running_ = false;
        const auto answer = [&](const Bytes& body = {}, std::int64_t declared = -1) {
            const Bytes b = responseBytes(r.command, 0, r.id, body, declared);
            reply.bytes.insert(reply.bytes.end(), b.begin(), b.end());
        };
        if (auto e = errorFor.find(r.command); e != errorFor.end()) {
            const Bytes b = responseBytes(0, e->second, r.id);
            reply.bytes.insert(reply.bytes.end(), b.begin(), b.end());
            return reply;
        }
        switch (r.command) {
        case 0xaa: {
            answer();
            const Bytes resumed = resumedEvent();
            reply.bytes.insert(reply.bytes.end(), resumed.begin(), resumed.end());
            running_ = true;
            break;
        }
        case 0x51: {
            const std::string name(r.body.begin() + 1, r.body.end());
            const std::int32_t v = intResources.count(name) ? intResources[name] : 0;
            Bytes body{1, 4};
            putU32(body, static_cast<std::uint32_t>(v));
            answer(body);
            break;
        }
        case 0x52: {
            const std::size_t nameLength = r.body[1];
            const std::string name(r.body.begin() + 2, r.body.begin() + 2 + static_cast<std::ptrdiff_t>(nameLength));
            const Bytes value(r.body.begin() + 3 + static_cast<std::ptrdiff_t>(nameLength), r.body.end());
            if (r.body[0] == 1) {
                std::int32_t v = 0;
                for (std::size_t i = 0; i < value.size(); ++i) v |= value[i] << (8 * i);
                intResources[name] = v;
                if (name == "MonitorServer") textMonitor(v != 0);
            } else {
                stringResources[name] = std::string(value.begin(), value.end());
            }
            answer();
            break;
        }
        case 0x01: {
            const std::size_t start = r.body[1] | r.body[2] << 8, end = r.body[3] | r.body[4] << 8;
            Bytes body;
            putU16(body, static_cast<std::uint32_t>(end + 1 - start));
            body.insert(body.end(), memory.begin() + static_cast<std::ptrdiff_t>(start),
                        memory.begin() + static_cast<std::ptrdiff_t>(end + 1));
            answer(body);
            break;
        }
        case 0x84:
            answer(displayBody, shortDisplayLength ? static_cast<std::int64_t>(displayBody.size()) - 4 : -1);
            break;
        case 0x91: answer(paletteBody); break;
        default: answer(); break;
        }
        return reply;
    }

private:
    // Listens where MonitorServerAddress says and serves one attach.
    void textMonitor(bool on) {
        if (!on) {
            if (text_.joinable()) text_.join();
            if (textListener_ >= 0) ::close(textListener_);
            textListener_ = -1;
            return;
        }
        const std::string address = stringResources["MonitorServerAddress"];
        const std::string prefix = "ip4://127.0.0.1:";
        if (address.rfind(prefix, 0) != 0) return;
        textListener_ = listenOnLoopback(std::stoi(address.substr(prefix.size())));
        text_ = std::thread([this] {
            const int fd = ::accept4(textListener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            monitor_.note("text open");
            std::string in;
            char c;
            while (in.find('\n') == std::string::npos && ::recv(fd, &c, 1, 0) == 1) in += c;
            attachLine = in;
            const std::string out = "(C:$e5cf) " + textReply + "(C:$e5cf) ";
            (void)::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
            while (::recv(fd, &c, 1, 0) == 1) {
            }
            monitor_.note("text closed");
            ::close(fd);
        });
    }

    FakeMonitor& monitor_;
    bool running_ = true;
    int textListener_ = -1;
    std::thread text_;
};

}  // namespace quillmar::vice_monitor::testing

namespace quillmar::vice_monitor::testing {

// The fake and its script, torn down in that order.
struct FakeVice {
    FakeMonitor monitor;
    ViceLike vice{monitor};
    FakeVice() = default;
    ~FakeVice() { monitor.finish(); }
    void serve() { monitor.serve(std::ref(vice)); }
};

}  // namespace quillmar::vice_monitor::testing
