// The real game in a real window: starts Xvfb on a free display, runs the brigfort program in a
// 16:10 window (a game area of 1280 x 720 between bars), and sends real X input with xdotool: F12
// for a screenshot, a click held on the left side of the joystick, and P. The log must show the
// tank turned left and the game paused; the screenshots must show the bars, and the pause menu's
// home button where there was none before. With the software renderer the window is drawn without
// loading OpenGL. Keys held (the server repeating them) and tapped as a battle is lost leave the
// results screen waiting for a press of its own. Skipped where Xvfb or xdotool is missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/x11_clipboard.h"
#ifdef BRIGFORT_X11_CLIPBOARD
#include <X11/Xlib.h>
#endif
#include "program_run.h"

namespace fs = std::filesystem;

namespace {
// ------------------------------------------------------------------ reading our PNG files

// Inflate (RFC 1951), enough for any zlib stream: stored, fixed and dynamic Huffman blocks.
class Inflater {
public:
    // Keeps only a pointer into the caller's bytes, so they must outlive the object. The data is
    // the bare deflate stream; readPng steps over the two zlib header bytes first.
    Inflater(const std::uint8_t* p, std::size_t n) : p_(p), n_(n) {}
    // Appends the output of one block after another until a block carries the last-block flag. All
    // blocks write to the same vector, so a back reference may reach into an earlier block. Block
    // type 3 is refused.
    bool run(std::vector<std::uint8_t>& out) {
        int last = 0;
        do {
            last = bits(1);
            int type = bits(2);
            bool ok = type == 0 ? stored(out) : type == 1 ? fixed(out) : type == 2 ? dynamic(out) : false;
            if (!ok || bad_) return false;
        } while (!last);
        return true;
    }

private:
    // A canonical Huffman code: count[n] is how many codes are n bits long, and symbol lists the
    // symbols by code length, then by value. That is enough to decode without storing the codes
    // themselves.
    struct Huffman {
        std::vector<int> count = std::vector<int>(16, 0), symbol;
    };
    const std::uint8_t* p_;
    std::size_t n_, pos_ = 0;
    // The unread rest of the current byte, its next bit lowest, with have_ bits still in it.
    std::uint32_t buf_ = 0;
    int have_ = 0;
    bool bad_ = false;

    // Takes k bits, lowest first: from a byte of 5 (binary 101), bits(1) gives 1 and then bits(2)
    // gives 2. With k = 0 it gives 0 and reads nothing, which codes() needs for symbols without
    // extra bits.
    int bits(int k) {
        std::uint32_t v = 0;
        for (int i = 0; i < k; ++i) {
            if (have_ == 0) {
                // The returned 0 looks like real data, so bad_ stays set and the callers test it
                // before they trust a result.
                if (pos_ >= n_) { bad_ = true; return 0; }
                buf_ = p_[pos_++];
                have_ = 8;
            }
            v |= (buf_ & 1u) << i;
            buf_ >>= 1;
            --have_;
        }
        return static_cast<int>(v);
    }
    static Huffman build(const std::vector<int>& lengths) {
        Huffman h;
        h.symbol.assign(lengths.size(), 0);
        for (int l : lengths) h.count[static_cast<std::size_t>(l)]++;
        h.count[0] = 0;
        std::vector<int> offs(16, 0);
        // offs[n] becomes the first slot in symbol for codes of n bits. Lengths {2, 1, 2} give
        // offs[1] = 0 and offs[2] = 1, so symbol ends up as {1, 0, 2}. A symbol of length 0 has no
        // code and is passed over.
        for (int l = 1; l < 15; ++l) offs[static_cast<std::size_t>(l + 1)] = offs[static_cast<std::size_t>(l)] + h.count[static_cast<std::size_t>(l)];
        for (std::size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s]) h.symbol[static_cast<std::size_t>(offs[static_cast<std::size_t>(lengths[s])]++)] = static_cast<int>(s);
        return h;
    }
    // Adds one bit at a time, the code's highest bit first. At each length, first is the lowest
    // code of that length and index the number of shorter codes. With lengths {2, 1, 2} and bits
    // 1, 1: code 1 is no one-bit code, first becomes 2, code becomes 3, and symbol[1 + 1] gives 2.
    int decode(const Huffman& h) {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= bits(1);
            int count = h.count[static_cast<std::size_t>(len)];
            if (code - count < first) return h.symbol[static_cast<std::size_t>(index + (code - first))];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        // No code of up to 15 bits matched, which also happens with a table that has no codes at
        // all.
        bad_ = true;
        return -1;
    }
    bool stored(std::vector<std::uint8_t>& out) {
        // A stored block starts on a byte boundary, so the rest of the current byte is dropped.
        // bits() loads a single byte at a time, so pos_ already stands on the next whole one.
        have_ = 0;
        if (pos_ + 4 > n_) return false;
        // The length is two bytes, low byte first; the two bytes after it hold its complement and
        // are stepped over.
        unsigned len = p_[pos_] | (p_[pos_ + 1] << 8);
        pos_ += 4;
        if (pos_ + len > n_) return false;
        out.insert(out.end(), p_ + pos_, p_ + pos_ + len);
        pos_ += len;
        return true;
    }
    // Decodes literals and matches until the end-of-block symbol. A match length or distance is a
    // base plus extra bits: symbol 265 is index 8, base 11 with one extra bit, so 11 or 12;
    // distance code 4 is 5 or 6.
    bool codes(std::vector<std::uint8_t>& out, const Huffman& lit, const Huffman& dist) {
        static const int lbase[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const int lext[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static const int dbase[] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073,
                                    4097, 6145, 8193, 12289, 16385, 24577};
        static const int dext[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        for (;;) {
            int sym = decode(lit);
            // At the end of the input decode() may still return a valid-looking symbol built from
            // zero bits, hence the test of bad_ as well.
            if (bad_ || sym < 0) return false;
            if (sym < 256) { out.push_back(static_cast<std::uint8_t>(sym)); continue; }
            if (sym == 256) return true;
            sym -= 257;
            // Symbols 286 and 287 have codes in the fixed table but no length, and would index
            // past the 29 entries.
            if (sym >= 29) return false;
            int len = lbase[sym] + bits(lext[sym]);
            int d = decode(dist);
            if (d < 0 || d >= 30) return false;
            std::size_t back = static_cast<std::size_t>(dbase[d] + bits(dext[d]));
            // A match may not start before the first byte of output.
            if (back > out.size()) return false;
            // Copied byte by byte because a match may overlap its own output: after "ab", distance
            // 2 and length 5 append "ababa". The size grows with each push, so the source moves
            // along too.
            for (int i = 0; i < len; ++i) out.push_back(out[out.size() - back]);
        }
    }
    bool fixed(std::vector<std::uint8_t>& out) {
        std::vector<int> l(288), d(30, 5);
        // The lengths the format prescribes. All 288 symbols take part, even the two that codes()
        // refuses, because they shift the values of the other nine-bit and eight-bit codes.
        for (int i = 0; i < 288; ++i) l[static_cast<std::size_t>(i)] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        return codes(out, build(l), build(d));
    }
    bool dynamic(std::vector<std::uint8_t>& out) {
        static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        // The declarators are evaluated left to right, which matters as each one takes its bits
        // from the stream. They give 257 to 288, 1 to 32 and 4 to 19.
        int nlen = bits(5) + 257, ndist = bits(5) + 1, ncode = bits(4) + 4;
        std::vector<int> cl(19, 0);
        // The lengths arrive in the order of the table above, and those not sent stay 0.
        for (int i = 0; i < ncode; ++i) cl[static_cast<std::size_t>(order[i])] = bits(3);
        Huffman lencode = build(cl);
        // Literal and distance lengths form one list, since a repeat may run from the first set
        // into the second; they are split only afterwards.
        std::vector<int> lengths;
        while (static_cast<int>(lengths.size()) < nlen + ndist) {
            int sym = decode(lencode);
            if (bad_ || sym < 0) return false;
            if (sym < 16) { lengths.push_back(sym); continue; }
            int value = 0, repeat = 0;
            // Symbol 16 repeats the previous length 3 to 6 times, so it can't come first. Symbol
            // 17 stands for 3 to 10 zeros and 18 for 11 to 138.
            if (sym == 16) {
                if (lengths.empty()) return false;
                value = lengths.back();
                repeat = 3 + bits(2);
            } else if (sym == 17) {
                repeat = 3 + bits(3);
            } else {
                repeat = 11 + bits(7);
            }
            lengths.insert(lengths.end(), static_cast<std::size_t>(repeat), value);
        }
        std::vector<int> l(lengths.begin(), lengths.begin() + nlen), d(lengths.begin() + nlen, lengths.begin() + nlen + ndist);
        return codes(out, build(l), build(d));
    }
};

// Rows from the top down, four bytes a pixel, with no padding between rows.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    // Does no range check; brightness() clips its square to the picture before calling it.
    const std::uint8_t* at(int x, int y) const { return &rgba[static_cast<std::size_t>(y * width + x) * 4]; }
};

// An 8-bit RGBA PNG, as the game writes them.
std::optional<Picture> readPng(const fs::path& path, std::string& why) {
    std::ifstream f(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The 8-byte signature and a whole IHDR chunk of 25 bytes. A file that can't be opened reads
    // as empty and ends here too.
    if (bytes.size() < 8 + 25) { why = "too short"; return std::nullopt; }
    auto be32 = [&](std::size_t i) { return (bytes[i] << 24) | (bytes[i + 1] << 16) | (bytes[i + 2] << 8) | bytes[i + 3]; };
    Picture pic;
    std::vector<std::uint8_t> z;
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, hence the step
    // of 12 + len.
    for (std::size_t i = 8; i + 8 <= bytes.size();) {
        std::size_t len = static_cast<std::size_t>(be32(i));
        std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(i + 4), bytes.begin() + static_cast<std::ptrdiff_t>(i + 8));
        if (i + 12 + len > bytes.size()) { why = "chunk runs past the end"; return std::nullopt; }
        if (type == "IHDR") {
            pic.width = be32(i + 8);
            pic.height = be32(i + 12);
            if (bytes[i + 16] != 8 || bytes[i + 17] != 6) { why = "not 8-bit RGBA"; return std::nullopt; }
        } else if (type == "IDAT") {
            // The compressed stream may be split between IDAT chunks at any byte, so they are
            // joined before inflating.
            z.insert(z.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i + 8), bytes.begin() + static_cast<std::ptrdiff_t>(i + 8 + len));
        }
        i += 12 + len;
    }
    std::vector<std::uint8_t> raw;
    if (z.size() < 2 || !Inflater(z.data() + 2, z.size() - 2).run(raw)) { why = "broken image data"; return std::nullopt; }
    std::size_t stride = static_cast<std::size_t>(pic.width) * 4;
    // Every row is preceded by one filter byte: a 1280 x 800 picture has a stride of 5120 and
    // needs 5121 * 800 = 4096800 bytes.
    if (raw.size() < (stride + 1) * pic.height) { why = "image data too short"; return std::nullopt; }
    pic.rgba.assign(stride * pic.height, 0);
    for (int y = 0; y < pic.height; ++y) {
        int filter = raw[y * (stride + 1)];
        const std::uint8_t* in = &raw[y * (stride + 1) + 1];
        std::uint8_t* row = &pic.rgba[y * stride];
        const std::uint8_t* up = y > 0 ? row - stride : nullptr;
        for (std::size_t x = 0; x < stride; ++x) {
            // The left, upper and upper-left neighbours, a pixel being 4 bytes; those outside the
            // picture count as 0. They are read from the restored picture, not the filtered input,
            // so rows must go top down and bytes left to right.
            int a = x >= 4 ? row[x - 4] : 0, b = up ? up[x] : 0, c = up && x >= 4 ? up[x - 4] : 0;
            int pred = 0;
            if (filter == 1) pred = a;
            else if (filter == 2) pred = b;
            else if (filter == 3) pred = (a + b) / 2;
            else if (filter == 4) {
                // The Paeth filter picks the neighbour nearest to a + b - c, ties going to a, then
                // b. With a = 10, b = 20, c = 12 the distances are 8, 2 and 6, so b is used.
                int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            // The sum wraps at 256, as the format requires: 200 + 100 gives 44.
            row[x] = static_cast<std::uint8_t>(in[x] + pred);
        }
    }
    return pic;
}

// ------------------------------------------------------------------ processes

bool onPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');)
        if (!d.empty() && ::access((fs::path(d) / tool).c_str(), X_OK) == 0) return true;
    return false;
}

// Starts a program with DISPLAY set, in a folder, its output into a file; its process id.
pid_t start(const std::vector<std::string>& args, const std::string& display, const fs::path& folder, const fs::path& output) {
    // The parent returns at once with the child's id and must reap it, through finish() or
    // waitpid. The child never returns from here: it becomes the program or leaves by _exit, which
    // doesn't run the test program's exit handlers.
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(127);
    // Opened after the change of folder, so a relative output path would be taken from the new
    // folder.
    int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) { ::dup2(fd, 1); ::dup2(fd, 2); }
    if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which live until execvp replaces the process;
    // the list must end with a null pointer.
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

// Waits for a process up to `seconds`; its exit status, or -1 after killing it.
int finish(pid_t pid, double seconds) {
    // The process is polled every 50 ms against a steady clock, so changes of the system time
    // don't alter the limit. A process ended by a signal also gives -1.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

int run(const std::vector<std::string>& args, const std::string& display, const fs::path& output, double seconds = 30) {
    return finish(start(args, display, {}, output), seconds);
}

class XvfbTest : public ::testing::Test {
protected:
    fs::path dir;
    pid_t xvfb = 0;
    std::string display;

    void SetUp() override {
        if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        dir = fs::temp_directory_path() / ("brigfort-xvfb-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The first display number that no server holds and that our server gets.
        for (int n = 70 + ::getpid() % 50; n < 400 && xvfb == 0; ++n) {
            std::string lock = "/tmp/.X" + std::to_string(n) + "-lock", socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (fs::exists(lock) || fs::exists(socket)) continue;
            std::string d = ":" + std::to_string(n);
            pid_t pid = start({"Xvfb", d, "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, "", {}, dir / "xvfb.log");
            for (int i = 0; i < 100 && !fs::exists(socket); ++i) {
                if (::waitpid(pid, nullptr, WNOHANG) == pid) { pid = 0; break; }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (pid != 0 && fs::exists(socket)) {
                xvfb = pid;
                display = d;
            } else if (pid != 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
        if (xvfb == 0) GTEST_SKIP() << "no Xvfb display could be started";
    }
    void TearDown() override {
        if (xvfb != 0) {
            ::kill(xvfb, SIGTERM);
            finish(xvfb, 5);
        }
        if (!dir.empty() && !::testing::Test::HasFailure()) fs::remove_all(dir);
    }
    void xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"xdotool"};
        all.insert(all.end(), args.begin(), args.end());
        EXPECT_EQ(run(all, display, dir / "xdotool.log", 20), 0) << args.front() << ": " << readFile(dir / "xdotool.log");
    }
    // The game's window once it is up (empty when it never came), given a moment to draw, focused.
    std::string gameWindow() {
        std::string id;
        for (int i = 0; i < 100 && id.empty(); ++i) {
            run({"xdotool", "search", "--onlyvisible", "--name", "Brigfort"}, display, dir / "search.out", 10);
            std::stringstream(readFile(dir / "search.out")) >> id;
            if (id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (id.empty()) return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        xdotool({"windowfocus", "--sync", id});
        return id;
    }
    // Waits up to `seconds` for a line of the game's log; where it starts in the log, or npos.
    std::size_t waitForLine(const std::string& line, double seconds, std::size_t from = 0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            std::size_t at = readFile(dir / "game.log").find(line, from);
            if (at != std::string::npos || std::chrono::steady_clock::now() > until) return at;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
};

struct Point {
    double x = 0, y = 0;
    bool found = false;
};

// Where the headless game (a 1000 x 750 game area, as in the window below) puts the pivot of the object `name`: its position
// in the scene dump of frame 2 of a run with these options, after `firstFrame` (an input line of
// frame 1, or none).
Point placeOf(const fs::path& dir, std::vector<std::string> options, const std::string& firstFrame, const std::string& name) {
    std::ofstream(dir / "layout.input") << firstFrame << "\n2 dump\n";
    std::vector<std::string> args = {BRIGFORT_BINARY, "--headless", "--frames", "2", "--input", (dir / "layout.input").string(), "--log",
                                     (dir / "layout.log").string()};
    args.insert(args.end(), options.begin(), options.end());
    Point p;
    if (run(args, "", dir / "layout.out") != 0) return p;
    std::stringstream lines(readFile(dir / "layout.log"));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("dump ", 0) != 0) continue;
        auto j = nlohmann::json::parse(line.substr(5), nullptr, false);
        if (!j.is_discarded() && j.value("name", "") == name) p = {j.value("x", 0.0), j.value("y", 0.0), true};
    }
    return p;
}

// The controls of a battle: the joystick, and the pause menu's home button once paused.
void layout(const fs::path& dir, Point& joystick, Point& home) {
    joystick = placeOf(dir, {"--scene", "Map 1", "--window", "1000x750"}, "", "Joystick");
    home = placeOf(dir, {"--scene", "Map 1", "--window", "1000x750"}, "1 press PauseButton", "HomeButton");
    ASSERT_TRUE(joystick.found) << "no Joystick in the dump: " << readFile(dir / "layout.out");
    ASSERT_TRUE(home.found) << "no HomeButton in the dump after pausing: " << readFile(dir / "layout.out");
}

// The window is 1000 x 800, narrower than 4:3: the game area is 1000 x 750 between bars 25
// pixels high.
int windowX(const Point& p) { return static_cast<int>(p.x); }
int windowY(const Point& p) { return 25 + 750 - static_cast<int>(p.y); }

// The mean brightness of a square of a picture.
double brightness(const Picture& p, int cx, int cy, int half) {
    // Averages red, green and blue, from 0 to 255, leaving alpha out. The far edges are excluded:
    // centre (640, 20) with half 20 covers columns 620 to 659 and rows 0 to 39, exactly the upper
    // bar. A square wholly outside the picture gives 0.
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, cy - half); y < std::min(p.height, cy + half); ++y)
        for (int x = std::max(0, cx - half); x < std::min(p.width, cx + half); ++x, ++n) sum += p.at(x, y)[0] + p.at(x, y)[1] + p.at(x, y)[2];
    return n ? sum / n / 3 : 0;
}
}  // namespace

TEST_F(XvfbTest, RealClicksAndKeysReachTheGameInAWindow) {
    Point joystick, home;
    ASSERT_NO_FATAL_FAILURE(layout(dir, joystick, home));

    pid_t game = start({BRIGFORT_BINARY, "--scene", "Map 1", "--window", "1000x800", "--frames", "300", "--mute", "--log",
                        (dir / "game.log").string(), "--screenshot", (dir / "last.png").string()},
                       display, dir, dir / "game.out");
    std::string id = gameWindow();
    ASSERT_FALSE(id.empty()) << "no game window: " << readFile(dir / "game.out");

    xdotool({"key", "F12"});  // a screenshot before anything was touched
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A finger held on the left side of the joystick.
    // The window stands centred on the display, narrower than it: points count from its corner.
    xdotool({"mousemove", "--window", id, std::to_string(windowX(joystick) - 40), std::to_string(windowY(joystick)), "mousedown", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    xdotool({"mouseup", "1"});
    xdotool({"key", "p"});

    int rc = finish(game, 60);
    ASSERT_EQ(rc, 0) << readFile(dir / "game.out");
    std::string log = readFile(dir / "game.log");
    EXPECT_NE(log.find("Direction = LEFT!"), std::string::npos) << log;
    EXPECT_NE(log.find("OnPause!True"), std::string::npos) << log;
    EXPECT_NE(log.find("Screenshot brigfort-1.png"), std::string::npos) << log;

    std::string why;
    auto before = readPng(dir / "brigfort-1.png", why);
    ASSERT_TRUE(before) << "brigfort-1.png: " << why;
    auto after = readPng(dir / "last.png", why);
    ASSERT_TRUE(after) << "last.png: " << why;
    for (const Picture* p : {&*before, &*after}) {
        ASSERT_EQ(p->width, 1000);
        ASSERT_EQ(p->height, 800);
        EXPECT_EQ(brightness(*p, 500, 12, 12), 0) << "the bar above is black";
        EXPECT_EQ(brightness(*p, 500, 788, 12), 0) << "the bar below is black";
    }
    // The camera's background and the map fill the game area.
    EXPECT_GT(brightness(*after, 500, 400, 300), 5);
    // Paused: the pause menu's home button stands where the running game showed none.
    double was = brightness(*before, windowX(home), windowY(home), 20), is = brightness(*after, windowX(home), windowY(home), 20);
    EXPECT_GT(std::abs(is - was), 10) << "home button area " << was << " before, " << is << " when paused";
}

TEST_F(XvfbTest, LeavingFullScreenThePictureFollowsTheWindowWithAndWithoutAWindowManager) {
    for (bool manager : {false, true}) {
        SCOPED_TRACE(manager ? "with openbox" : "with no window manager");
        if (manager && !onPath("openbox")) {
            std::cout << "openbox is not installed: the window manager's case is left out\n";
            continue;
        }
        pid_t wm = manager ? start({"openbox"}, display, dir, dir / "openbox.out") : 0;
        if (wm) std::this_thread::sleep_for(std::chrono::milliseconds(800));
        fs::remove(dir / "brigfort-1.png");
        fs::remove(dir / "brigfort-2.png");
        pid_t game = start({BRIGFORT_BINARY, "--scene", "Menu", "--window", "800x700", "--frames", "150", "--mute", "--save-dir",
                            (dir / "save").string()},
                           display, dir, dir / "game.out");
        std::string id = gameWindow();
        ASSERT_FALSE(id.empty()) << "no game window: " << readFile(dir / "game.out");
        xdotool({"key", "F11"});
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        xdotool({"key", "F11"});
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        xdotool({"key", "F12"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        xdotool({"windowsize", id, "1000", "900"});  // and a resize after it
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        xdotool({"key", "F12"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        int rc = finish(game, 30);
        if (wm) {
            ::kill(wm, SIGTERM);
            finish(wm, 5);
        }
        ASSERT_EQ(rc, 0) << readFile(dir / "game.out");
        std::string why;
        struct Expected { const char* file; int w, h; } shots[] = {{"brigfort-1.png", 800, 700}, {"brigfort-2.png", 1000, 900}};
        for (const Expected& e : shots) {
            auto p = readPng(dir / e.file, why);
            ASSERT_TRUE(p) << e.file << ": " << why;
            EXPECT_EQ(p->width, e.w) << e.file;
            EXPECT_EQ(p->height, e.h) << e.file;
            // The game area is drawn in the window's middle and its bars stay black.
            EXPECT_GT(brightness(*p, p->width / 2, p->height / 2, 60), 5) << e.file;
            EXPECT_EQ(brightness(*p, p->width / 2, 10, 8), 0) << e.file;
        }
    }
}

TEST_F(XvfbTest, TheSoftwareRendererDrawsTheWindowWithoutOpenGL) {
    pid_t game = start({BRIGFORT_BINARY, "--scene", "Map 5", "--software", "--frames", "45", "--mute", "--save-dir", (dir / "save").string(),
                        "--screenshot", (dir / "last.png").string()},
                       display, dir, dir / "game.out");
    // What the running game has loaded, read once it has drawn a few frames.
    std::string maps;
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::string now = readFile("/proc/" + std::to_string(game) + "/maps");
        if (now.empty()) break;
        maps = now;
        if (i >= 16) break;
    }
    int rc = finish(game, 60);
    ASSERT_EQ(rc, 0) << readFile(dir / "game.out");
    ASSERT_FALSE(maps.empty()) << "the game ended before it could be looked at";
    for (const char* library : {"libGL", "/dri/", "libgallium"}) EXPECT_EQ(maps.find(library), std::string::npos) << library << " is loaded";
    std::string why;
    auto last = readPng(dir / "last.png", why);
    ASSERT_TRUE(last) << "last.png: " << why;
    EXPECT_GT(brightness(*last, 640, 360, 300), 5) << "the map is drawn";
}

#ifdef BRIGFORT_X11_CLIPBOARD
namespace {
// Another program's clipboard: it owns CLIPBOARD on a connection of its own and sends its text in
// parts of `part` bytes (INCR) when the text is larger, as owners of large selections do.
class PartsOwner {
public:
    PartsOwner(const std::string& display, std::string text, std::size_t part) : text_(std::move(text)), part_(part) {
        d_ = XOpenDisplay(display.c_str());
        if (!d_) return;
        w_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
        clipboard_ = XInternAtom(d_, "CLIPBOARD", False);
        utf8_ = XInternAtom(d_, "UTF8_STRING", False);
        incr_ = XInternAtom(d_, "INCR", False);
        XSetSelectionOwner(d_, clipboard_, w_, CurrentTime);
        XSync(d_, False);
        thread_ = std::thread([this] { serve(); });
    }
    ~PartsOwner() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (d_) XCloseDisplay(d_);
    }
    bool ready() const { return d_ != nullptr; }
    int partsSent() const { return parts_; }

private:
    void serve() {
        Window to = 0;
        Atom property = 0;
        std::size_t sent = 0;
        bool sending = false;
        while (!stop_) {
            while (XPending(d_) > 0) {
                XEvent e;
                XNextEvent(d_, &e);
                if (e.type == SelectionRequest) {
                    const XSelectionRequestEvent& r = e.xselectionrequest;
                    XEvent reply{};
                    reply.xselection = {SelectionNotify, 0, True, r.display, r.requestor, r.selection, r.target, r.property, r.time};
                    if (r.target != utf8_) {
                        reply.xselection.property = None;
                    } else if (text_.size() > part_) {
                        XSelectInput(d_, r.requestor, PropertyChangeMask);  // its deletes ask for the next part
                        long size = static_cast<long>(text_.size());
                        XChangeProperty(d_, r.requestor, r.property, incr_, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&size), 1);
                        to = r.requestor, property = r.property, sent = 0, sending = true;
                    } else {
                        XChangeProperty(d_, r.requestor, r.property, utf8_, 8, PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
                    }
                    XSendEvent(d_, r.requestor, False, 0, &reply);
                } else if (e.type == PropertyNotify && sending && e.xproperty.window == to && e.xproperty.atom == property &&
                           e.xproperty.state == PropertyDelete) {
                    std::size_t n = std::min(part_, text_.size() - sent);
                    XChangeProperty(d_, to, property, utf8_, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(text_.data() + sent),
                                    static_cast<int>(n));
                    sent += n;
                    ++parts_;
                    if (n == 0) sending = false;  // the empty part that ends the text
                }
                XFlush(d_);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    Display* d_ = nullptr;
    Window w_ = 0;
    Atom clipboard_ = 0, utf8_ = 0, incr_ = 0;
    std::string text_;
    std::size_t part_;
    std::atomic<bool> stop_{false};
    std::atomic<int> parts_{0};
    std::thread thread_;
};

// Reads the clipboard as the game does, polling once a "frame"; the reader's state at the end.
X11ClipboardReader::State readWithin(X11ClipboardReader& reader, double seconds) {
    reader.start();
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (reader.poll() != X11ClipboardReader::State::Done && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return reader.poll();
}
}  // namespace

TEST_F(XvfbTest, APasteFromAnOwnerThatSendsInPartsArrivesWholeUpToTheCap) {
    // A connection held for the whole test: Xvfb resets itself whenever its last client leaves, and
    // a connection made during the reset is refused.
    Display* other = XOpenDisplay(display.c_str());
    ASSERT_TRUE(other);
    std::string big;
    for (int i = 0; big.size() < 300000; ++i) big += "row " + std::to_string(i) + " \xC3\xA9\n";
    struct Case {
        const char* what;
        std::string text;
        std::size_t part, limit;
        std::string expect;
    };
    const Case cases[] = {
        {"a small text in one piece", "title = Small\n", 4000, 1000, "title = Small\n"},
        {"5,002 bytes in parts", std::string(5002, 'x'), 4000, 1 << 20, std::string(5002, 'x')},
        {"300,000 bytes in parts", big, 4000, 1 << 20, big},
        {"more than the cap: cut there, for the loader to refuse", big, 4000, 100001, big.substr(0, 100001)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PartsOwner owner(display, c.text, c.part);
        ASSERT_TRUE(owner.ready());
        X11ClipboardReader reader(display, c.limit);
        ASSERT_TRUE(reader.open());
        ASSERT_EQ(readWithin(reader, 10), X11ClipboardReader::State::Done);
        EXPECT_EQ(reader.error(), "");
        EXPECT_EQ(reader.text().size(), c.expect.size());
        EXPECT_TRUE(reader.text() == c.expect);
        if (c.text.size() > c.part) {
            EXPECT_GE(owner.partsSent(), static_cast<int>(c.text.size() / c.part)) << "it came in parts";
        }
    }
    // Nobody holds the clipboard. (The owners' connections have closed, but the server may not have
    // taken that in yet: the clipboard is given up in so many words, and the server is waited for.)
    XSetSelectionOwner(other, XInternAtom(other, "CLIPBOARD", False), None, CurrentTime);
    XSync(other, False);
    X11ClipboardReader reader(display, 1000);
    ASSERT_TRUE(reader.open());
    ASSERT_EQ(readWithin(reader, 5), X11ClipboardReader::State::Done);
    XCloseDisplay(other);
    EXPECT_EQ(reader.text(), "");
    EXPECT_EQ(reader.error(), "the clipboard is empty");
}
#endif

#ifdef BRIGFORT_X11_CLIPBOARD
TEST_F(XvfbTest, TheEditorInAWindowPastesALargeStageFromAnotherProgram) {
    // A 40x40 stage with a comment line long enough to make the text some 20,000 bytes.
    std::string stage = "# " + std::string(18000, '-') + "\ntitle = Pasted From Afar\nnumOfBot_1 = 3\nrandomBot = 1\nlayout\n";
    for (int r = 0; r < 40; ++r) {
        std::string row(40, '.');
        if (r == 0) row.replace(0, 10, "1.2.3.4.5.");
        if (r == 36) row[20] = 'H';
        if (r == 37) row[14] = 'P';
        stage += row + "\n";
    }
    PartsOwner owner(display, stage, 4000);
    ASSERT_TRUE(owner.ready());
    std::ofstream(dir / "paste.input") << "5 press PasteButton\n30 dump\n";
    int rc = run({BRIGFORT_BINARY, "--scene", "Editor", "--software", "--mute", "--frames", "32", "--save-dir", (dir / "save").string(),
                  "--input", (dir / "paste.input").string(), "--log", (dir / "paste.log").string()},
                 display, dir / "paste.out", 60);
    ASSERT_EQ(rc, 0) << readFile(dir / "paste.out");
    std::string log = readFile(dir / "paste.log");
    EXPECT_EQ(log.find("nothing pasted"), std::string::npos) << log.substr(0, 2000);
    EXPECT_EQ(log.find("no 'layout' line"), std::string::npos);
    EXPECT_NE(log.find("\"text\":\"ted From Afar\""), std::string::npos) << "the pasted name's end on the name button";
    EXPECT_GE(owner.partsSent(), 5);
}
#endif
// A lost battle of a stage of the player's own, with fire tapped and then held and an arrow held
// after it (so the server repeats the arrow), all through the stage's end, the results screen's
// count and past it, and a tap of fire there: the keys the battle left held do nothing, and the
// tap, the screen's first key, only shows the focus. The next presses are the screen's own.
TEST_F(XvfbTest, KeysHeldAndTappedAsABattleIsLostLeaveTheResultsWaiting) {
    fs::create_directories(dir / "save" / "stages");
    std::ofstream(dir / "save" / "stages" / "own-goal.txt") << ownGoalCustomStage();
    const std::string saveDir = (dir / "save").string();
    Point play = placeOf(dir, {"--scene", "My stages", "--save-dir", saveDir, "--window", "1000x750"}, "", "Play own-goal.txt");
    ASSERT_TRUE(play.found) << readFile(dir / "layout.out");

    pid_t game = start({BRIGFORT_BINARY, "--scene", "My stages", "--save-dir", saveDir, "--window", "1000x800", "--mute", "--software",
                        "--log", (dir / "game.log").string()},
                       display, dir, dir / "game.out");
    std::string id = gameWindow();
    ASSERT_FALSE(id.empty()) << "no game window: " << readFile(dir / "game.out");
    xdotool({"mousemove", "--window", id, std::to_string(windowX(play)), std::to_string(windowY(play)), "click", "1"});
    ASSERT_NE(waitForLine("My stages: play own-goal.txt", 10), std::string::npos) << readFile(dir / "game.log");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 3; ++i) xdotool({"key", "--delay", "60", "space"});
    xdotool({"keydown", "space"});
    xdotool({"keydown", "Right"});
    std::size_t over = waitForLine("GAME OVER!", 30);
    if (over == std::string::npos) {
        xdotool({"keyup", "Right", "keyup", "space"});  // a key left down would stay down for the display's next client
        ::kill(game, SIGKILL);
        finish(game, 5);
        FAIL() << "the base still stands: " << readFile(dir / "game.log");
    }
    // The results screen comes 2 s of game time after the end, and its buttons 1.2 s later.
    std::this_thread::sleep_for(std::chrono::milliseconds(6000));
    xdotool({"keyup", "space"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    xdotool({"key", "space"});
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    xdotool({"keyup", "Right"});
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::string log = readFile(dir / "game.log").substr(over);
    EXPECT_EQ(log.find("On Home!"), std::string::npos) << log;
    EXPECT_EQ(log.find("On Play!"), std::string::npos) << log;
    // Fresh presses: the first shows the focus (unless the tap did), the next presses the button.
    for (int i = 0; i < 2; ++i) {
        xdotool({"key", "Return"});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    bool left = waitForLine("On Home!", 3, over) != std::string::npos || waitForLine("On Play!", 1, over) != std::string::npos;
    EXPECT_TRUE(left) << "the results screen took no press of its own: " << readFile(dir / "game.log");
    ::kill(game, SIGTERM);
    EXPECT_EQ(finish(game, 20), 0) << readFile(dir / "game.out");
}

// Xvfb has no graphics card: whatever OpenGL it offers is drawn by the processor, so the default
// choice is SDL's software renderer, while naming the accelerated one keeps it.
TEST_F(XvfbTest, TheDefaultRendererIsTheSoftwareOneWhereOpenGLIsDrawnByTheProcessor) {
    struct Case {
        const char* renderer;
        const char* line;
    };
    for (const Case& c : {Case{"auto", "renderer: software"}, Case{"accelerated", "renderer: opengl"}}) {
        pid_t game = start({BRIGFORT_BINARY, "--renderer", c.renderer, "--frames", "5", "--mute", "--save-dir", (dir / "save").string()},
                           display, dir, dir / "game.out");
        ASSERT_EQ(finish(game, 60), 0) << readFile(dir / "game.out");
        std::string out = readFile(dir / "game.out");
        if (std::string(c.renderer) == "accelerated" && out.find("renderer: software (no accelerated renderer)") != std::string::npos)
            continue;  // no OpenGL installed at all: nothing to keep
        EXPECT_NE(out.find(c.line), std::string::npos) << c.renderer << ": " << out;
    }
}
