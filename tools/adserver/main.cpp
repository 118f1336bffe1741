// brigfort-adserver: a small ads configuration server for local play and tests. It serves one JSON
// file on 127.0.0.1 at the game's test address ("/game_config", port 8080 by default) and at the
// server path "/adsserver-v3/game_config", and prints one line per request.
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

namespace {
// The initial values double as the defaults, because parseOptions writes only the fields whose
// options appear on the command line.
struct Options {
    int port = 8080;
    std::string file = "config.json";
    int delayMs = 0;
    bool help = false;
};

const char* kUsage =
    "usage: brigfort-adserver [--port N] [--file config.json] [--delay-ms N]\n"
    "  --port N       port on 127.0.0.1 to listen on (default 8080)\n"
    "  --file PATH    the JSON file to serve (default config.json); read again at each request\n"
    "  --delay-ms N   wait N milliseconds before each reply (to try slow servers)\n";

// Accepts plain decimal digits only, so a sign, a space or an empty text fails, and out keeps its
// old value on failure. The limit of 9 digits keeps v at or below 999999999, which fits even a
// 32-bit long, so the sum cannot overflow before the range check. "8080" builds up as 8, 80, 808,
// 8080.
bool parseInt(const std::string& text, long lo, long hi, int& out) {
    if (text.empty() || text.size() > 9) return false;
    long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

// Reads left to right, so a repeated option takes its last value. Each false return sets error
// first, since main prints it. --help does not end the loop: a bad option after it still fails.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Captures i by reference, so taking a value also moves the loop past it. The next
        // argument is taken whatever it looks like: "--file --port" names a file called "--port".
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) { error = "option " + a + " needs a value"; return false; }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--port") {
            if (!value(v)) return false;
            if (!parseInt(v, 1, 65535, o.port)) { error = "option --port: '" + v + "' is not a port number (1 to 65535)"; return false; }
        } else if (a == "--file") {
            if (!value(v)) return false;
            if (v.empty()) { error = "option --file: empty file name"; return false; }
            o.file = v;
        } else if (a == "--delay-ms") {
            if (!value(v)) return false;
            if (!parseInt(v, 0, 600000, o.delayMs)) { error = "option --delay-ms: '" + v + "' is not a number of milliseconds (0 to 600000)"; return false; }
        } else {
            error = "unknown option '" + a + "' (try --help)";
            return false;
        }
    }
    return true;
}

// Binary mode keeps the bytes as they are on disk, with no newline translation. If the file cannot
// be opened, text is left alone; an empty file gives an empty text and true.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "brigfort-adserver: %s\n", message.c_str());
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    Options opt;
    std::string error;
    if (!parseOptions(argc, argv, opt, error)) return fail(error);
    if (opt.help) { std::fputs(kUsage, stdout); return 0; }

    std::string text;
    // This first read stops a wrong path at startup and feeds the check below; replies do not use
    // this text.
    if (!readFile(opt.file, text)) return fail("cannot read " + opt.file);
    // A file that is not a JSON object is still served (the game must cope with it), but said.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    // With exceptions turned off in the parse call, bad JSON comes back as a discarded value
    // instead of a throw.
    if (doc.is_discarded() || !doc.is_object())
        std::fprintf(stderr, "brigfort-adserver: warning: %s is not a JSON object; serving it anyway\n", opt.file.c_str());

    httplib::Server server;
    // Holds opt by reference, which works because opt lives in main until listening ends and is
    // not changed after parsing.
    auto serve = [&opt](const httplib::Request& req, httplib::Response& res) {
        if (opt.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(opt.delayMs));
        std::string body;
        // Reading again here lets an edited file take effect without a restart. If it has gone,
        // this request gets a 500 and the server carries on.
        if (!readFile(opt.file, body)) {
            res.status = 500;
            res.set_content("cannot read " + opt.file + "\n", "text/plain");
        } else {
            res.status = 200;
            res.set_content(body, "application/json");
        }
        // Rebuilt from the parsed parameters, which httplib keeps sorted by key, so "?b=2&a=1" is
        // printed as "?a=1&b=2".
        std::string query;
        for (auto& [k, v] : req.params) query += (query.empty() ? "?" : "&") + k + "=" + v;
        std::printf("GET %s%s -> %d\n", req.path.c_str(), query.c_str(), res.status);
        std::fflush(stdout);
    };
    server.Get("/game_config", serve);
    server.Get("/adsserver-v3/game_config", serve);

    // Binding apart from listening lets a taken port be reported before the "serving" line is
    // printed.
    if (!server.bind_to_port("127.0.0.1", opt.port))
        return fail("cannot listen on 127.0.0.1:" + std::to_string(opt.port) + " (is the port in use?)");
    std::printf("brigfort-adserver: serving %s at http://127.0.0.1:%d/game_config\n", opt.file.c_str(), opt.port);
    std::fflush(stdout);
    // Blocks here, handling requests, until the server stops.
    if (!server.listen_after_bind()) return fail("the server stopped on an error");
    return 0;
}
