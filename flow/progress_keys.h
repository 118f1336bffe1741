// Every key of the saved progress store and every scene name, in one place.
#pragma once
#include <string>

namespace Keys {
inline const std::string LevelPicked = "level picked";
inline const std::string LevelUnlock = "level unlock";
inline const std::string IsGameSuccess = "isGameSuccess";
inline const std::string Score = "score";
inline const std::string PlayerLevel = "player level";
inline const std::string TimesPlayed = "times played";
inline const std::string CountRun = "countRun";
// The player's settings: sound on (1) or off (0), its volume in percent, full screen (1) or not (0).
inline const std::string SoundOn = "settings sound on";
inline const std::string SoundVolume = "settings sound volume";
inline const std::string FullScreen = "settings full screen";
// Battles begun with the key hint shown; it shows on the first few.
inline const std::string KeyHintBattles = "key hint battles";
// "num of bot 1" … "num of bot 4"
inline std::string numOfBot(int type) { return "num of bot " + std::to_string(type); }
// "level" followed by the stage number, nothing between: the recorded score of a stage.
inline std::string level(int stage) { return "level" + std::to_string(stage); }
// The two-player mode's own keys, never those of the one-player game: the record of a stage won
// by two (the sum of both players' scores), and the last two-player battle's results, per player
// (1, 2) and summed.
inline std::string duoLevel(int stage) { return "two players level" + std::to_string(stage); }
inline std::string duoScore(int player) { return "two players score " + std::to_string(player); }
inline std::string duoKills(int player) { return "two players kills " + std::to_string(player); }
inline const std::string DuoScore = "two players score";
// "two players num of bot 1" … "4": both players' kills of a type.
inline std::string duoNumOfBot(int type) { return "two players num of bot " + std::to_string(type); }
}  // namespace Keys

namespace Scenes {
inline const std::string Menu = "Menu";
inline const std::string LevelPick = "LevelPick";
inline const std::string GameOver = "GameOver";
inline const std::string MapPrefix = "Map ";
// The stage editor, the list of the player's own stages, and the battles of a test play and of the
// play of one of those stages.
inline const std::string Editor = "Editor";
inline const std::string MyStages = "My stages";
inline const std::string TestPlay = "Test play";
inline const std::string CustomPlay = "Custom play";
inline std::string map(int stage) { return MapPrefix + std::to_string(stage); }
constexpr int kStageCount = 85;
}  // namespace Scenes
