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
std::string local(int port) { return "http://127.0.0.1:" + std::to_string(port) + "/game_config?id=com.abc"; }
}  // namespace

TEST(HttpAddress, SplitsPlainHttpAddressesAndNamesWhatIsWrong) {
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
        int port = 0;
        EXPECT_EQ(splitHttpAddress(c.address, host, port, target, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
            EXPECT_EQ(target, c.target);
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST(HttpGetTest, BodyComesBackUnchangedAndErrorsNameTheAddress) {
    const std::string body = "{\"a\": \"\xC3\xA9\"}\r\n  ";
    LocalConfigServer server(body);
    HttpGet ok = HttpGet::start(local(server.port()));
    ASSERT_TRUE(waitFor(ok, 5));
    EXPECT_EQ(ok.error(), "");
    EXPECT_FALSE(ok.failed());
    EXPECT_EQ(ok.text(), body);

    server.setBody("gone", 500);
    HttpGet bad = HttpGet::start(local(server.port()));
    ASSERT_TRUE(waitFor(bad, 5));
    EXPECT_TRUE(bad.failed());
    EXPECT_EQ(bad.error(), "GET " + local(server.port()) + ": HTTP status 500");

    HttpGet refused = HttpGet::start(local(refusedPort()));
    ASSERT_TRUE(waitFor(refused, 5));
    EXPECT_NE(refused.error().find("cannot connect"), std::string::npos) << refused.error();

    HttpGet scheme = HttpGet::start("https://127.0.0.1/x");
    ASSERT_TRUE(waitFor(scheme, 5));
    EXPECT_NE(scheme.error().find("only http://"), std::string::npos) << scheme.error();
}

TEST(HttpGetTest, BodyBeyondTheCapIsRefused) {
    HttpLimits limits;
    limits.maxBodyBytes = 1000;
    LocalConfigServer server(std::string(1000, 'a'));
    HttpGet exact = HttpGet::start(local(server.port()), limits);
    ASSERT_TRUE(waitFor(exact, 5));
    EXPECT_EQ(exact.text().size(), 1000u) << exact.error();

    server.setBody(std::string(1001, 'a'));
    HttpGet over = HttpGet::start(local(server.port()), limits);
    ASSERT_TRUE(waitFor(over, 5));
    EXPECT_EQ(over.error(), "GET " + local(server.port()) + ": reply larger than 1000 bytes");
    EXPECT_EQ(over.text(), "");
}

TEST(HttpGetTest, ASilentServerIsGivenUpWithinTheDefaultTimeouts) {
    SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    auto began = std::chrono::steady_clock::now();
    HttpGet get = HttpGet::start(local(silent.port()));
    EXPECT_FALSE(get.isDone()) << "start does not wait";
    HttpLimits defaults;
    ASSERT_TRUE(waitFor(get, 10));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_LT(took, std::chrono::duration<double>(defaults.readTimeout).count() + 1.5);
    EXPECT_NE(get.error().find("no complete reply"), std::string::npos) << get.error();
}

TEST(HttpGetTest, AnAbandonedRequestEndsByItself) {
    SilentServer silent;
    HttpLimits quick;
    quick.readTimeout = std::chrono::milliseconds(100);
    { HttpGet dropped = HttpGet::start(local(silent.port()), quick); }
    // Nothing to wait for: the request's thread owns its state; this only must not crash or hang.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SUCCEED();
}
