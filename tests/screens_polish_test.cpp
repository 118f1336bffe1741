// The panels players notice: the pause menu worked by keys and a gamepad, the settings panel, the
// main menu's quit question, the results screen's bonus row, and the size of every text on the
// smallest game area.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "menus/settings_panel.h"
#include "menus/game_over_manager.h"
#include "menus/menu_look.h"
#include "menus/quit_prompt.h"
#include "menus_support.h"
#include "platform/app_exit.h"
#include "platform/audio.h"
#include "platform/pixel_font.h"
#include "platform/sdl/input_router.h"
#include "platform/settings.h"
#include "platform/store.h"
#include "platform/ui_kit.h"
#include "player/control_fingers.h"
#include "player/controller.h"
#include "player/player_templates.h"
#include "stage/game_manager.h"
#include "frontend_support.h"
#include "program_run.h"

using namespace menus_test;

namespace {
// Works the pause menu in a scene that holds just a canvas and the battle controls, with no stage
// loaded. Input goes straight into the fixture's own router rather than through SDL's event queue,
// and the helpers run a frame afterwards so that a test can look at the result at once.
class PauseMenuTest : public MenuTest {
protected:
    InputRouter router;
    // Not owned: the scene's builder sets it while "Pausable" loads, so it is null before that and
    // is not to be read once a test has moved on to another scene.
    Controller* ctrl = nullptr;
    void SetUp() override {
        MenuTest::SetUp();
        Settings::reset();
        // The builder captures this fixture in order to hand out ctrl, so the scene may be loaded
        // only while the fixture lives.
        Engine::get().RegisterScene("Pausable", [this](const std::string&) {
            GameObject* canvas = makeCanvas("Canvas");
            ctrl = buildBattleControls(*canvas);
        });
        // The UI's screen size and the router's view are given the same 1280 x 720; a change to
        // one has to be made to the other.
        Engine::get().ui().screenSize = {1280, 720};
        router.setView({0, 0, 1280, 720}, {1, 1}, 1280, 720);
        load("Pausable");
        router.beginFrame();
    }
    // Press and release both reach the router before the frame runs, so the frame gets a whole tap
    // and no key stays held into the next step. The modifier goes with both halves, as Shift+Tab
    // needs.
    void key(SDL_Scancode sc, Uint16 mod = KMOD_NONE) {
        router.handle(keyEvent(sc, true, mod));
        router.handle(keyEvent(sc, false, mod));
        frames(1);
    }
    // The release reuses the event of the press with just its type changed, so both carry the same
    // device and button.
    void pad(int button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.which = 3;
        e.cbutton.button = static_cast<Uint8>(button);
        router.handle(e);
        e.type = SDL_CONTROLLERBUTTONUP;
        router.handle(e);
        frames(1);
    }
    // Gives "none" rather than failing when nothing is selected, so an empty focus can be compared
    // and printed like a name.
    std::string focused() {
        GameObject* o = Engine::get().ui().selected();
        return o ? o->name : "none";
    }
};

TEST_F(PauseMenuTest, KeysMoveTheFocusOverThePauseMenuAndEscapeResumes) {
    key(SDL_SCANCODE_TAB);
    EXPECT_EQ(focused(), "none") << "while the battle runs, Tab is not a menu key";
    key(SDL_SCANCODE_P);
    ASSERT_TRUE(ctrl->isGamePause);
    EXPECT_EQ(focused(), "ResumeButton");
    // The rows form one walk: each starts from the focus the row before it left, so they can't be
    // reordered. Tab wraps from Resume to Home, while Right stops at Resume. The closing Left
    // leaves the focus on SettingsButton, which the Enter after the loop relies on.
    struct Step { SDL_Scancode key; Uint16 mod; const char* focus; } steps[] = {
        {SDL_SCANCODE_TAB, KMOD_NONE, "HomeButton"},       // wraps past the last, and stays in the menu
        {SDL_SCANCODE_TAB, KMOD_NONE, "SettingsButton"},
        {SDL_SCANCODE_TAB, KMOD_LSHIFT, "HomeButton"},
        {SDL_SCANCODE_RIGHT, KMOD_NONE, "SettingsButton"},
        {SDL_SCANCODE_RIGHT, KMOD_NONE, "ResumeButton"},
        {SDL_SCANCODE_RIGHT, KMOD_NONE, "ResumeButton"},   // nothing further that way: not the pause button
        {SDL_SCANCODE_LEFT, KMOD_NONE, "SettingsButton"},
    };
    for (const Step& s : steps) {
        key(s.key, s.mod);
        ASSERT_EQ(focused(), s.focus) << SDL_GetScancodeName(s.key);
    }
    EXPECT_TRUE(router.focusShown());
    // Enter uses the focused button: the settings panel opens over the menu and takes the focus.
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(SettingsPanel::isOpen());
    key(SDL_SCANCODE_TAB);
    // An empty focus reads "none", which holds no "Button", so this proves that something in use
    // has the focus without fixing which control comes first.
    EXPECT_NE(std::string(focused()).find("Button"), std::string::npos);
    EXPECT_EQ(FindByName(focused())->transform().parent() != nullptr, true);
    key(SDL_SCANCODE_ESCAPE);  // closes the panel only
    EXPECT_FALSE(SettingsPanel::isOpen());
    EXPECT_TRUE(ctrl->isGamePause);
    // Closing the panel gives the focus back to the button that opened it, and the battle is still
    // paused. It takes the second Escape to reach the pause menu itself.
    EXPECT_EQ(focused(), "SettingsButton");
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(ctrl->isGamePause);
    EXPECT_FALSE(FindByName("PauseMenu"));
    // A scope left behind would go on confining the focus to a menu that is gone.
    EXPECT_EQ(Engine::get().ui().focusScope(), nullptr);
}

TEST_F(PauseMenuTest, TheGamepadWorksThePauseMenuAndBResumes) {
    pad(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(ctrl->isGamePause);
    pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(focused(), "SettingsButton");
    pad(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(ctrl->isGamePause) << "B resumes rather than leaving the stage";
    EXPECT_FALSE(FindByName("PauseMenu"));
    // Home from the menu by the pad: A uses the focused button.
    pad(SDL_CONTROLLER_BUTTON_START);
    // The menu opens with the focus on Resume, so two steps left pass Settings and reach Home.
    // Using Home leaves the scene, which is why ctrl is not looked at afterwards.
    pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    ASSERT_EQ(focused(), "HomeButton");
    pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Engine::get().sceneName(), "Menu");
}

// Follows the values through three places: the live settings the buttons change, the saved keys,
// and the live settings again after a reset, when applySaved has nothing but the keys to go by.
TEST_F(PauseMenuTest, SettingsChangesAreKeptUnderTheirKeysAndReadBack) {
    SettingsPanel::open(nullptr);
    frames(1);
    press("SoundButton");
    press("VolumeDownButton");
    press("VolumeDownButton");
    press("FullScreenButton");
    EXPECT_TRUE(Settings::muted());
    // Two presses down from full volume make 1.0 into 0.8, a tenth a press; the key below holds
    // the same value as a whole percentage, 80.
    EXPECT_FLOAT_EQ(Settings::masterVolume(), 0.8f);
    EXPECT_EQ(textOf("SoundButtonLabel"), "OFF");
    EXPECT_EQ(textOf("VolumeValue"), "OFF") << "with the sound off the volume reads off";
    // Asks with a default of 1, so that a key that was never written can't pass for the saved 0.
    EXPECT_EQ(PlayerPrefs::GetInt("settings sound on", 1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("settings sound volume"), 80);
    EXPECT_EQ(PlayerPrefs::GetInt("settings full screen"), 1);
    // From 0.8 two presses reach the top and the other ten push against it. The volume moves
    // although the sound is off.
    for (int i = 0; i < 12; ++i) press("VolumeUpButton");
    EXPECT_FLOAT_EQ(Settings::masterVolume(), 1.0f) << "the volume stops at its top";
    Settings::reset();
    SettingsPanel::applySaved();
    EXPECT_TRUE(Settings::muted());
    EXPECT_TRUE(Settings::fullscreen());
    EXPECT_FLOAT_EQ(Settings::masterVolume(), 1.0f);
    // No reset comes between this and the next call, so applySaved itself has to overwrite the
    // muted, full-screen state with the defaults when it finds no keys.
    Store::clearMemory();
    SettingsPanel::applySaved();  // a first run: sound on at full volume, windowed
    EXPECT_FALSE(Settings::muted());
    EXPECT_FALSE(Settings::fullscreen());
    Settings::reset();
}

TEST_F(MenuTest, QuitingFromTheMenuAsksAndWritesTheProgressFirst) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    fs::path dir = fs::temp_directory_path() / ("brigfort-quit-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Store::open(dir.string());
    AppExit::reset();
    load("Menu");
    press("QuitButton");
    EXPECT_TRUE(FindByName("QuitTitle"));
    press("QuitNoButton");
    EXPECT_FALSE(FindByName("QuitTitle"));
    EXPECT_FALSE(AppExit::requested());
    PlayerPrefs::SetInt("level picked", 7);  // not yet on the disk
    // Shows that the value is still missing from the disk, so finding it after YES proves that
    // quitting wrote it. A file that doesn't exist reads as an empty string and passes here too.
    ASSERT_EQ(readFile(dir / "progress.json").find("\"level picked\": 7"), std::string::npos);
    press("QuitButton");
    press("QuitYesButton");
    EXPECT_TRUE(AppExit::requested());
    EXPECT_NE(readFile(dir / "progress.json").find("\"level picked\": 7"), std::string::npos);
    // The exit request and the open store outlive this test. Both are put back for the tests that
    // follow, and the store is moved off the folder before the folder is deleted.
    AppExit::reset();
    Store::open("");
    fs::remove_all(dir);
}

TEST_F(MenuTest, TheQuitQuestionStartsOnNoSoThatAKeyPressedWithoutALookNeverQuits) {
    AppExit::reset();
    InputRouter router;
    router.setView({0, 0, 1280, 720}, {1, 1}, 1280, 720);
    load("Menu");
    router.beginFrame();
    auto key = [&](SDL_Scancode sc) {
        for (bool down : {true, false}) {
            SDL_Event e = keyEvent(sc, down);
            // Sets the key symbol as well as the scancode. Whatever is neither Escape nor Return
            // gets Tab's symbol, so this helper suits those three keys and needs another case for
            // a fourth.
            e.key.keysym.sym = sc == SDL_SCANCODE_ESCAPE ? SDLK_ESCAPE : sc == SDL_SCANCODE_RETURN ? SDLK_RETURN : SDLK_TAB;
            router.handle(e);
        }
        frames(1);
    };
    auto focused = [] {
        GameObject* o = Engine::get().ui().selected();
        return o ? o->name : std::string("none");
    };
    // Three ways to bring up the same question. The last selects QUIT directly after its Tab, so
    // it doesn't depend on where the button stands in the Tab order.
    struct Way { const char* what; std::function<void()> ask; } ways[] = {
        {"Escape", [&] { key(SDL_SCANCODE_ESCAPE); }},
        {"a click on QUIT", [&] { press("QuitButton"); }},
        {"Enter on the focused QUIT", [&] { key(SDL_SCANCODE_TAB); Engine::get().ui().setSelected(FindByName("QuitButton")); key(SDL_SCANCODE_RETURN); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        w.ask();
        ASSERT_TRUE(FindByName("QuitTitle"));
        // Holds for the third way too, where the question was itself opened by Enter: one more
        // Enter must not answer it.
        key(SDL_SCANCODE_RETURN);
        EXPECT_TRUE(FindByName("QuitTitle")) << "the first Enter only shows the focus";
        EXPECT_EQ(focused(), "QuitNoButton");
        key(SDL_SCANCODE_RETURN);
        EXPECT_FALSE(FindByName("QuitTitle")) << "Enter answered no";
        EXPECT_FALSE(AppExit::requested());
        // Tab from the question lands on NO; the next goes on to YES.
        w.ask();
        key(SDL_SCANCODE_TAB);
        EXPECT_EQ(focused(), "QuitNoButton");
        key(SDL_SCANCODE_TAB);
        EXPECT_EQ(focused(), "QuitYesButton");
        // The focus stands on YES at this point, so the question closing without an exit request
        // shows that Escape doesn't use the focused button.
        key(SDL_SCANCODE_ESCAPE);
        EXPECT_FALSE(FindByName("QuitTitle")) << "Escape answers no";
        EXPECT_FALSE(AppExit::requested());
    }
    AppExit::reset();
}

TEST_F(MenuTest, MenuButtonsClickAndTheMainMenuHasATuneOfItsOwnThatEndsWithIt) {
    // The sound device's side: what is played and stopped.
    struct Recorder : AudioOutput {
        // Plays and stops in the order they came. A stop is kept as "stop " and the clip's name,
        // so count("menu_theme") doesn't include it.
        std::vector<std::string> heard;
        void play(const AudioClipRef& clip, float) override { heard.push_back(clip->name); }
        void stop(const AudioClipRef& clip) override { heard.push_back("stop " + clip->name); }
        int count(const std::string& what) const { return static_cast<int>(std::count(heard.begin(), heard.end(), what)); }
    } device;
    Audio::setOutput(&device);
    // Declared after the recorder and so destroyed before it: the audio output is unplugged while
    // the recorder still exists, also when a failed assertion leaves the test early.
    struct Unplug { ~Unplug() { Audio::setOutput(nullptr); } } unplug;
    load("Menu");
    EXPECT_EQ(device.count("menu_theme"), 1);
    press("SettingsButton");
    press("SoundButton");  // a panel's buttons click too
    press("SettingsCloseButton");
    EXPECT_EQ(device.count("click"), 3);
    load("LevelPick");
    EXPECT_EQ(device.count("stop menu_theme"), 1) << "the tune ends with the menu";
    press("NextButton");
    // The counts run on from the start of the test, so three clicks in the settings and one here
    // make four, and a theme count still at 1 means the tune was not started again.
    EXPECT_EQ(device.count("click"), 4);
    EXPECT_EQ(device.count("menu_theme"), 1);

    // A battle's own buttons (fire, pause) make no click; the pause menu's do.
    loadBattle(makeTestStage(openField(26, 26), {9, 24}, {13, 24}, {Vec2{1, 1}, Vec2{13, 1}, Vec2{25, 1}, Vec2{1, 11}, Vec2{25, 11}}));
    frames(40);
    // Emptied once the battle is running, so the counts below cover just the fire and pause
    // controls and what follows them.
    device.heard.clear();
    ControlFingers::fire(true);
    frames(2);
    ControlFingers::fire(false);
    frames(2);
    press("PauseButton");
    EXPECT_EQ(device.count("click"), 0);
    press("ResumeButton");
    EXPECT_EQ(device.count("click"), 1);
}

TEST_F(MenuTest, TheResultsRowsAddUpToTheScoreOnceTheCountEnds) {
    // In the first case 1800 less the bonus of 500 leaves 1300 for the kills; in the third, one
    // kill of each kind already makes up the whole 1000, so the bonus is 0.
    struct Case { std::array<int, 4> kills; int score; int bonus; } cases[] = {
        {{3, 0, 2, 1}, 1800, 500},  // the items' 500 points
        {{0, 0, 0, 0}, 0, 0},
        {{1, 1, 1, 1}, 1000, 0},
    };
    for (const Case& c : cases) {
        // The keys count kinds from 1 and the array from 0: "num of bot 3" takes kills[2], which
        // is 2 in the first case.
        for (int t = 1; t <= 4; ++t) PlayerPrefs::SetInt("num of bot " + std::to_string(t), c.kills[static_cast<std::size_t>(t - 1)]);
        PlayerPrefs::SetString("isGameSuccess", "TRUE");
        PlayerPrefs::SetInt("score", c.score);
        load("GameOver");
        EXPECT_FALSE(FindByName("BonusRow")) << "no bonus row during the count";
        // The bonus row appearing marks the end of the count, so the figures read below are final.
        // The limit of 300 frames turns a count that never ends into a failure instead of a hang.
        for (int i = 0; i < 300 && !FindByName("BonusRow"); ++i) frames(1);
        ASSERT_TRUE(FindByName("BonusRow"));
        // Adds up the numbers as the screen shows them, not the stored ones, so a row that
        // displays a wrong figure breaks the sum.
        int rows = std::stoi(textOf("Bonus"));
        for (int t = 1; t <= 4; ++t) rows += std::stoi(textOf("Points" + std::to_string(t)));
        EXPECT_EQ(std::stoi(textOf("Bonus")), c.bonus);
        EXPECT_EQ(rows, std::stoi(textOf("Score")));
    }
}

TEST_F(MenuTest, TheResultsTellTheOutcomeInItsOwnColourAndTheStageAFirstWinOpened) {
    struct Case {
        const char* what;
        int picked, unlock;
        bool won;
        const char* status;
        // The line is due when the stage won is the newest one open and another follows: 7 of 7
        // opens 8. With 5 of 8 the next stage is open already, and after 85 there is none.
        const char* opened;  // the line under the tally, or none
    } cases[] = {
        {"the first win of stage 7", 7, 7, true, "MISSION COMPLETE!", "STAGE 8 UNLOCKED"},
        {"stage 5 won again", 5, 8, true, "MISSION COMPLETE!", nullptr},
        {"stage 7 lost", 7, 7, false, "MISSION FAILED!", nullptr},
        {"the last stage won", 85, 85, true, "MISSION COMPLETE!", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::SetInt("level picked", c.picked);
        PlayerPrefs::SetInt("level unlock", c.unlock);
        loadBattle(makeTestStage(openField(26, 26), {9, 24}, {13, 24}, {Vec2{1, 1}, Vec2{13, 1}, Vec2{25, 1}, Vec2{1, 11}, Vec2{25, 11}}));
        frames(2);
        auto* gm = FindObjectOfType<GameManager>();
        // Forces the outcome instead of playing it out: no bots left is a win, no lives left a
        // loss, and checkGameOver is then called directly. The manager belongs to the battle, so
        // it isn't used once the scene changes.
        if (c.won) gm->totalBots = 0;
        else gm->playerLive = 0;
        gm->checkGameOver();
        for (int i = 0; i < 90 && Engine::get().sceneName() != "GameOver"; ++i) frames(1);
        ASSERT_EQ(Engine::get().sceneName(), "GameOver");
        frames(1);
        Text* status = label("MissionStatus");
        EXPECT_EQ(status->text, c.status);
        if (c.won) EXPECT_EQ(status->color, MenuLook::kGold);
        else EXPECT_TRUE(status->color.r > 0.8f && status->color.g < 0.4f && status->color.b < 0.4f) << "red";
        EXPECT_FALSE(FindByName("UnlockedText")) << "nothing is told before the count ends";
        // Waiting for the end of the count matters for the cases without a line as well: checked
        // earlier, its absence would prove nothing.
        for (int i = 0; i < 300 && !FindByName("BonusRow"); ++i) frames(1);
        ASSERT_TRUE(FindByName("BonusRow"));
        if (!c.opened) {
            EXPECT_FALSE(FindByName("UnlockedText"));
            continue;
        }
        ASSERT_TRUE(FindByName("UnlockedText"));
        EXPECT_EQ(textOf("UnlockedText"), c.opened);
        UIRect* line = FindByName("UnlockedText")->uiRect();
        UIRect* total = FindByName("Total")->uiRect();
        UIRect* box = FindByName("ResultsBox")->uiRect();
        // Screen y grows upwards here, so the line's middle has to lie below the lower edge of the
        // total, and its own lower edge above that of the box.
        EXPECT_LT(line->screenMin().y + line->screenSize().y / 2, total->screenMin().y) << "under the tally";
        EXPECT_GT(line->screenMin().y, box->screenMin().y) << "inside the box";
    }
}

TEST_F(MenuTest, TheStageAndScoreStandCentredOnTheResultsBox) {
    PlayerPrefs::SetInt("level picked", 7);
    PlayerPrefs::SetInt("score", 12345);
    load("GameOver");
    float boxCentre = FindByName("ResultsBox")->uiRect()->screenMin().x + FindByName("ResultsBox")->uiRect()->screenSize().x / 2;
    for (auto [caption, value] : {std::pair{"StageTitle", "Stage"}, std::pair{"ScoreTitle", "Score"}}) {
        auto textWidth = [](const char* name) {
            Text* t = label(name);
            return PixelFont::lineWidth(t->text) * t->fontSize / PixelFont::kCapHeight * t->gameObject()->uiRect()->worldScale().x;
        };
        // The caption ends at its position and the value starts at its own, so the pair reaches
        // from one text's width left of the first to one width right of the second. The middle of
        // that span is what has to match the box.
        float left = FindByName(caption)->transform().position().x - textWidth(caption);
        float right = FindByName(value)->transform().position().x + textWidth(value);
        EXPECT_NEAR((left + right) / 2, boxCentre, 2.0f) << caption;
    }
}

// The pixel font draws a capital at a whole number of screen pixels per font pixel.
int drawnCapHeight(const Text& t) {
    float cap = t.fontSize * std::fabs(t.gameObject()->uiRect()->worldScale().y);
    // A size of 1.6 capital heights is drawn at 2 and one of 1.4 at 1, and nothing goes below 1.
    // The result can therefore differ from the nominal size, and it is the drawn size that the
    // test below measures.
    return PixelFont::kCapHeight * static_cast<int>(std::max(1.0f, std::round(cap / PixelFont::kCapHeight)));
}

TEST_F(MenuTest, EveryTextOfTheMenusAndPanelsIsAtLeastTwelvePixelsOnTheSmallestArea) {
    Engine::get().ui().screenSize = {800, 450};  // an 800 x 600 window
    // `open` names the button to press once the scene is loaded, or is null to measure the scene
    // as it comes up.
    struct Screen { const char* scene; const char* open; } screens[] = {
        {"Menu", nullptr}, {"Menu", "SettingsButton"}, {"Menu", "QuitButton"}, {"LevelPick", nullptr}, {"GameOver", nullptr},
    };
    for (const Screen& s : screens) {
        load(s.scene);
        if (s.open) press(s.open);
        frames(200);  // the results count ends
        // Lays the controls out once more so that the world scales read below belong to the
        // current screen size.
        Engine::get().ui().layout();
        int texts = 0;
        for (GameObject* o : Engine::get().ui().drawOrder()) {
            const Text* t = o->GetComponent<Text>();
            // rfind with position 0 is a starts-with test: texts of objects whose names begin with
            // "Make" or "MyStages" are left out of the measure, as are empty ones.
            if (!t || t->text.empty() || o->name.rfind("Make", 0) == 0 || o->name.rfind("MyStages", 0) == 0) continue;
            ++texts;
            EXPECT_GE(drawnCapHeight(*t), 12) << s.scene << " " << (s.open ? s.open : "") << ": " << o->name << " \"" << t->text << "\"";
        }
        // Without this a screen that came up with no texts would pass, since the loop would have
        // nothing to check.
        EXPECT_GT(texts, 3) << s.scene;
    }
}
}  // namespace
