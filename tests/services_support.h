// Shared set-up of the ads and analytics tests: HTTP servers on the loopback address made by the
// test, and a fixture with a fresh engine, fresh SDK stand-ins and a clock the test moves.
#pragma once
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "platform/ads_sdk.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/social_sdk.h"
#include "platform/store.h"
#include "services/ads_manager.h"
#include "services/app_objects.h"

// A configuration server on a free loopback port, answering both the test path and the server
// path with a body the test sets. It remembers the last request.
class LocalConfigServer {
public:
    explicit LocalConfigServer(std::string body = "{}", int status = 200) : body_(std::move(body)), status_(status) {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> hold(lock_);
            lastPath_ = req.path;
            lastQuery_.clear();
            for (auto& [k, v] : req.params) lastQuery_ += (lastQuery_.empty() ? "" : "&") + k + "=" + v;
            ++requests_;
            res.status = status_;
            res.set_content(body_, "application/json");
        };
        server_.Get("/game_config", handler);
        server_.Get("/adsserver-v3/game_config", handler);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only ends a server that is already running.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalConfigServer() {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    void setBody(const std::string& body, int status = 200) {
        std::lock_guard<std::mutex> hold(lock_);
        body_ = body;
        status_ = status;
    }
    std::string lastPath() { std::lock_guard<std::mutex> hold(lock_); return lastPath_; }
    std::string lastQuery() { std::lock_guard<std::mutex> hold(lock_); return lastQuery_; }
    int requests() { std::lock_guard<std::mutex> hold(lock_); return requests_; }

private:
    httplib::Server server_;
    std::thread thread_;
    std::mutex lock_;
    std::string body_;
    int status_;
    std::string lastPath_, lastQuery_;
    int requests_ = 0;
    int port_ = 0;
};

// A loopback port that takes connections (the system's queue accepts them) and never answers.
class SilentServer {
public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0) return;
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~SilentServer() { if (fd_ >= 0) ::close(fd_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A loopback server that answers each connection by running `reply` on the connected socket,
// after reading the request's head: for servers that misbehave below HTTP (endless or trickled
// header lines, framing of its own). `reply` writes with send() and should stop when
// `stopping()` holds; the server ends each connection when `reply` returns.
class RawServer {
public:
    using Reply = std::function<void(RawServer&, int fd)>;
    explicit RawServer(Reply reply) : reply_(std::move(reply)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0) return;
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~RawServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }
    bool stopping() const { return stop_; }
    // Sends all of `bytes` unless the client has gone or the server stops; false then.
    bool send(int fd, const std::string& bytes) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            if (stop_) return false;
            ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n > 0) at += static_cast<std::size_t>(n);
            else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            else return false;
        }
        return true;
    }

private:
    void serve() {
        while (!stop_) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            // Short send waits, so that a client that stops reading cannot hold the server.
            timeval wait{0, 100 * 1000};
            ::setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
            ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            int now = 1;  // small writes go out as they are, so that a reply can come in pieces
            ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &now, sizeof now);
            std::string head;
            char buf[1024];
            for (int tries = 0; head.find("\r\n\r\n") == std::string::npos && tries < 50 && !stop_;) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n > 0) head.append(buf, static_cast<std::size_t>(n));
                else if (n == 0) break;
                else ++tries;
            }
            reply_(*this, c);
            ::close(c);
        }
    }
    Reply reply_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    int fd_ = -1;
    int port_ = 0;
};

// A loopback port nothing listens on: connections to it are refused.
inline int refusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// A fresh engine and SDK stand-ins (loads take 20 ms), a wall clock the test moves by hand, the
// network draw fixed at 99 (AdMob unless percentFb is 100 or more), the log captured.
class ServicesTest : public ::testing::Test {
protected:
    using Clock = AdsManager::WallClock;
    Clock::time_point clockNow = Clock::time_point(std::chrono::hours(24 * 365 * 50));
    int draw = 99;

    void SetUp() override {
        Engine::get().Reset();
        Store::open("");
        AdsSdk::reset();
        AdsSdk::setLoadSeconds(0.02);
        SocialSdk::reset();
        savedLimits_ = AdsManager::fetchLimits;
        savedPort_ = AdsManager::testPort;
        savedNow_ = AdsManager::now;
        savedDraw_ = AdsManager::drawPercent;
        AdsManager::now = [this] { return clockNow; };
        AdsManager::drawPercent = [this] { return draw; };
        log_.clear();
        Debug::BeginCapture();
    }
    void TearDown() override {
        Debug::EndCapture();
        Engine::get().Reset();
        AdsSdk::reset();
        SocialSdk::reset();
        AdsManager::fetchLimits = savedLimits_;
        AdsManager::testPort = savedPort_;
        AdsManager::now = savedNow_;
        AdsManager::drawPercent = savedDraw_;
        AdsManager::repeatableRuns = false;
        Store::clearMemory();
    }

    void advance(double seconds) {
        clockNow += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Engine::get().Frame(1.0f / 30);
    }
    // Runs frames, with a short real pause between them for the background work, until `done`
    // holds or `seconds` of real time have passed; false on the time limit.
    bool runUntil(const std::function<bool()>& done, double seconds = 5) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Engine::get().Frame(1.0f / 30);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The log since the last takeLog, without forgetting it.
    const std::string& peekLog() {
        log_ += Debug::EndCapture();
        Debug::BeginCapture();
        return log_;
    }
    // The log since the last takeLog.
    std::string takeLog() {
        peekLog();
        std::string s;
        s.swap(log_);
        return s;
    }

    // An ads manager in test mode that fetches from a server of the test on `port`.
    AdsManager* makeManager(int port, const std::function<void(AdsManager&)>& configure = nullptr) {
        AdsManager::testPort = port;
        auto tmpl = makeTemplate("AdsManager", [configure](GameObject& o) {
            auto* m = o.AddComponent<AdsManager>();
            m->idPackage = "com.pelvane.brigfort";
            m->isTesting = true;
            if (configure) configure(*m);
        });
        GameObject* obj = Instantiate(tmpl, {0, 0, 0});
        return obj->GetComponent<AdsManager>();
    }
    // Puts back the draw the game itself makes, in place of the fixed one.
    void useTheGamesDraw() { AdsManager::drawPercent = savedDraw_; }
    // Makes a manager and runs frames until its fetch has ended.
    AdsManager* fetchFrom(int port, const std::function<void(AdsManager&)>& configure = nullptr) {
        AdsManager* m = makeManager(port, configure);
        EXPECT_TRUE(runUntil([m] { return m->configFetchEnded(); })) << "the fetch did not end";
        return m;
    }

private:
    std::string log_;
    HttpLimits savedLimits_;
    int savedPort_ = 8080;
    std::function<Clock::time_point()> savedNow_;
    std::function<int()> savedDraw_;
};
