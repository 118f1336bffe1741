// The results screen: the count's values, sounds and timing, the buttons parked during the count,
// play after a won and a lost stage, home, "times played" and "MISSION FAILED!".
#include <algorithm>

#include "menus/game_over_manager.h"
#include "menus_support.h"
#include "platform/audio.h"
#include "platform/store.h"
#include "platform/time.h"
#include "sound/sound_manager.h"

using namespace menus_test;

namespace {
// Drives the results scene with saved values standing in for a finished battle and checks what the
// count shows, and when. Each test goes through openResults, which fills PlayerPrefs, loads the
// scene and notes where the buttons stand and when the clock starts. Frames of kDt then move the
// count on, while labels, button positions and the sound source's played list tell how far it has
// come. The buttons can be pressed only once the count is over, so the tests that leave the screen
// call runCount first.
constexpr float kDt = 1.0f / 200;  // short frames, so that the count's times show finely

class ResultsTest : public MenuTest {
protected:
    // The saved values must be in place before the scene loads. kills[0] belongs to type 1, so {3,
    // 0, 2, 1} stores 3 under "num of bot 1" and 1 under "num of bot 4".
    void openResults(std::array<int, 4> kills, const std::string& outcome, int picked, int score = 0) {
        for (int t = 1; t <= 4; ++t) PlayerPrefs::SetInt("num of bot " + std::to_string(t), kills[static_cast<std::size_t>(t - 1)]);
        PlayerPrefs::SetString("isGameSuccess", outcome);
        PlayerPrefs::SetInt("level picked", picked);
        PlayerPrefs::SetInt("score", score);
        Engine::get().LoadSceneNow("GameOver");
        // Read before the first frame runs: after it the buttons are parked, and buttonsShown
        // would take the parked place for the real one.
        homeAt = positionOf("HomeButton");
        playAt = positionOf("PlayButton");
        frames(1, kDt);
        // Time zero is the end of the first frame; every expected time below counts from here.
        started = Time::time();
        gm = GameOverManager::instance;
    }
    int countingSounds() {
        auto& played = FindObjectOfType<SoundManager>()->source()->played();
        return static_cast<int>(std::count(played.begin(), played.end(), "counting"));
    }
    bool buttonsShown() { return positionOf("HomeButton") == homeAt && positionOf("PlayButton") == playAt; }
    bool buttonsParked() {
        Vec2 parked{-1000, -1000};
        return positionOf("HomeButton") == parked && positionOf("PlayButton") == parked;
    }
    // Runs frames until the buttons are back (at most 10 s).
    double runCount() {
        for (int i = 0; i < 2000 && !buttonsShown(); ++i) frames(1, kDt);
        // Also returned when the frames run out, so a caller that cares must check the time or the
        // buttons.
        return Time::time() - started;
    }
    GameOverManager* gm = nullptr;
    Vec2 homeAt{}, playAt{};
    double started = 0;
};
}  // namespace

TEST_F(ResultsTest, CountsEachTypeWithASoundAStepThenShowsTheTotalAndTheButtons) {
    openResults({3, 0, 2, 1}, "TRUE", 7, 900);
    EXPECT_EQ(textOf("Stage"), "7");
    EXPECT_EQ(textOf("Score"), "900") << "the score is shown at once, not counted";
    EXPECT_TRUE(buttonsParked());
    auto& played = FindObjectOfType<SoundManager>()->source()->played();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front(), "win2") << "the result tune of an odd stage won";

    struct Step { int type, tanks, points; double at; };
    // Every type opens with a zero step 0.3 s after the step before it, then adds a tank each 0.15
    // s, worth 100 points times the type. Type 1 with 3 tanks ends at 0.3 + 3 * 0.15 = 0.75, so
    // type 2 opens at 1.05.
    const Step steps[] = {{1, 0, 0, 0.3},   {1, 1, 100, 0.45}, {1, 2, 200, 0.6}, {1, 3, 300, 0.75}, {2, 0, 0, 1.05},
                          {3, 0, 0, 1.35},  {3, 1, 300, 1.5},  {3, 2, 600, 1.65}, {4, 0, 0, 1.95},  {4, 1, 400, 2.1}};
    int heard = countingSounds();
    ASSERT_EQ(heard, 0);
    for (const Step& s : steps) {
        // Stops at the frame of the next sound. The checks run before each frame, so even ahead of
        // the last step the total must be blank and the buttons parked.
        for (int i = 0; i < 1000 && countingSounds() == heard; ++i) {
            EXPECT_TRUE(buttonsParked());
            EXPECT_EQ(textOf("Total"), "");
            frames(1, kDt);
        }
        ASSERT_EQ(countingSounds(), heard + 1) << "step of type " << s.type;
        heard += 1;
        double t = Time::time() - started;
        EXPECT_GE(t, s.at - 1e-6) << "type " << s.type << " value " << s.tanks;
        // Each type starts from the frame in which the one before it ended: each may add a frame.
        EXPECT_LE(t, s.at + s.type * kDt + 1e-6) << "type " << s.type << " value " << s.tanks;
        std::string n = std::to_string(s.type);
        EXPECT_EQ(textOf("Tanks" + n), std::to_string(s.tanks));
        EXPECT_EQ(textOf("Points" + n), std::to_string(s.points));
    }
    EXPECT_TRUE(buttonsShown()) << "the last step brings the buttons back";
    EXPECT_EQ(textOf("Total"), "6") << "a count of tanks, not a sum of points";
    // One second, well past the longest gap between steps.
    frames(200, kDt);
    EXPECT_EQ(countingSounds(), 10) << "no step after the last";
    EXPECT_EQ(textOf("Score"), "900");
}

TEST_F(ResultsTest, ButtonsComeBackAfterTheCountWhateverTheKills) {
    struct Case { std::array<int, 4> kills; };
    const Case cases[] = {{{0, 0, 0, 0}}, {{3, 0, 2, 1}}, {{5, 5, 5, 5}}, {{0, 0, 0, 12}}};
    for (const Case& c : cases) {
        openResults(c.kills, "TRUE", 3);
        int total = c.kills[0] + c.kills[1] + c.kills[2] + c.kills[3];
        // Four zero steps of 0.3 s plus 0.15 s a tank: 20 tanks take 4.2 s.
        double expected = 1.2 + 0.15 * total;
        // Stops two frames early because press() below runs a frame itself, which must still fall
        // within the count.
        for (int i = 0; i < 4000 && Time::time() - started < expected - 2 * kDt; ++i) frames(1, kDt);
        EXPECT_TRUE(buttonsParked()) << total;
        EXPECT_FALSE(press("PlayButton", kDt)) << "out of reach during the count";
        double shown = runCount();
        EXPECT_GE(shown, expected - 1e-6) << total;
        EXPECT_LE(shown, expected + 4 * kDt + 1e-6) << total;
        // One sound a tank and one for each type's zero step.
        EXPECT_EQ(countingSounds(), total + 4);
        EXPECT_EQ(textOf("Total"), std::to_string(total));
        EXPECT_EQ(Engine::get().sceneName(), "GameOver");
    }
}

TEST_F(ResultsTest, PlayAfterAWonAndALostStage) {
    // wantPicked is the value saved after the press, wantStage the map loaded; they differ for a
    // picked stage of 0, which stays 0 but loads Map 1.
    struct Case { const char* outcome; int picked; const char* status; const char* picture; int wantPicked; int wantStage; };
    const Case cases[] = {
        {"TRUE", 7, "MISSION COMPLETE!", "btn_play", 8, 8},
        {"FALSE", 7, "MISSION FAILED!", "btn_retry", 7, 7},
        {"", 7, "MISSION COMPLETE!", "btn_retry", 7, 7},  // no outcome: neither
        {"FALSE", 0, "MISSION FAILED!", "btn_retry", 0, 1},
        {"TRUE", 85, "MISSION COMPLETE!", "btn_play", 86, 86},
    };
    for (const Case& c : cases) {
        openResults({1, 0, 0, 0}, c.outcome, c.picked);
        EXPECT_EQ(textOf("MissionStatus"), c.status) << c.outcome;
        runCount();
        EXPECT_EQ(FindByName("PlayButton")->GetComponent<Image>()->sprite, c.picture) << c.outcome;
        // Empties the log so that the exact comparison below sees only what the press causes.
        takeLog();
        // Not the fixture's press(), which would run a frame and load the next scene before the
        // panel could be seen.
        ASSERT_TRUE(VirtualControls::press("PlayButton"));
        // The load comes after the frame: the loading panel shows meanwhile.
        Engine::get().ui().dispatch();
        ASSERT_NE(FindByName("LoadingPanel"), nullptr);
        EXPECT_EQ(textOf("LoadingText"), "");
        frames(1, kDt);
        std::string stage = std::to_string(c.wantStage);
        EXPECT_EQ(takeLog(), "On Play!\nLevelPick map: " + stage + "\n");
        EXPECT_EQ(PlayerPrefs::GetInt("level picked"), c.wantPicked) << c.outcome << " " << c.picked;
        EXPECT_EQ(Engine::get().sceneName(), "Map " + stage);
    }
}

TEST_F(ResultsTest, HomeGoesToTheLevelPickerAndEveryVisitCounts) {
    PlayerPrefs::SetInt("times played", 5);
    for (int visit = 1; visit <= 2; ++visit) {
        openResults({0, 1, 0, 0}, "TRUE", 12);
        // The visit is counted on opening, before any button is pressed.
        EXPECT_EQ(PlayerPrefs::GetInt("times played"), 5 + visit);
        runCount();
        takeLog();
        ASSERT_TRUE(VirtualControls::press("HomeButton"));
        Engine::get().ui().dispatch();
        EXPECT_NE(FindByName("LoadingPanel"), nullptr);
        frames(1, kDt);
        EXPECT_EQ(countOf(takeLog(), "On Home!\n"), 1);
        EXPECT_EQ(Engine::get().sceneName(), "LevelPick");
        EXPECT_EQ(PlayerPrefs::GetInt("level picked"), 12) << "home never changes the picked stage";
    }
}
