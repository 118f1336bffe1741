// A scripted headless run from the main menu with the local configuration server running: the
// reply body is logged, and after a stage the results screen's play button shows an interstitial,
// which its close button takes away.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "program_run.h"
#include "services_support.h"

namespace fs = std::filesystem;

namespace {
// Probes by opening a real TCP connection to the loopback address and closing it at once, so true
// means that something accepts connections on the port, not just that a process was started.
bool listening(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Port and address go into the structure in network byte order; without htons, port 8080
    // (0x1F90) would be dialled as 36895 (0x901F) on a little-endian machine.
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}


// Searches the log's dump lines for a drawn AdCloseButton in exactly this frame. A frame that has
// no dump line gives false as well.
bool adShownAt(const std::string& log, long frame) {
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("dump ", 0) != 0) continue;
        // The last argument turns off exceptions, so a malformed line becomes a discarded value
        // and is passed over. That check has to come before value(), which throws on anything but
        // an object.
        auto j = nlohmann::json::parse(line.substr(5), nullptr, false);
        if (!j.is_discarded() && j.value("frame", 0L) == frame && j.value("name", "") == "AdCloseButton" && j.value("drawn", false))
            return true;
    }
    return false;
}
}  // namespace

TEST(AdsRun, TheResultsScreensPlayButtonShowsAnInterstitialFromTheFetchedConfiguration) {
#ifndef BRIGFORT_ADSERVER
    GTEST_SKIP() << "no brigfort-adserver in this build";
#else
    // The process id keeps simultaneous runs out of each other's folders, and remove_all clears
    // what an earlier run with the same id left behind.
    fs::path dir = fs::temp_directory_path() / ("brigfort-ads-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "stages");
    fs::create_directories(dir / "save");
    std::ofstream(dir / "stages" / "stage-01.txt") << ownGoalStage();
    // Compared byte for byte with the log later, so its spacing matters: a reply that was parsed
    // and written out again would not match.
    const std::string body = R"({"idFullAdmobAndroid": "our-interstitial", "percentFb": 0, "delay": 2})";
    std::ofstream(dir / "config.json") << body;
    int port = refusedPort();  // nothing listens on it until the server starts
    pid_t server = ::fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
        // Named strings keep the c_str() pointers valid until execl. If execl fails, _exit ends
        // the child without running the test program's own exit handlers.
        std::string p = std::to_string(port), f = (dir / "config.json").string();
        ::execl(BRIGFORT_ADSERVER, BRIGFORT_ADSERVER, "--port", p.c_str(), "--file", f.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Waits at most about 2 seconds (100 tries, 20 ms apart), because the game may ask for its
    // configuration as soon as it starts.
    for (int i = 0; i < 100 && !listening(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(listening(port));

    std::ofstream(dir / "input.txt") << "5 press PlayButton\n"   // Menu → LevelPick
                                        "15 press Level 1\n"      // → Map 1
                                        "70 joystick DOWN\n"      // a tap turns the tank to its base
                                        "71 joystick release\n"
                                        "75 fire down\n"
                                        "150 fire up\n"
                                        "260 press PlayButton\n"  // results screen → the stage again, with an ad
                                        "265 dump\n"
                                        "270 press AdCloseButton\n"
                                        "275 dump\n";
    fs::path log = dir / "log.txt";
    std::string cmd = std::string("'") + BRIGFORT_BINARY + "' --headless --frames 280 --ads-test-port " + std::to_string(port) +
                      " --save-dir '" + (dir / "save").string() + "' --stages-dir '" + (dir / "stages").string() +
                      "' --input '" + (dir / "input.txt").string() + "' --log '" + log.string() + "' > /dev/null 2>&1";
    // Blocks until the game ends. The server is then stopped and reaped before the first assertion
    // that could leave the test early.
    int st = std::system(cmd.c_str());
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    std::string text = readFile(log);
    EXPECT_NE(text.find(body), std::string::npos) << "the reply body, unchanged, in the log";
    EXPECT_NE(text.find("MainHouse explore!"), std::string::npos);
    EXPECT_NE(text.find("LevelPick map: 1"), std::string::npos);
    EXPECT_TRUE(adShownAt(text, 265)) << text;
    EXPECT_FALSE(adShownAt(text, 275));
    fs::remove_all(dir);
#endif
}
