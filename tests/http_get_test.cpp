// The background HTTP GET: addresses, replies, and the bounds that keep a bad server from holding
// the request or filling the memory.
#include <chrono>
#include <string>
#include <thread>

#include "platform/http.h"
#include "tests/services_support.h"

namespace {
// Waits in real time for a request to end; false when it does not end in time.
bool waitFor(const HttpGet& get, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!get.isDone()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
// Waits in real time until no more than `count` requests are at work; false when that does not
// come in time.
bool liveRequestsFallTo(int count, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (HttpGet::liveRequests() > count) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
std::string local(int port) { return "http://127.0.0.1:" + std::to_string(port) + "/game_config?id=com.abc"; }
}  // namespace

TEST(HttpAddress, SplitsPlainHttpAddressesAndNamesWhatIsWrong) {
    // For a refused address only `error` is compared; the host, port and target of such a row are
    // fillers.
    struct Case { const char* address; bool ok; const char* host; int port; const char* target; const char* error; };
    const Case cases[] = {
        {"http://127.0.0.1:8080/game_config?id=com.abc", true, "127.0.0.1", 8080, "/game_config?id=com.abc", ""},
        {"http://ads.example:8080/adsserver-v3/game_config?id=a b&os=android", true, "ads.example", 8080,
         "/adsserver-v3/game_config?id=a b&os=android", ""},
        {"http://host", true, "host", 80, "/", ""},
        {"http://host?x=1", true, "host", 80, "/?x=1", ""},
        {"https://host/x", false, "", 0, "", "unsupported address https://host/x"},
        {"ftp://host", false, "", 0, "", "unsupported address"},
        {"http://:8080/x", false, "", 0, "", "no host"},
        {"http://host:99999/x", false, "", 0, "", "bad port"},
        {"http://host:80a/x", false, "", 0, "", "bad port"},
        {"http://host:/x", false, "", 0, "", "bad port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        std::string host, target, error;
        // Fresh outputs for each row keep a value left by the row before from passing as this
        // row's result.
        int port = 0;
        EXPECT_EQ(splitHttpAddress(c.address, host, port, target, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
            EXPECT_EQ(target, c.target);
        } else {
            // A part of the message is enough here, so a row can state just the words that tell
            // its reason.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST(HttpGetTest, BodyComesBackUnchangedAndErrorsNameTheAddress) {
    // A two-byte UTF-8 letter, a CRLF and trailing spaces: trimming, newline conversion or
    // re-encoding would each make the text differ from what was served.
    const std::string body = "{\"a\": \"\xC3\xA9\"}\r\n  ";
    LocalConfigServer server(body);
    HttpGet ok = HttpGet::start(local(server.port()));
    ASSERT_TRUE(waitFor(ok, 5));
    EXPECT_EQ(ok.error(), "");
    EXPECT_FALSE(ok.failed());
    EXPECT_EQ(ok.text(), body);

    // The same server goes on with a new body and status, so the port, and with it the address in
    // the expected error, stays the same.
    server.setBody("gone", 500);
    HttpGet bad = HttpGet::start(local(server.port()));
    ASSERT_TRUE(waitFor(bad, 5));
    EXPECT_TRUE(bad.failed());
    EXPECT_EQ(bad.error(), "GET " + local(server.port()) + ": HTTP status 500");

    HttpGet refused = HttpGet::start(local(refusedPort()));
    ASSERT_TRUE(waitFor(refused, 5));
    EXPECT_NE(refused.error().find("cannot connect"), std::string::npos) << refused.error();

    // A refused scheme also gives a request that ends and carries its error, so callers have one
    // way to learn of failures: wait for isDone(), then read error().
    HttpGet scheme = HttpGet::start("https://127.0.0.1/x");
    ASSERT_TRUE(waitFor(scheme, 5));
    EXPECT_NE(scheme.error().find("only http://"), std::string::npos) << scheme.error();
}

// The cap counts every byte of the reply: status line, headers and body.
TEST(HttpGetTest, ReplyBeyondTheCapIsRefusedHeadersIncluded) {
    HttpLimits limits;
    limits.maxReplyBytes = 1000;
    // Builds a reply of exactly `total` bytes. The length is padded to four digits so that the
    // head is always 41 bytes: for 1000 the body is 959 bytes and the header says 0959. `total`
    // must lie in 41 ... 10040, or the unsigned subtractions wrap.
    auto reply = [](std::size_t total) {
        std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 0000\r\n\r\n";
        std::string len = std::to_string(total - head.size());
        head.replace(head.find("0000"), 4, std::string(4 - len.size(), '0') + len);
        return head + std::string(total - head.size(), 'a');
    };
    std::string wire;
    // The handler reads `wire` when it answers, so each reply is put there before its request
    // starts and changed only after that request has ended. `wire` is declared first so that it
    // outlives the server.
    RawServer server([&wire](RawServer& s, int fd) { s.send(fd, wire); });
    wire = reply(1000);
    HttpGet exact = HttpGet::start(local(server.port()), limits);
    ASSERT_TRUE(waitFor(exact, 5));
    EXPECT_EQ(exact.error(), "");
    EXPECT_EQ(exact.text(), wire.substr(wire.find("\r\n\r\n") + 4));
    EXPECT_GT(exact.text().size(), 900u);

    // One byte more than the cap, all of it in the body: the head keeps its 41 bytes.
    wire = reply(1001);
    HttpGet over = HttpGet::start(local(server.port()), limits);
    ASSERT_TRUE(waitFor(over, 5));
    EXPECT_EQ(over.error(), "GET " + local(server.port()) + ": reply larger than 1000 bytes");
    // A refused reply hands out no text at all, not the part that fitted.
    EXPECT_EQ(over.text(), "");
}

// A server that never stops sending header lines: the request ends at the cap, at once, instead
// of gathering them without bound.
TEST(HttpGetTest, EndlessHeaderLinesAreCutOffAtTheCap) {
    RawServer server([](RawServer& s, int fd) {
        if (!s.send(fd, "HTTP/1.1 200 OK\r\n")) return;
        std::string lines;
        // One block is 52,890 bytes, so the status line and the first block stay under the default
        // cap of 65536 and the second block crosses it.
        for (int i = 0; i < 1000; ++i) lines += "X-Pad-" + std::to_string(i) + ": " + std::string(40, 'p') + "\r\n";
        // 40 MB at most, then silence: enough to show the cap without the test itself filling the memory.
        for (int i = 0; i < 800 && s.send(fd, lines); ++i) {}
        while (!s.stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    auto began = std::chrono::steady_clock::now();
    // No limits are passed, so this also pins the default cap, which the expected error quotes.
    HttpGet get = HttpGet::start(local(server.port()));
    ASSERT_TRUE(waitFor(get, 8));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_EQ(get.error(), "GET " + local(server.port()) + ": reply larger than 65536 bytes");
    EXPECT_LT(took, 2.0);
}

// Bytes that come one at a time, each within the read timeout, hold the request no longer than
// its total time, whether they trickle in the headers or in the body.
TEST(HttpGetTest, TrickledRepliesAreGivenUpAtTheTotalTime) {
    HttpLimits limits;
    // The server sends a byte about every 50 ms, well inside these 300 ms, so the read timeout has
    // no reason to fire and only the total time can end the request.
    limits.readTimeout = std::chrono::milliseconds(300);
    limits.totalTimeout = std::chrono::milliseconds(1000);
    // The first start leaves a header line open for good. The second promises 100000 bytes, which
    // at some 20 bytes a second would take well over an hour.
    for (const std::string prefix : {"HTTP/1.1 200 OK\r\nX-Slow: ", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n"}) {
        SCOPED_TRACE(prefix);
        RawServer server([&prefix](RawServer& s, int fd) {
            if (!s.send(fd, prefix)) return;
            while (s.send(fd, "x")) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        });
        auto began = std::chrono::steady_clock::now();
        HttpGet get = HttpGet::start(local(server.port()), limits);
        ASSERT_TRUE(waitFor(get, 5));
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        EXPECT_EQ(get.error(), "GET " + local(server.port()) + ": reply took longer than 1000 ms");
        // The lower bound shows that the request was not dropped early, say at the 300 ms read
        // timeout; the upper one leaves room for polling and a busy machine.
        EXPECT_GT(took, 0.9);
        EXPECT_LT(took, 1.6);
    }
}

// A redirect is not followed: the request fails with its status, and the other address is never asked.
TEST(HttpGetTest, ARedirectIsAFailedRequest) {
    // The target would answer with a good configuration, so a followed redirect would show twice:
    // in the text and in the count of requests.
    LocalConfigServer elsewhere("{\"delay\":5}");
    for (int status : {301, 302, 307, 308}) {
        SCOPED_TRACE(status);
        RawServer server([&](RawServer& s, int fd) {
            // The length of 0 makes this a complete reply, so the failure can come only from the
            // status and not from a body cut short.
            s.send(fd, "HTTP/1.1 " + std::to_string(status) + " Moved\r\nLocation: " + local(elsewhere.port()) +
                           "\r\nContent-Length: 0\r\n\r\n");
        });
        HttpGet get = HttpGet::start(local(server.port()));
        ASSERT_TRUE(waitFor(get, 5));
        EXPECT_EQ(get.error(), "GET " + local(server.port()) + ": HTTP status " + std::to_string(status));
        EXPECT_EQ(get.text(), "");
    }
    EXPECT_EQ(elsewhere.requests(), 0);
}

// The body is found by its length, by chunks or by the end of the connection; a reply cut short or
// not HTTP at all is a failed request.
TEST(HttpGetTest, RepliesAreFramedByLengthChunksOrTheClose) {
    // `error` is written without the "GET address: " in front, which the loop adds; empty means
    // that the request succeeds. `bytewise` sends the reply one byte at a time.
    struct Case { const char* what; std::string wire; std::string body; std::string error; bool bytewise = false; };
    // Two chunks, of 5 and 6 bytes, join to "hello world". The second size carries an extension
    // and a trailer line follows the last chunk; neither may reach the body.
    const std::string chunked =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6;x=1\r\n world\r\n0\r\nX-T: 1\r\n\r\n";
    // Bytes after the stated length are dropped: length 2 turns "hello" into "he". Chunk sizes are
    // hexadecimal, so A means ten bytes. A cut reply gives an error and no text, never the part
    // that arrived, and a 503 withholds its body though it came whole.
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 5\r\n\r\nhello", "hello", ""},
        {"length, any case, more bytes after", "HTTP/1.1 200 OK\r\ncontent-LENGTH:  2 \r\n\r\nhello", "he", ""},
        {"chunks", chunked, "hello world", ""},
        {"chunks, a byte at a time", chunked, "hello world", "", true},
        {"length, a byte at a time", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", "hello", "", true},
        {"chunk sizes in hex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nA\r\n0123456789\r\n0\r\n\r\n", "0123456789", ""},
        {"until the close", "HTTP/1.0 200 OK\r\n\r\nuntil close", "until close", ""},
        {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", "ok", ""},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", "", ""},
        {"error status", "HTTP/1.1 503 Busy\r\nContent-Length: 4\r\n\r\nbusy", "", "HTTP status 503"},
        {"length cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort", "", "the connection closed before the reply was complete"},
        {"chunks cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", "", "the connection closed before the reply was complete"},
        {"headers cut short", "HTTP/1.1 200 OK\r\nContent-Len", "", "the connection closed before the reply was complete"},
        {"nothing", "", "", "the connection closed before the reply was complete"},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n", "", "bad chunk size 'zz'"},
        {"bad length", "HTTP/1.1 200 OK\r\nContent-Length: 12a\r\n\r\nhello", "", "bad Content-Length '12a'"},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", "", "not an HTTP reply"},
        {"bad status", "HTTP/1.1 2x0 OK\r\n\r\n", "", "not an HTTP reply"},
    };
    std::string wire;
    bool bytewise = false;
    RawServer server([&](RawServer& s, int fd) {
        if (!bytewise) {
            s.send(fd, wire);
            return;
        }
        // Separate sends with pauses can split the reply anywhere, also inside a CRLF or a chunk
        // size, so the reader has to carry on from any point.
        for (char c : wire) {
            if (!s.send(fd, std::string(1, c))) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wire = c.wire;
        // Both shared values are set before the request starts, and waitFor has seen the previous
        // one end, so the handler does not read them while they change.
        bytewise = c.bytewise;
        HttpGet get = HttpGet::start(local(server.port()));
        ASSERT_TRUE(waitFor(get, 5));
        EXPECT_EQ(get.error(), c.error.empty() ? "" : "GET " + local(server.port()) + ": " + c.error);
        EXPECT_EQ(get.text(), c.body);
    }
}

TEST(HttpGetTest, ASilentServerIsGivenUpWithinTheDefaultTimeouts) {
    SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    auto began = std::chrono::steady_clock::now();
    HttpGet get = HttpGet::start(local(silent.port()));
    // The server never answers, so a request already done at this point would mean that start()
    // had blocked until it gave up.
    EXPECT_FALSE(get.isDone()) << "start does not wait";
    HttpLimits defaults;
    ASSERT_TRUE(waitFor(get, 10));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // The bound is computed from the default read timeout, so it follows a change of that default;
    // 1.5 s is the slack.
    EXPECT_LT(took, std::chrono::duration<double>(defaults.readTimeout).count() + 1.5);
    EXPECT_NE(get.error().find("no complete reply"), std::string::npos) << get.error();
}

TEST(HttpGetTest, AnAbandonedRequestEndsByItself) {
    // Whatever an earlier test left running ends first (the default limits bound it).
    ASSERT_TRUE(liveRequestsFallTo(0, 15)) << HttpGet::liveRequests() << " requests still at work";
    SilentServer silent;
    HttpLimits quick;
    quick.readTimeout = std::chrono::milliseconds(100);
    {
        HttpGet dropped = HttpGet::start(local(silent.port()), quick);
        EXPECT_EQ(HttpGet::liveRequests(), 1);
    }
    // Nobody polls it any more; its thread still gives up at the read timeout and lets go.
    EXPECT_TRUE(liveRequestsFallTo(0, 2)) << "the dropped request is still at work";
}
