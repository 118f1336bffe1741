/*
 * Runs the results screen from the values saved in PlayerPrefs. Start copies the kills, the score
 * and the outcome into members, hides what must appear later and starts a repeating named invoke.
 * Each invoke ends in countStep, which raises the shared counter and, when a type is done, starts
 * the next type's invoke. The fourth type's end shows the totals, the bonus row and the buttons,
 * and OnHome or OnPlay then loads another scene.
 */
#include "menus/game_over_manager.h"

#include "flow/progress_keys.h"
#include "flow/unlock_note.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/pixel_font.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "services/ads_manager.h"
#include "sound/sound_manager.h"

GameOverManager* GameOverManager::instance = nullptr;

namespace {
// These names must match the ones the constructor exposes. Index 0 belongs to type 1, so
// kCountSteps[type] is the step of the type that follows.
const char* const kCountSteps[] = {"count_type_1", "count_type_2", "count_type_3", "count_type_4"};
constexpr float kFirstDelay = 0.3f;
constexpr float kPeriod = 0.15f;

void show(Text* label, int value) {
    if (label) label->text = std::to_string(value);
}

// Places a caption (pivot on its right) and its value (pivot on its left) so that the two texts
// together stand centred where the caption's rectangle is anchored.
void centrePair(Text* caption, Text* value) {
    if (!caption || !value) return;
    constexpr float kGap = 0.8f;  // between the two, in capital heights
    float unit = caption->fontSize / PixelFont::kCapHeight;
    // Measured as drawn, a character a cell: a custom stage's title may hold letters of several bytes.
    float wc = PixelFont::measure(caption->text).width * unit, wv = PixelFont::measure(value->text).width * value->fontSize / PixelFont::kCapHeight;
    // With widths 100 and 40 and a font size of 21, the gap is 16.8 and left is -78.4: the caption
    // ends at 21.6, the value starts at 38.4 and ends at 78.4, so the pair is symmetrical about 0.
    float gap = kGap * caption->fontSize, left = -(wc + gap + wv) / 2;
    Vec3 c = caption->gameObject()->transform().localPosition(), v = value->gameObject()->transform().localPosition();
    caption->gameObject()->transform().setLocalPosition({left + wc, c.y, c.z});
    value->gameObject()->transform().setLocalPosition({left + wc + gap, v.y, v.z});
}
}  // namespace

GameOverManager::GameOverManager() {
    Expose("count_type_1", [this] { count_type_1(); });
    Expose("count_type_2", [this] { count_type_2(); });
    Expose("count_type_3", [this] { count_type_3(); });
    Expose("count_type_4", [this] { count_type_4(); });
}

void GameOverManager::Awake() {
    // The first one awake keeps the pointer; a second neither replaces it nor clears it when
    // destroyed.
    if (!instance) instance = this;
}

void GameOverManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameOverManager::Start() {
    show(stage, PlayerPrefs::GetInt(Keys::LevelPicked));
    // The title must replace the number before centrePair measures the text below.
    if (stage && !stageTitle.empty()) stage->text = stageTitle;
    counter = 0;
    auto kills = [this](int type) { return PlayerPrefs::GetInt(twoPlayers ? Keys::duoNumOfBot(type) : Keys::numOfBot(type)); };
    num_1 = kills(1);
    num_2 = kills(2);
    num_3 = kills(3);
    num_4 = kills(4);
    total = num_1 + num_2 + num_3 + num_4;
    scoreNum = PlayerPrefs::GetInt(twoPlayers ? Keys::DuoScore : Keys::Score);
    if (twoPlayers)
        for (int n = 1; n <= 2; ++n) {
            show(playerKills[n - 1], PlayerPrefs::GetInt(Keys::duoKills(n)));
            show(playerScore[n - 1], PlayerPrefs::GetInt(Keys::duoScore(n)));
        }
    show(score, scoreNum);
    centrePair(stageCaption, stage);
    centrePair(scoreCaption, score);
    if (bonusRow) bonusRow->SetActive(false);
    if (unlocked) unlocked->gameObject()->SetActive(false);
    soundManager = FindObjectOfType<SoundManager>();
    startCountingPoint();
    // Both places are read before park moves the buttons away; ShowButton later puts them back
    // from these values.
    if (homeButton) homePos = homeButton->transform().localPosition().xy();
    if (playButton) playPos = playButton->transform().localPosition().xy();
    park(homeButton);
    park(playButton);
    isGameSuccess = PlayerPrefs::GetString(Keys::IsGameSuccess);
    if (isGameSuccess == "FALSE" && missionStatus)
        if (auto* label = missionStatus->GetComponentInChildren<Text>()) {
            label->text = "MISSION FAILED!";
            label->color = failedColour;
        }
    // Counted on every arrival at this screen, after a won or a lost battle alike.
    PlayerPrefs::SetInt(Keys::TimesPlayed, PlayerPrefs::GetInt(Keys::TimesPlayed) + 1);
}

void GameOverManager::startCountingPoint() { InvokeRepeating(kCountSteps[0], kFirstDelay, kPeriod); }

void GameOverManager::count_type_1() { countStep(1); }
void GameOverManager::count_type_2() { countStep(2); }
void GameOverManager::count_type_3() { countStep(3); }
void GameOverManager::count_type_4() { countStep(4); }

// One tick of the count for a type. The labels are written before the test, so 2 kills take three
// ticks, showing 0, 1 and 2, and the third tick ends the type. A type with no kills still takes
// one tick, which shows 0.
void GameOverManager::countStep(int type) {
    const int kills[] = {num_1, num_2, num_3, num_4};
    Text* const tanks[] = {numOfTank_1, numOfTank_2, numOfTank_3, numOfTank_4};
    Text* const points[] = {point_1, point_2, point_3, point_4};
    const int perTank[] = {type_1_killpoint, type_2_killpoint, type_3_killpoint, type_4_killpoint};
    int k = type - 1;
    if (soundManager) soundManager->PlayCoutingSound();
    show(tanks[k], counter);
    show(points[k], counter * perTank[k]);
    if (counter < kills[k]) {
        counter += 1;
        return;
    }
    counter = 0;
    // The running repeat is cancelled before the next one is started, since a cancel without a
    // name would stop the new one too. The counter is back at 0 so that the next type counts from
    // the beginning.
    CancelInvoke();
    if (type < 4) {
        InvokeRepeating(kCountSteps[type], kFirstDelay, kPeriod);
    } else {
        show(Total, total);
        show(bonus, bonusPoints());
        if (bonusRow) bonusRow->SetActive(true);
        showUnlocked();
        ShowButton();
    }
}

// Parked buttons are also switched off, so that neither a key nor the gamepad reaches them.
void GameOverManager::park(GameObject* button) {
    if (!button) return;
    button->transform().setPosition({kParked.x, kParked.y, 0});
    if (auto* b = button->GetComponent<Button>()) b->interactable = false;
}

void GameOverManager::restore(GameObject* button, Vec2 localPos) {
    if (!button) return;
    button->transform().setLocalPosition({localPos.x, localPos.y, 0});
    if (auto* b = button->GetComponent<Button>()) b->interactable = true;
}

int GameOverManager::bonusPoints() const {
    // For kills of 3, 2, 1 and 0 the rows hold 300 + 400 + 300 + 0 = 1000, so a saved score of
    // 1500 leaves a bonus of 500.
    return scoreNum - (num_1 * type_1_killpoint + num_2 * type_2_killpoint + num_3 * type_3_killpoint + num_4 * type_4_killpoint);
}

void GameOverManager::ShowButton() {
    if (GameObject* play = FindByName("PlayButton"))
        if (auto* img = play->GetComponent<Image>()) img->sprite = isGameSuccess == "TRUE" ? img0 : img1;
    restore(homeButton, homePos);
    restore(playButton, playPos);
}

// Only a campaign stage's win tells of the stage it opened; past the last stage there is none to tell.
void GameOverManager::showUnlocked() {
    int opened = UnlockNote::stage();
    // A set replayScene marks one of the player's own stages. The lower limit drops 0, which means
    // that nothing was opened.
    if (!unlocked || !replayScene.empty() || isGameSuccess != "TRUE" || opened < 2 || opened > Scenes::kStageCount) return;
    unlocked->text = "STAGE " + std::to_string(opened) + " UNLOCKED";
    unlocked->gameObject()->SetActive(true);
}

void GameOverManager::showLoading() {
    if (loading) loading->text = "";
    if (panelLoading) panelLoading->SetActive(true);
}

void GameOverManager::OnHome() {
    if (AdsManager* ads = AdsManager::Instance()) ads->showFullAds();
    Debug::Log("On Home!");
    SceneManager::LoadScene(homeScene);
    showLoading();
}

void GameOverManager::OnPlay() {
    if (AdsManager* ads = AdsManager::Instance()) ads->showFullAds();
    Debug::Log("On Play!");
    // A replay returns before the picked campaign stage is read or changed.
    if (!replayScene.empty()) {
        SceneManager::LoadScene(replayScene);
        showLoading();
        return;
    }
    int n = PlayerPrefs::GetInt(Keys::LevelPicked);
    if (n == 0) n = 1;
    // After a win with stage 7 picked, 8 is saved and "Map 8" is loaded; otherwise "Map 7" is
    // loaded again and the saved pick stays as it was.
    if (isGameSuccess == "TRUE") {
        n += 1;
        PlayerPrefs::SetInt(Keys::LevelPicked, n);
    }
    SceneManager::LoadScene(Scenes::map(n));
    showLoading();
    Debug::Log("LevelPick map: " + std::to_string(n));
}

void GameOverManager::BtnRank() {}
