// An HTTP GET that runs on a background thread. The game thread starts it and polls it between
// frames; nothing on the game thread ever waits for the network.
#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

// Bounds on one request, so that a slow or hostile server can neither hold it open for ever nor
// fill the memory, however it sends its reply (endless or trickled header lines included). The ads configuration fetch itself asks for none of these; they are ours.
struct HttpLimits {
    std::chrono::milliseconds connectTimeout{3000};
    std::chrono::milliseconds readTimeout{4000};   // longest wait for the next bytes of the reply
    std::chrono::milliseconds totalTimeout{10000};  // longest time for the whole request, connect to last byte
    std::size_t maxReplyBytes = 64 * 1024;          // the whole reply: status line, headers and body
};

class HttpGet {
public:
    HttpGet() = default;  // no request
    // Starts a GET of a plain "http://host[:port]/path?query" address on its own thread. Only a
    // 2xx reply succeeds: a redirect is not followed, it fails with its status.
    static HttpGet start(const std::string& address, const HttpLimits& limits = {});

    bool started() const { return state_ != nullptr; }
    // True once the request has ended, with a body or with an error.
    bool isDone() const;
    // Once done: an error text (empty when the request succeeded) and the body text.
    const std::string& error() const;
    const std::string& text() const;
    bool failed() const { return isDone() && !error().empty(); }
    // Blocks until the request has ended or `most` has passed; true when it has ended. Only for
    // runs that must repeat exactly (headless): the game itself never waits on the network.
    bool wait(std::chrono::milliseconds most) const;
    // Requests still at work, those nobody holds any more included: each ends within its limits.
    static int liveRequests();

    struct State;

private:
    std::shared_ptr<State> state_;
};

// Splits a plain HTTP address into host, port and target (path with query); false with a reason.
bool splitHttpAddress(const std::string& address, std::string& host, int& port, std::string& target,
                      std::string& error);
