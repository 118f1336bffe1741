// Run-wide settings of the game that scenes read: where stages come from, and the autoplay player.
#pragma once
#include <string>

struct GameConfig {
    std::string stagesDir;  // folder of the stage files
    std::string dataDir;    // folder of art and other data
    bool autoplay = false;  // the autoplay player drives the player's tank
};

GameConfig& gameConfig();
// Registers every scene of the game with the engine: "Menu", "LevelPick", "Map 1" … "Map 85",
// "GameOver", and the closing screen of a finished campaign asked for as "Map 86".
void registerGameScenes();
