// The results screen's controller: shows the stage and its score, counts the destroyed enemy
// tanks up type by type with their points (one named invoke a type, a counting sound a step), then
// shows the total and brings back the home and play buttons.
#pragma once
#include <string>

#include "flow/progress_keys.h"
#include "platform/math.h"
#include "platform/scene.h"

class Text;
class SoundManager;

class GameOverManager : public Script {
public:
    static GameOverManager* instance;

    // The screen's controls, set with the scene.
    Text* stage = nullptr;
    Text* score = nullptr;
    Text* point_1 = nullptr;
    Text* point_2 = nullptr;
    Text* point_3 = nullptr;
    Text* point_4 = nullptr;
    Text* numOfTank_1 = nullptr;
    Text* numOfTank_2 = nullptr;
    Text* numOfTank_3 = nullptr;
    Text* numOfTank_4 = nullptr;
    Text* Total = nullptr;
    // Captions beside the stage and the score; each pair is centred on the box once its texts are set.
    Text* stageCaption = nullptr;
    Text* scoreCaption = nullptr;
    // The row of the points the type rows do not hold (items, a cleared stage), shown when the count
    // ends, so that the rows add up to the score.
    GameObject* bonusRow = nullptr;
    Text* bonus = nullptr;
    Text* loading = nullptr;
    // Told under the tally once the count ends, when this stage's win opened the next one.
    Text* unlocked = nullptr;
    Color failedColour{0.95f, 0.27f, 0.2f, 1};  // of the outcome line after a lost stage
    GameObject* missionStatus = nullptr;
    GameObject* panelLoading = nullptr;
    GameObject* playButton = nullptr;
    GameObject* homeButton = nullptr;
    std::string img0 = "btn_play";   // play button's picture after a won stage
    std::string img1 = "btn_retry";  // and otherwise
    // After the play of one of the player's own stages: home goes back to their list, play plays
    // the same stage again, and the stage label shows its title.
    std::string homeScene = Scenes::LevelPick;
    std::string replayScene;
    std::string stageTitle;
    // After a battle for two: the tallies come from the mode's own keys, and each player's kills
    // and score stand beside the table.
    bool twoPlayers = false;
    Text* playerKills[2] = {nullptr, nullptr};
    Text* playerScore[2] = {nullptr, nullptr};

    // Run-time state.
    int num_1 = 0, num_2 = 0, num_3 = 0, num_4 = 0;
    int total = 0;
    int scoreNum = 0;
    int counter = 0;
    int type_1_killpoint = 100, type_2_killpoint = 200, type_3_killpoint = 300, type_4_killpoint = 400;
    SoundManager* soundManager = nullptr;
    // Where the buttons stand on their canvas (local positions, so that a window resized during
    // the count does not misplace them).
    Vec2 homePos{}, playPos{};
    std::string isGameSuccess;

    GameOverManager();
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowButton();
    // The saved score less the points of the type rows.
    int bonusPoints() const;
    void OnHome();
    void OnPlay();
    void BtnRank();
    void startCountingPoint();
    void count_type_1();
    void count_type_2();
    void count_type_3();
    void count_type_4();

    // Where a parked control stands: far outside the screen.
    static constexpr Vec2 kParked{-1000, -1000};

private:
    void countStep(int type);
    void park(GameObject* button);
    void restore(GameObject* button, Vec2 localPos);
    void showLoading();
    void showUnlocked();
};
