#include "platform/http.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/socket_calls.h"

struct HttpGet::State {
    std::atomic<bool> done{false};
    std::mutex lock;
    std::condition_variable ended;
    // Written by the request's thread before `done` is set, read by the game thread after.
    std::string error;
    std::string body;
};

namespace {
using Clock = std::chrono::steady_clock;

// Requests started whose thread has not yet let go of them.
std::atomic<int> g_live{0};

void finish(HttpGet::State& state) {
    {
        std::lock_guard<std::mutex> hold(state.lock);
        state.done.store(true, std::memory_order_release);
    }
    state.ended.notify_all();
}

std::string ms(std::chrono::milliseconds t) { return std::to_string(t.count()) + " ms"; }

// The wait for poll(): until `until`, in whole milliseconds rounded up, 0 once it has passed.
int pollWait(Clock::time_point until) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// A socket that closes itself.
class Socket {
public:
    Socket() = default;
    explicit Socket(SocketCalls::Handle fd) : fd_(fd) {}
    Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, SocketCalls::kNone)) {}
    Socket& operator=(Socket&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Socket() {
        if (fd_ != SocketCalls::kNone) SocketCalls::close(fd_);
    }
    SocketCalls::Handle fd() const { return fd_; }
    bool open() const { return fd_ != SocketCalls::kNone; }

private:
    SocketCalls::Handle fd_ = SocketCalls::kNone;
};

// Characters that cannot stand in a request line go out percent-encoded; everything else of the
// address is sent as it is.
std::string requestTarget(const std::string& target) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : target) {
        if (c <= 0x20 || c >= 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// An HTTP/1.x reply read piece by piece into one buffer that never grows past the byte limit:
// the status line and headers, then a body framed by its length, by chunks or by the close.
class Reply {
public:
    enum class Progress { More, Complete, Bad };

    // Looks at everything received so far; Bad leaves the reason in `why`.
    Progress look(const std::string& wire, bool closed) {
        if (!headRead_) {
            Progress head = readHead(wire);
            if (head != Progress::Complete) return closed && head == Progress::More ? cutShort() : head;
        }
        switch (framing_) {
        case Framing::None: end_ = bodyAt_; body_.clear(); return Progress::Complete;
        case Framing::Length:
            if (wire.size() - bodyAt_ < length_) return closed ? cutShort() : Progress::More;
            end_ = bodyAt_ + length_;
            body_ = wire.substr(bodyAt_, length_);
            return Progress::Complete;
        case Framing::Chunks: {
            Progress p = readChunks(wire);
            return closed && p == Progress::More ? cutShort() : p;
        }
        case Framing::Close:
            if (!closed) return Progress::More;
            end_ = wire.size();
            body_ = wire.substr(bodyAt_);
            return Progress::Complete;
        }
        return Progress::Bad;
    }

    int status() const { return status_; }
    // Once complete: where the reply ends in the buffer, and its body.
    std::size_t end() const { return end_; }
    std::string& body() { return body_; }
    const std::string& why() const { return why_; }

private:
    enum class Framing { None, Length, Chunks, Close };

    Progress bad(std::string why) {
        why_ = std::move(why);
        return Progress::Bad;
    }
    Progress cutShort() { return bad("the connection closed before the reply was complete"); }

    // The next line from `at`, without its line end; false while it has not all come.
    static bool line(const std::string& wire, std::size_t& at, std::string& out) {
        std::size_t nl = wire.find('\n', at);
        if (nl == std::string::npos) return false;
        out = wire.substr(at, nl - at);
        if (!out.empty() && out.back() == '\r') out.pop_back();
        at = nl + 1;
        return true;
    }

    Progress readHead(const std::string& wire) {
        std::string text;
        while (line(wire, scan_, text)) {
            if (status_ == 0) {
                // "HTTP/1.1 200 OK": the version, three digits, then an optional reason.
                bool ok = text.compare(0, 5, "HTTP/") == 0;
                std::size_t sp = text.find(' ');
                ok = ok && sp != std::string::npos && text.size() >= sp + 4 &&
                     (text.size() == sp + 4 || text[sp + 4] == ' ');
                for (std::size_t i = 1; ok && i <= 3; ++i) ok = std::isdigit(static_cast<unsigned char>(text[sp + i])) != 0;
                if (!ok) return bad("not an HTTP reply");
                status_ = std::stoi(text.substr(sp + 1, 3));
                continue;
            }
            if (text.empty()) return headEnds();
            std::size_t colon = text.find(':');
            if (colon == std::string::npos) continue;
            std::string name = lower(trim(text.substr(0, colon))), value = trim(text.substr(colon + 1));
            if (name == "transfer-encoding" && lower(value).find("chunked") != std::string::npos) chunked_ = true;
            if (name == "content-length") {
                bool ok = !value.empty() && value.size() <= 18;
                for (char c : value) ok = ok && c >= '0' && c <= '9';
                if (!ok) return bad("bad Content-Length '" + value + "'");
                length_ = std::stoull(value);
                hasLength_ = true;
            }
        }
        return Progress::More;
    }

    Progress headEnds() {
        headRead_ = true;
        bodyAt_ = scan_;
        if ((status_ >= 100 && status_ < 200) || status_ == 204 || status_ == 304) framing_ = Framing::None;
        else if (chunked_) framing_ = Framing::Chunks;
        else if (hasLength_) framing_ = Framing::Length;
        else framing_ = Framing::Close;
        return Progress::Complete;
    }

    // Chunks from where the last whole one ended, so that a reply that comes in many small pieces
    // is not read again from its start each time.
    Progress readChunks(const std::string& wire) {
        if (chunkAt_ < bodyAt_) chunkAt_ = bodyAt_;
        std::string text;
        for (;;) {
            std::size_t at = chunkAt_;
            if (!line(wire, at, text)) return Progress::More;
            std::string digits = trim(text.substr(0, text.find(';')));
            bool ok = !digits.empty() && digits.size() <= 8;
            for (char c : digits) ok = ok && std::isxdigit(static_cast<unsigned char>(c)) != 0;
            if (!ok) return bad("bad chunk size '" + text.substr(0, 20) + "'");
            std::size_t size = std::stoul(digits, nullptr, 16);
            if (size == 0) {
                // Trailer lines, then the empty line that ends the reply.
                do {
                    if (!line(wire, at, text)) return Progress::More;
                } while (!text.empty());
                end_ = at;
                return Progress::Complete;
            }
            if (wire.size() - at < size) return Progress::More;
            std::size_t data = at;
            at += size;
            if (!line(wire, at, text)) return Progress::More;
            if (!text.empty()) return bad("bad chunk end");
            body_.append(wire, data, size);
            chunkAt_ = at;
        }
    }

    std::size_t scan_ = 0;  // where the next head line starts
    int status_ = 0;
    bool headRead_ = false, chunked_ = false, hasLength_ = false;
    std::size_t length_ = 0, bodyAt_ = 0, chunkAt_ = 0, end_ = 0;
    Framing framing_ = Framing::Close;
    std::string body_, why_;
};

// Connects to one of the host's addresses before `until`; an error text when none answers.
std::string connectTo(const std::string& host, int port, Clock::time_point until, bool untilIsTotal,
                      const HttpLimits& limits, Socket& out) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (!SocketCalls::start()) return "cannot connect (no network sockets: " + SocketCalls::text(SocketCalls::lastError()) + ")";
    if (int e = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); e != 0)
        return "cannot connect (" + std::string(::gai_strerror(e)) + ")";
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> hold(found, &::freeaddrinfo);
    std::string why = "cannot connect";
    for (addrinfo* a = found; a; a = a->ai_next) {
        Socket s(SocketCalls::openNonBlocking(a->ai_family, a->ai_socktype, a->ai_protocol));
        if (!s.open()) continue;
        if (::connect(s.fd(), a->ai_addr, static_cast<int>(a->ai_addrlen)) != 0) {
            int e = SocketCalls::lastError();
            if (!SocketCalls::connectPending(e)) {
                why = "cannot connect (" + SocketCalls::text(e) + ")";
                continue;
            }
            SocketCalls::PollEntry p{s.fd(), POLLOUT, 0};
            int n = SocketCalls::wait(&p, 1, pollWait(until));
            if (n == 0) {
                return untilIsTotal ? "reply took longer than " + ms(limits.totalTimeout)
                                    : "no connection within " + ms(limits.connectTimeout);
            }
            int err = n < 0 ? SocketCalls::lastError() : SocketCalls::pendingError(s.fd());
            if (err != 0) {
                why = "cannot connect (" + SocketCalls::text(err) + ")";
                continue;
            }
        }
        out = std::move(s);
        return {};
    }
    return why;
}

// The whole request: connect, send, then read the reply under the read timeout, the total time and
// the byte limit, which count every byte from the status line on. An error text, or empty with
// the body in `body`.
std::string fetch(const std::string& host, int port, const std::string& target, const HttpLimits& limits,
                  std::string& body) {
    const auto began = Clock::now();
    const auto deadline = began + limits.totalTimeout;
    const std::string tooSlow = "reply took longer than " + ms(limits.totalTimeout);
    const auto connectBy = std::min(deadline, began + limits.connectTimeout);

    Socket sock;
    if (std::string why = connectTo(host, port, connectBy, connectBy == deadline, limits, sock); !why.empty()) return why;

    std::string request = "GET " + requestTarget(target) + " HTTP/1.1\r\nHost: " + host +
                          (port == 80 ? "" : ":" + std::to_string(port)) +
                          "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    for (std::size_t sent = 0; sent < request.size();) {
        SocketCalls::PollEntry p{sock.fd(), POLLOUT, 0};
        auto by = std::min(deadline, Clock::now() + limits.connectTimeout);
        if (SocketCalls::wait(&p, 1, pollWait(by)) <= 0) return Clock::now() >= deadline ? tooSlow : "the request could not be sent";
        long long n = SocketCalls::send(sock.fd(), request.data() + sent, request.size() - sent);
        if (n < 0 && SocketCalls::wouldBlock(SocketCalls::lastError())) continue;
        if (n <= 0) return "the request could not be sent";
        sent += static_cast<std::size_t>(n);
    }

    Reply reply;
    std::string wire;
    const std::string tooLarge = "reply larger than " + std::to_string(limits.maxReplyBytes) + " bytes";
    for (;;) {
        SocketCalls::PollEntry p{sock.fd(), POLLIN, 0};
        auto by = std::min(deadline, Clock::now() + limits.readTimeout);
        int ready = SocketCalls::wait(&p, 1, pollWait(by));
        if (ready < 0 && SocketCalls::interrupted(SocketCalls::lastError())) continue;
        if (ready <= 0) {
            if (Clock::now() >= deadline) return tooSlow;
            return "no complete reply (nothing came within " + ms(limits.readTimeout) + ", or the connection was lost)";
        }
        // One byte past the limit is enough to tell that the reply is too large.
        char piece[16 * 1024];
        std::size_t room = limits.maxReplyBytes + 1 - wire.size();
        long long n = SocketCalls::receive(sock.fd(), piece, std::min(room, sizeof piece));
        if (n < 0) {
            int e = SocketCalls::lastError();
            if (SocketCalls::wouldBlock(e)) continue;
            return "the connection was lost (" + SocketCalls::text(e) + ")";
        }
        wire.append(piece, static_cast<std::size_t>(n));
        Reply::Progress progress = reply.look(wire, n == 0);
        if (progress == Reply::Progress::Bad) return wire.size() > limits.maxReplyBytes ? tooLarge : reply.why();
        if (progress == Reply::Progress::Complete) {
            if (reply.end() > limits.maxReplyBytes) return tooLarge;
            if (reply.status() < 200 || reply.status() > 299) return "HTTP status " + std::to_string(reply.status());
            body = std::move(reply.body());
            return {};
        }
        if (wire.size() > limits.maxReplyBytes) return tooLarge;
        if (Clock::now() >= deadline) return tooSlow;
    }
}

void run(const std::shared_ptr<HttpGet::State>& state, const std::string& address, const HttpLimits& limits) {
    std::string host, target, why;
    int port = 0;
    if (!splitHttpAddress(address, host, port, target, why)) {
        state->error = why;
    } else {
        try {
            std::string body;
            state->error = fetch(host, port, target, limits, body);
            if (state->error.empty()) state->body = std::move(body);
        } catch (const std::exception& e) {
            state->error = std::string("request failed: ") + e.what();
        }
    }
    if (!state->error.empty()) state->error = "GET " + address + ": " + state->error;
    finish(*state);
}
}  // namespace

HttpGet HttpGet::start(const std::string& address, const HttpLimits& limits) {
    HttpGet get;
    get.state_ = std::make_shared<State>();
    // The thread keeps its own share of the state, so an abandoned request ends by itself within
    // its timeouts and nobody waits for it.
    g_live.fetch_add(1, std::memory_order_relaxed);
    try {
        std::thread([state = get.state_, address, limits]() mutable {
            run(state, address, limits);
            state.reset();
            g_live.fetch_sub(1, std::memory_order_release);
        }).detach();
    } catch (const std::system_error& e) {
        g_live.fetch_sub(1, std::memory_order_release);
        get.state_->error = "GET " + address + ": no thread for the request (" + e.what() + ")";
        finish(*get.state_);
    }
    return get;
}

int HttpGet::liveRequests() { return g_live.load(std::memory_order_acquire); }

bool HttpGet::wait(std::chrono::milliseconds most) const {
    if (!state_) return false;
    std::unique_lock<std::mutex> hold(state_->lock);
    return state_->ended.wait_for(hold, most, [this] { return state_->done.load(std::memory_order_acquire); });
}

bool HttpGet::isDone() const { return state_ && state_->done.load(std::memory_order_acquire); }

const std::string& HttpGet::error() const {
    static const std::string none;
    return isDone() ? state_->error : none;
}

const std::string& HttpGet::text() const {
    static const std::string none;
    return isDone() ? state_->body : none;
}
