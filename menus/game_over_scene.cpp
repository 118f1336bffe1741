// The scene "GameOver": the stage and its score, the count table with the four enemy types'
// icons, the total, the home and play buttons, the loading panel, the result tune and counting
// sound, and the stage score record.
#include "editor/editor_session.h"
#include "sound/menu_sounds.h"
#include "flow/play_mode.h"
#include "flow/progress_keys.h"
#include "menus/game_over_manager.h"
#include "menus/menu_look.h"
#include "menus/menu_scenes.h"
#include "menus/report_score.h"
#include "platform/audio.h"
#include "platform/ui_kit.h"
#include "platform/utf8.h"
#include "sound/sound_manager.h"

namespace {
// The pivot on the left edge makes pos the point where the text begins, so a longer value grows to
// the right and its start stays in column.
Text* leftLabel(GameObject* parent, const std::string& name, const std::string& text, Vec2 pos, float size, Color c) {
    Text* t = makeLabel(parent, name, text, {0.5f, 0.5f}, pos, size, c, Text::Align::Left);
    t->gameObject()->uiRect()->pivot = {0, 0.5f};
    return t;
}
// The pivot on the right edge makes pos the text's end, so growing numbers extend to the left.
// With the width of 200, a label at x = 130 covers -70 to 130.
Text* rightLabel(GameObject* parent, const std::string& name, const std::string& text, Vec2 pos, float size, Color c) {
    Text* t = makeLabel(parent, name, text, {0.5f, 0.5f}, pos, size, c, Text::Align::Right);
    t->gameObject()->uiRect()->pivot = {1, 0.5f};
    t->gameObject()->uiRect()->size.x = 200;
    return t;
}
}  // namespace

// Creates the scene's objects and hands the manager pointers to the labels and buttons it changes.
// GameOverManager::Start reads these pointers, the two-player flag and the stage title, so they
// must be set before it runs. The numbers written here are placeholders that Start and the count
// overwrite.
void buildGameOverScene() {
    MenuLook::buildCamera();
    MenuLook::buildBackdrop();

    GameObject* sounds = CreateObject("Sounds");
    sounds->AddComponent<AudioSource>();
    // The manager's Start looks this component up by its type; without it the count would run
    // silently.
    sounds->AddComponent<SoundManager>()->useStandardClips();

    addMenuSounds();
    GameObject* record = CreateObject("ScoreRecord");
    // One zero entry for each of the 85 campaign stages.
    record->AddComponent<ReportScore>()->stageScore.assign(Scenes::kStageCount, 0);

    GameObject* managerObj = CreateObject("GameOverManager");
    auto* gm = managerObj->AddComponent<GameOverManager>();

    GameObject* canvas = makeCanvas("ResultsCanvas", 1);
    GameObject* box = MenuLook::makeBox(canvas, "ResultsBox", {0.5f, 0.5f}, {0, 40}, {640, 520});
    const Color white = MenuLook::kFrame, gold = MenuLook::kGold;
    // Each caption and its value stand centred together (the results manager places them).
    gm->stageCaption = rightLabel(box, "StageTitle", "STAGE", {-10, 225}, 21, white);
    gm->stage = leftLabel(box, "Stage", "1", {10, 225}, 21, gold);
    Text* status = makeLabel(box, "MissionStatus", "MISSION COMPLETE!", {0.5f, 0.5f}, {0, 178}, 28, gold);
    gm->missionStatus = status->gameObject();
    gm->scoreCaption = rightLabel(box, "ScoreTitle", "SCORE", {-10, 130}, 21, white);
    gm->score = leftLabel(box, "Score", "0", {10, 130}, 21, white);

    // One row a type: its tank, the tanks destroyed, and the points for them.
    Text** tanks[] = {&gm->numOfTank_1, &gm->numOfTank_2, &gm->numOfTank_3, &gm->numOfTank_4};
    // Addresses of the manager's separate fields, so that the loop below can fill them by index.
    Text** points[] = {&gm->point_1, &gm->point_2, &gm->point_3, &gm->point_4};
    for (int k = 0; k < 4; ++k) {
        // The rows stand at 78, 26, -26 and -78. The step of 52 equals the icon's height, so
        // neighbouring icons touch without overlapping.
        float y = 78 - 52.0f * static_cast<float>(k);
        std::string n = std::to_string(k + 1);
        makeImage(box, "EnemyIcon" + n, "enemy" + n + "_l1_a", {0.5f, 0.5f}, {-200, y}, {52, 52});
        leftLabel(box, "Times" + n, "x", {-165, y}, 18, white);
        *tanks[k] = leftLabel(box, "Tanks" + n, "0", {-130, y}, 21, white);
        *points[k] = rightLabel(box, "Points" + n, "0", {130, y}, 21, gold);
        leftLabel(box, "Pts" + n, "PTS", {145, y}, 18, white);
    }
    // The points the type rows do not hold, shown once the count has ended.
    GameObject* bonusRow = makeRect(box, "BonusRow", {0.5f, 0.5f}, {0, 78 - 52.0f * 4}, {560, 40});
    // Places here are relative to the row, whose centre is at x = 0 and y = -130, one step below
    // the fourth type. The points therefore line up with the column above at 130, and PTS at 145.
    leftLabel(bonusRow, "BonusTitle", "BONUS", {-230, 0}, 21, white);
    gm->bonus = rightLabel(bonusRow, "Bonus", "0", {130, 0}, 21, gold);
    leftLabel(bonusRow, "BonusPts", "PTS", {145, 0}, 18, white);
    gm->bonusRow = bonusRow;
    makeImage(box, "Rule", "", {0.5f, 0.5f}, {0, -160}, {470, 4}, white);
    rightLabel(box, "TotalTitle", "TOTAL", {-150, -192}, 21, white);
    // Empty until the count ends. It shares the x of the tank counts above, and the word TANKS at
    // -75 leaves 55 units for the number.
    gm->Total = leftLabel(box, "Total", "", {-130, -192}, 21, gold);
    leftLabel(box, "TotalTanks", "TANKS", {-75, -192}, 18, white);
    // Under the tally, once the count ends: the stage this win opened.
    gm->unlocked = makeLabel(box, "UnlockedText", "", {0.5f, 0.5f}, {0, -228}, 18, MenuLook::kGreenText);

    gm->homeButton = makeButton(canvas, "HomeButton", "btn_home", {0.5f, 0}, {-90, 80}, {96, 96}, [gm] { gm->OnHome(); })->gameObject();
    // ShowButton finds this object by the name "PlayButton" to change its picture, so the name
    // must stay the same in both places. The position given here is the one Start records before
    // parking the button.
    gm->playButton = makeButton(canvas, "PlayButton", "btn_play", {0.5f, 0}, {90, 80}, {96, 96}, [gm] { gm->OnPlay(); })->gameObject();
    gm->img0 = "btn_play";
    gm->img1 = "btn_retry";
    // A non-empty replayScene changes more than the button's target: it also keeps the manager
    // from announcing an unlocked stage.
    if (EditorSession::play() == EditorSession::Play::Custom) {
        gm->homeScene = Scenes::MyStages;
        gm->replayScene = Scenes::CustomPlay;
        std::string title = EditorSession::playTitle();
        gm->stageTitle = Utf8::fitted(title, 20, ".");
    }

    if (PlayMode::twoPlayers()) {
        // Each player's part of the score at their own side of the table, which sums them.
        gm->twoPlayers = true;
        // Changed here, before the manager's Start measures the caption to centre it with the
        // score.
        gm->scoreCaption->text = "SCORE 1+2";
        const Color teal{0.36f, 0.88f, 0.78f, 1};
        for (int n = 1; n <= 2; ++n) {
            std::string p = std::to_string(n);
            float x = n == 1 ? -480 : 480;
            // The side boxes are 260 wide and centred at -480 and 480, so the left one covers -610
            // to -350 and stays 30 clear of the results box, which begins at -320.
            GameObject* side = MenuLook::makeBox(canvas, "PlayerBox" + p, {0.5f, 0.5f}, {x, 40}, {260, 240});
            makeLabel(side, "PlayerTitle" + p, "PLAYER " + p, {0.5f, 1}, {0, -40}, 21, n == 1 ? gold : teal);
            makeLabel(side, "PlayerKillsTitle" + p, "KILLS", {0.5f, 0.5f}, {0, 30}, 18, white);
            // Players are numbered from 1 and the arrays from 0; Start uses the same n - 1 when it
            // fills these labels.
            gm->playerKills[n - 1] = makeLabel(side, "PlayerKills" + p, "0", {0.5f, 0.5f}, {0, 0}, 21, white);
            makeLabel(side, "PlayerScoreTitle" + p, "SCORE", {0.5f, 0.5f}, {0, -45}, 18, white);
            gm->playerScore[n - 1] = makeLabel(side, "PlayerScore" + p, "0", {0.5f, 0.5f}, {0, -75}, 21, gold);
        }
    }

    GameObject* loadingPanel = makeCanvas("LoadingPanel", 5);
    MenuLook::makeShade(loadingPanel, "LoadingShade");
    makeLabel(loadingPanel, "LoadingTitle", "LOADING", {0.5f, 0.5f}, {0, 20}, 28, gold);
    gm->loading = makeLabel(loadingPanel, "LoadingText", "PLEASE WAIT", {0.5f, 0.5f}, {0, -30}, 18, white);
    gm->panelLoading = loadingPanel;
    // Stays off until OnHome or OnPlay asks for a scene and showLoading switches it on through the
    // pointer kept above.
    loadingPanel->SetActive(false);
}
