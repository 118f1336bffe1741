// Headless runs of real stages with every frame dumped: in no frame does a tank stand deeper
// inside brick, rock, water or the map's edge than the one increment a step may carry it in
// before the next physics step pushes it back, however tanks meet (on spawn points, in a pause).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {
constexpr float kTankHalf = 0.23f;  // half the tanks' solid box
constexpr float kIncrement = 0.06f;  // the largest increment of any tank's step
// What a tank pressing on a wall may stand inside it: one increment, and the rest overlap the
// physics solver leaves (under 0.001).
constexpr float kDeepest = kIncrement + 0.001f;

struct Thing {
    std::string name, tag;
    float x = 0, y = 0;
};

std::string field(const std::string& line, const std::string& key) {
    std::string k = "\"" + key + "\":";
    auto at = line.find(k);
    if (at == std::string::npos) return "";
    at += k.size();
    if (line[at] == '"') return line.substr(at + 1, line.find('"', at + 1) - at - 1);
    return line.substr(at, line.find_first_of(",}", at) - at);
}

// The solid size of each kind of wall piece, by object name.
const std::map<std::string, std::pair<float, float>>& wallSizes() {
    static const std::map<std::string, std::pair<float, float>> sizes = {
        {"Brick", {0.24f, 0.24f}},     {"Rock", {0.24f, 0.24f}},           {"Sea", {0.24f, 0.24f}},
        {"BaseBrick", {0.12f, 0.24f}}, {"BaseBrickHouse", {0.30f, 0.12f}}, {"BaseRock", {0.24f, 0.24f}},
        {"BaseRockHouse", {0.30f, 0.24f}}};
    return sizes;
}

struct Deepest {
    float depth = 0;
    std::string where;
};

// The deepest any tank (or only those of one tag) stood inside a wall piece or past the map's
// edge, over every dumped frame.
Deepest deepestOf(const std::string& out, const std::string& onlyTag = "") {
    std::map<int, std::vector<Thing>> frames;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        if (l.rfind("dump {", 0) != 0) continue;
        Thing t{field(l, "name"), field(l, "tag"), std::stof(field(l, "x")), std::stof(field(l, "y"))};
        if (t.tag == "Player" || t.tag == "Bot" || t.name == "EdgeWall" || wallSizes().count(t.name))
            frames[std::stoi(field(l, "frame"))].push_back(t);
    }
    Deepest worst;
    for (auto& [frame, things] : frames) {
        // The edge's four walls are 1 unit thick, their inner faces on the map's border.
        float halfW = 0, halfH = 0;
        for (auto& e : things)
            if (e.name == "EdgeWall") halfW = std::max(halfW, std::fabs(e.x) - 0.5f), halfH = std::max(halfH, std::fabs(e.y) - 0.5f);
        if (halfW <= 0) continue;  // not a battle
        for (auto& t : things) {
            if ((t.tag != "Player" && t.tag != "Bot") || (!onlyTag.empty() && t.tag != onlyTag)) continue;
            auto note = [&](float d, const std::string& what) {
                if (d <= worst.depth) return;
                std::ostringstream s;
                s << "frame " << frame << ": " << t.name << " at " << t.x << ", " << t.y << " in " << what;
                worst = {d, s.str()};
            };
            note(std::max(std::fabs(t.x) + kTankHalf - halfW, std::fabs(t.y) + kTankHalf - halfH), "the map's edge");
            for (auto& w : things) {
                auto size = wallSizes().find(w.name);
                if (size == wallSizes().end()) continue;
                float ox = size->second.first / 2 + kTankHalf - std::fabs(t.x - w.x);
                float oy = size->second.second / 2 + kTankHalf - std::fabs(t.y - w.y);
                if (ox > 0 && oy > 0) note(std::min(ox, oy), w.name + " at " + std::to_string(w.x) + ", " + std::to_string(w.y));
            }
        }
    }
    return worst;
}

class TankDepthRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("brigfort-tank-depth-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs a stage for `frames` frames with every frame dumped, after the given input lines.
    std::string run(int stage, int seed, int frames, const std::string& options, const std::string& input = "") {
        fs::path file = dir_ / "input.txt";
        std::ofstream f(file);
        f << input;
        for (int i = 1; i <= frames; ++i) f << i << " dump\n";
        f.close();
        ProgramOutput r = runProgram("--headless --scene 'Map " + std::to_string(stage) + "' --frames " + std::to_string(frames) +
                                     " --seed " + std::to_string(seed) + " " + options + " --input '" + file.string() + "'");
        EXPECT_EQ(r.status, 0) << r.out.substr(0, 2000);
        return r.out;
    }

    fs::path dir_;
};
}  // namespace

// The wave routine sends tanks onto spawn points other tanks still hold; the autoplay player
// meets them, presses on walls and takes upgrades.
TEST_F(TankDepthRun, NoTankStandsDeeperThanOneIncrementInsideWallsOnAutoplay) {
    for (int stage : {1, 2, 42, 85})
        for (int seed : {1, 2}) {
            Deepest d = deepestOf(run(stage, seed, 600, "--autoplay"));
            EXPECT_LE(d.depth, kDeepest) << "stage " << stage << ", seed " << seed << ": " << d.where;
        }
}

// The player's tank held against the rock left of its spawn on stage 1 and paused in each frame
// of a step that presses on the rock: the step runs out in the pause, and the held direction
// drives on after it.
TEST_F(TankDepthRun, APausedStepIsStoppedByTheRock) {
    for (int pauseAt : {98, 99, 100, 101}) {
        std::string input = "30 joystick LEFT\n" + std::to_string(pauseAt) + " press PauseButton\n" +
                            std::to_string(pauseAt + 26) + " press PauseButton\n";
        Deepest d = deepestOf(run(1, 1, 180, "", input), "Player");
        EXPECT_LE(d.depth, kDeepest) << "paused at frame " << pauseAt << ": " << d.where;
    }
}
