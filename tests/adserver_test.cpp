// brigfort-adserver, the local configuration server: it serves its file at the test address and
// the server path, and refuses bad options with one clear line.
#ifdef BRIGFORT_ADSERVER
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/http.h"
#include "tests/services_support.h"

// POSIX leaves this declaration to the program; it is passed to posix_spawn so that the tool
// inherits the test's environment.
extern char** environ;
namespace fs = std::filesystem;

namespace {
// A run of the tool with its standard output and error read through pipes.
class ToolRun {
public:
    // Starts the tool at once with `args` behind its own path as argv[0]. Pointers into the
    // strings are taken only after the insert, which may move them, and `args` lives until the
    // spawn is over.
    explicit ToolRun(std::vector<std::string> args) {
        args.insert(args.begin(), BRIGFORT_ADSERVER);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2], err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, descriptors 1 and 2 become the write ends of the two pipes; the read ends
        // are closed there because only the test reads.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        // The id is not to be relied on after a failed spawn, so it is set back to -1, which the
        // destructor takes as nothing to stop.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        // The local arrays hide the public strings of the same names here. Only the read ends are
        // kept, and they are made non-blocking so that drain() can return when a pipe is empty.
        out_ = out[0];
        err_ = err[0];
        ::fcntl(out_, F_SETFL, O_NONBLOCK);
        ::fcntl(err_, F_SETFL, O_NONBLOCK);
    }
    // Stops a tool that is still running and reaps it. Once exitStatus() has reaped it, exited_
    // prevents a signal to an id the system may have given to another process.
    ~ToolRun() {
        if (pid_ > 0 && !exited_) { ::kill(pid_, SIGTERM); ::waitpid(pid_, nullptr, 0); }
        if (out_ >= 0) ::close(out_);
        if (err_ >= 0) ::close(err_);
    }
    // Reads what the tool wrote until `part` appears in its output or `seconds` pass.
    bool waitForOutput(const std::string& part, double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The text is searched before the clock is read, and `out` keeps everything since the
        // start, so output that arrived during an earlier wait is found at once.
        while (out.find(part) == std::string::npos) {
            if (std::chrono::steady_clock::now() > until) return false;
            drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Waits for the tool to end; its exit status, or -1 when it did not end in time.
    int exitStatus(double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            // WNOHANG makes waitpid return immediately while the tool runs, which leaves the
            // deadline to the loop.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                // Picks up what the tool wrote between the previous read and its end, so `out` and
                // `err` are complete when the status is returned. A tool ended by a signal gives
                // -1, like a timeout.
                drain();
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            // Emptying the pipes while waiting keeps a talkative tool from blocking on a full one
            // and never ending.
            drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }
    std::string out, err;

private:
    // Appends whatever is ready in both pipes. Each loop stops at 0 (the write end is closed) or
    // at -1 (nothing to read just now).
    void drain() {
        char buf[4096];
        for (ssize_t n; (n = ::read(out_, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
        for (ssize_t n; (n = ::read(err_, buf, sizeof buf)) > 0;) err.append(buf, static_cast<std::size_t>(n));
    }
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    bool exited_ = false;
};

std::string writeTemp(const std::string& name, const std::string& text) {
    fs::path p = fs::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
    std::ofstream(p) << text;
    return p.string();
}

// Folds every outcome into one string so that a test needs a single comparison: the reply text,
// "error: " with the reason, or "no reply" after 5 seconds.
std::string fetch(const std::string& address) {
    HttpGet get = HttpGet::start(address);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!get.isDone() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return get.isDone() ? (get.failed() ? "error: " + get.error() : get.text()) : "no reply";
}
}  // namespace

TEST(AdServerTool, ServesItsFileAtBothPathsAndReadsItAgainEachTime) {
    std::string file = writeTemp("adserver-config.json", R"({"percentFb":0,"delay":3})");
    int port = refusedPort();
    ToolRun run({"--port", std::to_string(port), "--file", file});
    // The tool reports "serving" before any request is made; a fetch sent earlier could be
    // refused.
    ASSERT_TRUE(run.waitForOutput("serving", 5)) << run.err;
    std::string base = "http://127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(fetch(base + "/game_config?id=com.abc"), R"({"percentFb":0,"delay":3})");
    // Replaces the file while the tool runs. The next reply must be the new text, which a copy
    // kept from startup would fail.
    std::ofstream(file) << R"({"delay":7})";
    EXPECT_EQ(fetch(base + "/adsserver-v3/game_config?id=com.pelvane.brigfort&os=android"), R"({"delay":7})");
    EXPECT_NE(fetch(base + "/other").find("HTTP status 404"), std::string::npos);
    // Waiting for the second request's log line also brings in the earlier ones, so the first
    // request can be looked up in run.out without another wait.
    ASSERT_TRUE(run.waitForOutput("os=android", 5));
    EXPECT_NE(run.out.find("GET /game_config?id=com.abc -> 200"), std::string::npos) << run.out;
    fs::remove(file);
}

TEST_F(ServicesTest, TheAdsManagerTakesItsConfigurationFromTheTool) {
    std::string file = writeTemp("adserver-manager.json", R"({"idFullFbAndroid":"local-fb","percentFb":100,"delay":9})");
    int port = refusedPort();
    ToolRun run({"--port", std::to_string(port), "--file", file});
    ASSERT_TRUE(run.waitForOutput("serving", 5)) << run.err;
    AdsManager* m = fetchFrom(port);
    ASSERT_TRUE(m->config.has_value());
    // Each value is traced from the file to the manager: delay 9 becomes timeBetweenShowAds, and
    // idFullFbAndroid becomes the placement id.
    EXPECT_EQ(m->timeBetweenShowAds, 9);
    ASSERT_NE(m->interstitialFb, nullptr);
    EXPECT_EQ(m->interstitialFb->placementId(), "local-fb");
    fs::remove(file);
}

TEST(AdServerTool, BadOptionsGetOneLineEach) {
    struct Case { std::vector<std::string> args; std::string message; };
    const Case cases[] = {
        {{"--port", "0"}, "option --port: '0' is not a port number (1 to 65535)"},
        {{"--port", "http"}, "option --port: 'http' is not a port number (1 to 65535)"},
        {{"--port"}, "option --port needs a value"},
        {{"--delay-ms", "-4"}, "option --delay-ms: '-4' is not a number of milliseconds (0 to 600000)"},
        {{"--verbose"}, "unknown option '--verbose' (try --help)"},
        {{"--file", "/no/such/brigfort/config.json"}, "cannot read /no/such/brigfort/config.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ToolRun run(c.args);
        // Must come before the look at run.err, since it is exitStatus() that reads the pipes.
        EXPECT_EQ(run.exitStatus(5), 2);
        // Full equality, not a search, so a second line or a usage text on standard error would
        // fail the case.
        EXPECT_EQ(run.err, "brigfort-adserver: " + c.message + "\n");
    }
}
#endif
