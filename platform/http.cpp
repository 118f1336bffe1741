#include "platform/http.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

struct HttpGet::State {
    std::atomic<bool> done{false};
    std::mutex lock;
    std::condition_variable ended;
    // Written by the request's thread before `done` is set, read by the game thread after.
    std::string error;
    std::string body;
};

bool splitHttpAddress(const std::string& address, std::string& host, int& port, std::string& target,
                      std::string& error) {
    const std::string scheme = "http://";
    if (address.compare(0, scheme.size(), scheme) != 0) {
        error = "unsupported address " + address + " (only http:// addresses are fetched)";
        return false;
    }
    std::string rest = address.substr(scheme.size());
    std::size_t slash = rest.find_first_of("/?");
    std::string authority = rest.substr(0, slash);
    target = slash == std::string::npos ? "/" : rest.substr(slash);
    if (!target.empty() && target[0] == '?') target = "/" + target;
    port = 80;
    std::size_t colon = authority.rfind(':');
    if (colon != std::string::npos) {
        std::string digits = authority.substr(colon + 1);
        int p = 0;
        bool ok = !digits.empty() && digits.size() <= 5;
        for (char c : digits) {
            if (c < '0' || c > '9') { ok = false; break; }
            p = p * 10 + (c - '0');
        }
        if (!ok || p < 1 || p > 65535) {
            error = "bad port in address " + address;
            return false;
        }
        port = p;
        authority = authority.substr(0, colon);
    }
    if (authority.empty()) {
        error = "no host in address " + address;
        return false;
    }
    host = authority;
    return true;
}

namespace {
void finish(HttpGet::State& state) {
    {
        std::lock_guard<std::mutex> hold(state.lock);
        state.done.store(true, std::memory_order_release);
    }
    state.ended.notify_all();
}

std::string describe(httplib::Error e, const HttpLimits& limits) {
    switch (e) {
    case httplib::Error::Connection: return "cannot connect";
    case httplib::Error::ConnectionTimeout:
        return "no connection within " + std::to_string(limits.connectTimeout.count()) + " ms";
    case httplib::Error::Read:
        return "no complete reply (nothing came within " + std::to_string(limits.readTimeout.count()) +
               " ms, or the connection was lost)";
    case httplib::Error::Write: return "the request could not be sent";
    default: return httplib::to_string(e);
    }
}

void run(const std::shared_ptr<HttpGet::State>& state, const std::string& address, const HttpLimits& limits) {
    std::string host, target, why;
    int port = 0;
    if (!splitHttpAddress(address, host, port, target, why)) {
        state->error = why;
        finish(*state);
        return;
    }
    try {
        httplib::Client client(host, port);
        client.set_connection_timeout(limits.connectTimeout);
        client.set_read_timeout(limits.readTimeout);
        client.set_write_timeout(limits.connectTimeout);
        client.set_keep_alive(false);
        auto began = std::chrono::steady_clock::now();
        std::string body;
        bool tooLarge = false, tooSlow = false;
        auto result = client.Get(target, [&](const char* data, std::size_t length) {
            if (body.size() + length > limits.maxBodyBytes) { tooLarge = true; return false; }
            if (std::chrono::steady_clock::now() - began > limits.totalTimeout) { tooSlow = true; return false; }
            body.append(data, length);
            return true;
        });
        if (tooLarge) {
            state->error = "reply larger than " + std::to_string(limits.maxBodyBytes) + " bytes";
        } else if (tooSlow) {
            state->error = "reply took longer than " + std::to_string(limits.totalTimeout.count()) + " ms";
        } else if (!result) {
            state->error = describe(result.error(), limits);
        } else if (result->status < 200 || result->status > 299) {
            state->error = "HTTP status " + std::to_string(result->status);
        } else {
            state->body = std::move(body);
        }
    } catch (const std::exception& e) {
        state->error = std::string("request failed: ") + e.what();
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
    try {
        std::thread([state = get.state_, address, limits] { run(state, address, limits); }).detach();
    } catch (const std::system_error& e) {
        get.state_->error = "GET " + address + ": no thread for the request (" + e.what() + ")";
        finish(*get.state_);
    }
    return get;
}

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
