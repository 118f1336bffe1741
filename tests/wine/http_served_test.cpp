// The game's HTTP GET against a server of another process, run where the tests' own servers are
// not (the Windows build under Wine): scripts/windows-test.sh serves a file and names it in
// BRIGFORT_SERVED_URL with its text in BRIGFORT_SERVED_TEXT, and a port where nothing listens in
// BRIGFORT_SILENT_URL.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/http.h"

namespace {
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
}  // namespace

TEST(HttpServed, TheBodyComesBackAndAClosedPortIsNamed) {
    const std::string served = env("BRIGFORT_SERVED_URL"), silent = env("BRIGFORT_SILENT_URL");
    ASSERT_FALSE(served.empty() || silent.empty()) << "no server named in BRIGFORT_SERVED_URL and BRIGFORT_SILENT_URL";

    HttpGet get = HttpGet::start(served);
    ASSERT_TRUE(get.wait(std::chrono::seconds(15)));
    EXPECT_EQ(get.error(), "");
    EXPECT_EQ(get.text(), env("BRIGFORT_SERVED_TEXT"));

    HttpGet refused = HttpGet::start(silent);
    ASSERT_TRUE(refused.wait(std::chrono::seconds(15)));
    EXPECT_EQ(refused.error().rfind("GET " + silent + ": cannot connect (", 0), 0u) << refused.error();
}
