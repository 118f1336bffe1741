// Running the real program from a test, and the small stages scripted runs share.
#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ProgramOutput {
    int status = -1;
    std::string out;  // standard output and standard error together
};

// Runs the brigfort binary with a shell command line of arguments. With a time limit a run that
// hangs is stopped and gives status 124 (timeout's), so the test fails instead of waiting.
// `program` is the shell's start of the command, the build's binary unless told.
inline ProgramOutput runProgram(const std::string& args, int timeLimitSeconds = 0,
                                const std::string& program = std::string("'") + BRIGFORT_BINARY + "'") {
    std::string limit = timeLimitSeconds > 0 ? "timeout -k 5 " + std::to_string(timeLimitSeconds) + " " : "";
    std::string cmd = limit + program + " " + args + " 2>&1";
    ProgramOutput r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// The dump lines of one frame of a run's output.
inline std::vector<std::string> dumpOf(const std::string& out, int frame) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string prefix = "dump {\"frame\":" + std::to_string(frame) + ",";
    for (std::string l; std::getline(in, l);)
        if (l.rfind(prefix, 0) == 0) lines.push_back(l);
    return lines;
}

// How many of the lines hold `part`.
inline int countWith(const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    for (auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
}

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// 26 x 26 open tiles; the player's tank (P) two tiles above the top of its base's wall, the base
// (H) near the bottom, the enemy spawns along the top and no enemy tanks: one tap down and held
// fire destroy the base.
inline std::string ownGoalStage() {
    std::string s =
        "title = Own Goal\n"
        "numOfBot_1 = 0\nnumOfBot_2 = 0\nnumOfBot_3 = 0\nnumOfBot_4 = 0\n"
        "maximumOfBotInMap = 1\nplayerLive = 3\ntimeLiveRockWall = 15\ncamera = off\n"
        "layout\n";
    for (int r = 0; r < 26; ++r) {
        std::string row(26, '.');
        if (r == 0) row[0] = '1', row[12] = '2', row[24] = '3';
        if (r == 10) row[0] = '4', row[24] = '5';
        if (r == 19) row[12] = 'P';
        if (r == 23) row[12] = 'H';
        s += row + "\n";
    }
    return s;
}

// A stage of the player's own (it passes the checker): the player's tank beside the base's wall and
// one enemy tank far off; a turn to the right and held fire destroy the base in a few seconds.
inline std::string ownGoalCustomStage() {
    std::string s = "title = Own Goal\nnumOfBot_1 = 1\nrandomBot = 1\nplayerLive = 1\n\nlayout\n";
    for (int r = 0; r < 26; ++r) {
        std::string row(26, '.');
        if (r == 0) row[0] = '1', row[6] = '4', row[12] = '2', row[18] = '5', row[24] = '3';
        if (r == 23) row[12] = 'H';
        if (r == 24) row[8] = 'P';
        s += row + "\n";
    }
    return s;
}
