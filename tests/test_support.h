// Shared set-up of tests that drive the engine and whole scenes.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/store.h"
#include "player/control_fingers.h"
#include "scenes/battle_scene.h"
#include "scenes/game_config.h"
#include "stage/stage_file.h"

// A fresh engine, an empty in-memory store, seed 1, the game's scenes registered, the log captured.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::get().Reset();
        VirtualControls::reset();
        ControlFingers::reset();
        Store::open("");
        Random::seed(1);
        registerGameScenes();
        Debug::BeginCapture();
    }
    void TearDown() override {
        Debug::EndCapture();
        Engine::get().Reset();
        Store::clearMemory();
    }
    // Runs n frames of dt real seconds (the headless frame time by default).
    void frames(int n, float dt = 1.0f / 30) {
        for (int i = 0; i < n; ++i) Engine::get().Frame(dt);
    }
    // The log written since the test began (or since the last call).
    std::string takeLog() {
        std::string s = Debug::EndCapture();
        Debug::BeginCapture();
        return s;
    }
};

// A stage of the given rows ('.', 'B', 'R', 'F', 'W'), with the player's spawn, the five enemy
// spawns and the base given as tile corners; no enemy tanks unless counts are set.
inline StageData makeTestStage(std::vector<std::string> rows, Vec2 playerSpawn, Vec2 base,
                               std::array<Vec2, 5> botSpawns) {
    StageData s;
    s.file = "test-stage";
    s.height = static_cast<int>(rows.size());
    s.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    s.tiles = std::move(rows);
    s.playerSpawn = playerSpawn;
    s.base = base;
    s.botSpawns = botSpawns;
    s.numOfBot = {0, 0, 0, 0};
    s.randomBot = {};
    s.maximumOfBotInMap = 4;
    return s;
}

// Builds a battle scene from a stage, as "Map N" would, and runs its creation calls.
inline void loadBattle(const StageData& stage) {
    Engine::get().RegisterScene("Test Battle", [stage](const std::string&) { buildBattleFromStage(stage); });
    Engine::get().LoadSceneNow("Test Battle");
}

// How many times `piece` stands in `text` (overlaps counted): log lines, mostly.
inline int countOf(const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// Rows of an empty w x h field.
inline std::vector<std::string> openField(int w, int h) { return std::vector<std::string>(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.')); }
