// The battle heads-up display: the lives label's blinking, the stage number, the points popups, the
// pause and game-over labels, the enemy icon grid and where the display stands on the screen.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "enemy/bot.h"
#include "platform/controls.h"
#include "platform/pixel_font.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "player/control_fingers.h"
#include "player/controller.h"
#include "platform/ui_kit.h"
#include "stage/game_manager.h"
#include "stage/hud.h"
#include "vocabulary/map_game.h"
#include "stage/stage_templates.h"
#include "screen_rects.h"
#include "test_support.h"

namespace {
// Builds a battle stage from a tank count for each type, where counts[0] belongs to type 1. For
// {3, 2, 0, 1} randomBot receives 1, 2 and 4 and the stage holds 6 tanks. With {0, 0, 0, 0}
// nothing is added to randomBot, which gives the label tests a battle without enemies.
StageData battleStage(std::array<int, 4> counts, int maxInMap = 4) {
    StageData s = makeTestStage(openField(26, 26), {9, 24}, {13, 24}, {Vec2{1, 1}, Vec2{13, 1}, Vec2{25, 1}, Vec2{1, 11}, Vec2{25, 11}});
    s.numOfBot = counts;
    // Types count from 1 while the array counts from 0, hence the t - 1.
    for (int t = 1; t <= 4; ++t)
        if (counts[static_cast<std::size_t>(t - 1)] > 0) s.randomBot.push_back(t);
    s.maximumOfBotInMap = maxInMap;
    return s;
}

// Null means either that no object has this name or that the one found carries no Text, so tests
// assert on the result before using it for long.
Text* label(const std::string& name) {
    GameObject* o = FindByName(name);
    return o ? o->GetComponent<Text>() : nullptr;
}

// Objects already marked for destruction are left out, so a label or popup removed in the last
// frame does not count as still standing.
std::vector<GameObject*> named(const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* o : allObjects())
        if (o->name == name && !o->isPendingDestroy()) out.push_back(o);
    return out;
}

// Counts the icons that can be seen. A hidden icon stays a child of the grid with a zero scale, so
// the number of children alone would not tell. Returns -1 when there is no grid, which keeps that
// case apart from a grid whose icons are all hidden.
int visibleIcons() {
    GameObject* grid = FindByName("EnemyIcons");
    if (!grid) return -1;
    int n = 0;
    for (Transform* t : grid->transform().children()) n += t->localScale().x != 0;
    return n;
}

// A canvas with one label carrying LiveManager.
LiveManager* loadLivesLabel() {
    // The scene is loaded anew on each call, so every case of the blinking test starts with a
    // fresh LiveManager and not with the counter of the case before.
    Engine::get().RegisterScene("Lives Test", [](const std::string&) {
        GameObject* canvas = makeCanvas("Canvas");
        GameObject* o = makeRect(canvas, "Lives", {0, 1}, {100, -100}, {100, 50});
        o->AddComponent<Text>();
        o->AddComponent<LiveManager>();
    });
    Engine::get().LoadSceneNow("Lives Test");
    return FindObjectOfType<LiveManager>();
}
}  // namespace

// gm() looks the manager up on each call instead of keeping a pointer, because a pointer kept over
// a scene load would point into the old scene.
class HudTest : public EngineTest {
protected:
    GameManager* gm() { return FindObjectOfType<GameManager>(); }
};

TEST_F(HudTest, LivesLabelShowsTheLossBlinksAndEndsShown) {
    loadBattle(battleStage({0, 0, 0, 0}));
    frames(10);
    Text* lives = label("Lives");
    ASSERT_NE(lives, nullptr);
    EXPECT_EQ(lives->text, "3");
    // The controller's side of the player's death.
    gm()->playerLive -= 1;
    // ShowPlayerLive reads playerLive, so the field has to be lowered first; this call then both
    // writes the new number and starts the blinking.
    gm()->ShowPlayerLive();
    int hiddenFrames = 0;
    // At the default 1/30 s a frame this is 1.5 s, enough for the whole series. The text is
    // checked on hidden frames too: the new number must be there from the first frame, not only
    // once the blinking ends.
    for (int i = 0; i < 45; ++i) {
        frames(1);
        EXPECT_EQ(lives->text, "2");
        hiddenFrames += !lives->enabled();
    }
    EXPECT_GT(hiddenFrames, 0) << "the label blinks";
    EXPECT_TRUE(lives->enabled());
    for (int i = 0; i < 60; ++i) {
        frames(1);
        EXPECT_TRUE(lives->enabled()) << "the series is over and the label stays shown";
    }
}

TEST_F(HudTest, BlinkingSeriesLengthFollowsTheFrameTimeOfItsSteps) {
    // The counter sums the frame times of the steps, so longer frames end the series sooner.
    struct Case { float dt; int steps; float endsAt; };
    // Both rows add up to the same counter: 2 steps of 0.125 s and 4 steps of 0.0625 s are each
    // 0.25 s. Both frame times are exact in binary, so their sums carry no rounding that could add
    // or drop a step.
    const Case cases[] = {{0.125f, 2, 0.375f}, {0.0625f, 4, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("frame time " + std::to_string(c.dt));
        LiveManager* lives = loadLivesLabel();
        frames(1, c.dt);
        double start = Time::time();
        lives->Flip();
        int steps = 0;
        double lastStep = 0;
        // Read after Flip, so a change made inside Flip itself is not counted, only those that
        // come in later frames.
        bool phase = lives->isRender;
        // Runs for 2 s of game time, 16 or 32 frames, well past the expected end, so a step too
        // many would show up in the count.
        for (int i = 0; i < static_cast<int>(2.0f / c.dt); ++i) {
            frames(1, c.dt);
            if (lives->isRender != phase) {
                ++steps;
                phase = lives->isRender;
                // Overwritten at each change, so what remains is the time of the last one: 3
                // frames of 0.125 s, or 12 frames of 0.0625 s.
                lastStep = Time::time() - start;
            }
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_NEAR(lastStep, c.endsAt, 1e-6);
        EXPECT_TRUE(lives->text->enabled());
        // Compared exactly, since the counter is set back to zero at the end of a series; a
        // remainder would shorten the next one.
        EXPECT_EQ(lives->timeFlipCounter, 0.0f);
    }
}

TEST_F(HudTest, StageAndLivesLabelsShowTheStage) {
    // The stage number comes from this preference and not from the stage data, so it must be set
    // before the battle loads.
    PlayerPrefs::SetInt("level picked", 7);
    StageData s = battleStage({3, 2, 0, 1});
    s.playerLive = 5;
    loadBattle(s);
    frames(1);
    EXPECT_EQ(label("Stage")->text, "7");
    EXPECT_EQ(label("Lives")->text, "5");
    // The total over all types: 3 + 2 + 0 + 1.
    EXPECT_EQ(label("Enemies")->text, "6");
    // Compares pointers: the manager must write to the very label that stands on the screen, not
    // to another with the same text.
    EXPECT_EQ(gm()->Numbot, label("Enemies"));
}

TEST_F(HudTest, PointsPopupGrowsStandsOverThePlaceAndGoesAfterOneSecondOfGameTime) {
    loadBattle(battleStage({0, 0, 0, 0}));
    frames(5);
    Vec2 where{0.48f, 0.96f};
    gm()->AddPoint(500, where);
    frames(1);
    auto popups = named("PointPopup");
    ASSERT_EQ(popups.size(), 1u);
    GameObject* popup = popups[0];
    // The raw pointer cannot tell whether its object still exists. The reference turns false once
    // the popup is destroyed, and the checks after the pause rely on that.
    ObjectRef ref(popup);
    EXPECT_EQ(popup->GetComponent<Text>()->text, "500");
    EXPECT_EQ(popup->transform().localScale().x, 1.5f);
    EXPECT_EQ(popup->transform().localScale().y, 1.5f);
    ASSERT_NE(Controller::instance, nullptr);
    EXPECT_EQ(popup->transform().parent(), &Controller::instance->gameObject()->transform());
    // The popup lives in the interface, whose positions are screen pixels, so the place in the
    // world has to go through the camera before the two can be compared.
    Vec2 screen = Camera::main()->WorldToScreenPoint({where.x, where.y, 0});
    EXPECT_NEAR(popup->transform().position().x, screen.x, 0.01f);
    EXPECT_NEAR(popup->transform().position().y, screen.y, 0.01f);

    // Paused: the popup stays, and the pause label stands over the map's middle above the controls.
    gm()->PauseGame();
    frames(1);
    auto pauseLabels = named("PauseLabel");
    ASSERT_EQ(pauseLabels.size(), 1u);
    Text* paused = label("PausedText");
    ASSERT_NE(paused, nullptr);
    EXPECT_EQ(paused->text, "PAUSED");
    Vec2 middle = Camera::main()->WorldToScreenPoint(FindObjectOfType<MapGame>()->transform().position());
    EXPECT_NEAR(paused->transform().position().x, middle.x, 0.01f);
    EXPECT_NEAR(paused->transform().position().y, middle.y, 0.01f);
    // The order belongs to the canvas, so the label's parent is compared with the battle's canvas
    // and not the label itself.
    EXPECT_GT(paused->transform().parent()->gameObject()->uiRect()->sortOrder, FindByName("Canvas")->uiRect()->sortOrder)
        << "drawn over the battle screen's controls";
    // 3 s of frames, three times a popup's life: were it timed by real time or by frames, it would
    // be gone by now.
    frames(90);
    EXPECT_TRUE(ref) << "a paused game keeps its popups";
    gm()->UnPauseGame();
    frames(1);
    EXPECT_TRUE(named("PauseLabel").empty());
    frames(25);  // 0.9 s of game time since the popup started
    EXPECT_TRUE(ref);
    // Frames that counted: 1 before the pause, 1 after it and 25 more make 27, or 0.9 s. These 4
    // bring it to 31, about 1.03 s, just past the popup's second.
    frames(4);
    EXPECT_FALSE(ref);
}

TEST_F(HudTest, GameOverLabelSlidesToTheMapsReferencePointAndStays) {
    Engine::get().RegisterScene("Label Test", [](const std::string&) {
        // The map stands away from the origin, so a label that slid to (0, 0) instead of to the
        // map would fail.
        CreateObject("Main Camera")->AddComponent<Camera>()->orthographicSize = 3.3f;
        CreateObject("Map")->AddComponent<MapGame>()->transform().setPosition({0.5f, 0.25f, 0});
    });
    Engine::get().LoadSceneNow("Label Test");
    frames(1);
    GameObject* lbl = Instantiate(gameOverLabelTemplate(), {0.5f, -1.75f, 0});  // 2 units below the map's point
    // The length of the offset, so going past the point shows as a distance too, just as stopping
    // short of it does.
    auto distance = [&] {
        Vec3 p = lbl->transform().position();
        return std::hypot(p.x - 0.5f, p.y - 0.25f);
    };
    frames(11);
    // The label moves 5 units a second, a sixth of a unit each frame. After 11 frames 2 - 1.8333 =
    // 0.1667 units are left, exactly one more frame's travel.
    EXPECT_NEAR(distance(), 2.0f - 11 * 5.0f / 30, 1e-4f);
    frames(1);  // 0.4 s of travel
    EXPECT_NEAR(distance(), 0.0f, 1e-5f);
    // Another second at that speed would carry it 5 units on if it did not stop at the point.
    frames(30);
    EXPECT_NEAR(distance(), 0.0f, 1e-5f);
    Text* text = label("GameOverText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "GAME OVER");
    Vec2 screen = Camera::main()->WorldToScreenPoint(lbl->transform().position());
    EXPECT_NEAR(text->transform().position().x, screen.x, 0.01f);
    EXPECT_NEAR(text->transform().position().y, screen.y, 0.01f);
}

TEST_F(HudTest, EnemyIconGridRowsAndHidingByIndex) {
    struct Case { Vec2 screen; float scale; };
    // The interface is laid out for a height of 720, so at 1440 each offset doubles: the icon at
    // (-50, 50) stands at (-100, 100) pixels from the grid's centre.
    const Case cases[] = {{{1280, 720}, 1}, {{2560, 1440}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("screen height " + std::to_string(c.screen.y));
        ScreenSize screen(c.screen);
        Engine::get().RegisterScene("Grid Test", [](const std::string&) {
            GameObject* canvas = makeCanvas("Canvas");
            GameObject* g = makeRect(canvas, "Grid", {0, 0}, {300, 400}, {0, 0});
            g->AddComponent<BotShowNew>()->botIcon = makeTemplate("Icon", [](GameObject& o) {
                o.AddComponent<UIRect>()->size = {20, 20};
                o.AddComponent<Image>();
            });
        });
        Engine::get().LoadSceneNow("Grid Test");
        frames(1);
        auto* grid = FindObjectOfType<BotShowNew>();
        grid->showBotsIcon(6);
        ASSERT_EQ(grid->bots.size(), 6u);
        Vec3 at = grid->transform().position();
        // Four icons to a row, 25 apart, the next row 20 lower; six icons fill one row and half of
        // the second.
        const Vec2 offsets[] = {{-50, 70}, {-25, 70}, {0, 70}, {25, 70}, {-50, 50}, {-25, 50}};
        for (std::size_t i = 0; i < 6; ++i) {
            Vec3 p = grid->bots[i]->transform().position();
            EXPECT_NEAR(p.x - at.x, offsets[i].x * c.scale, 1e-3f) << "icon " << i;
            EXPECT_NEAR(p.y - at.y, offsets[i].y * c.scale, 1e-3f) << "icon " << i;
            EXPECT_EQ(grid->bots[i]->transform().parent(), &grid->transform());
        }
        // Empties the log of whatever loading wrote, so the comparison below sees only the refused
        // calls.
        takeLog();
        for (int refused : {0, 7, -3}) grid->InvisibaleAIcon(refused);
        EXPECT_EQ(takeLog(), "") << "an index outside 1 ... 6 is refused";
        // The index counts from the end: 1 hides the last icon, bots[5] of six, so the grid
        // empties from its last row upwards.
        grid->InvisibaleAIcon(1);
        EXPECT_EQ(countOf(takeLog(), "FUCKKKKKKKKK!!!"), 1);
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(grid->bots[i]->transform().localScale().x == 0, i == 5) << "only the icon at (-25, 50) is hidden";
    }
}

TEST_F(HudTest, EnemyIconsShowTheTanksStillToCome) {
    // Three tanks with one allowed on the map at a time, so entering and dying can be observed one
    // after the other.
    loadBattle(battleStage({3, 0, 0, 0}, 1));
    frames(1);
    EXPECT_EQ(visibleIcons(), 3);
    // Bounds the wait at 300 frames, or 10 s, so that a tank that does not come fails the checks
    // below instead of hanging the test.
    int waited = 0;
    while (gm()->numOfBotInMap < 1 && waited++ < 30 * 10) frames(1);
    frames(1);
    EXPECT_EQ(visibleIcons(), 2) << "one icon goes as a tank enters";
    auto bots = FindObjectsOfType<Bot>();
    ASSERT_EQ(bots.size(), 1u);
    bots[0]->Die();
    frames(1);
    EXPECT_EQ(label("Enemies")->text, "2");
    EXPECT_EQ(visibleIcons(), 2) << "a death changes the enemies left, not the tanks to come";
    waited = 0;
    while (gm()->numOfBotInMap < 1 && waited++ < 30 * 10) frames(1);
    frames(1);
    EXPECT_EQ(visibleIcons(), 1);
}

TEST_F(HudTest, DisplayStandsBesideTheMapClearOfTheControlsOnPhoneTabletAndWindow) {
    // Phones, then 4:3 and 16:10 windows and tablets, where the map fills the height.
    const Vec2 screens[] = {{1280, 720}, {1920, 1080}, {2400, 1080}, {2560, 1440}, {1024, 768}, {800, 600}, {1280, 800}, {1180, 820}};
    for (Vec2 size : screens) {
        for (int tanks : {20, 120}) {  // a common stage, and one whose icon grid has to shrink
            SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)) + ", " + std::to_string(tanks) + " tanks");
            ScreenSize screen(size);
            PlayerPrefs::SetInt("key hint battles", 0);  // the key hint shows on a player's first battles
            loadBattle(battleStage({tanks, 0, 0, 0}));
            frames(1);
            Camera* cam = Camera::main();
            // The map's corners in the world: a square of 6.24 units around the origin, turned
            // into pixels to be compared with the interface's rectangles.
            Vec2 lo = cam->WorldToScreenPoint({-3.12f, -3.12f, 0}), hi = cam->WorldToScreenPoint({3.12f, 3.12f, 0});
            Rect map{lo.x, lo.y, hi.x, hi.y};
            std::vector<Rect> controls;
            for (const char* name : {"Joystick", "FireButton", "PauseButton"})
                if (GameObject* o = FindByName(name)) controls.push_back(screenRect(*o->uiRect()));
            // The loop skips a control it cannot find, so without this count a missing button
            // would make the overlap checks pass for nothing.
            EXPECT_EQ(controls.size(), 3u) << "the joystick, fire and pause buttons";
            std::vector<GameObject*> hud;
            for (const char* name : {"Stage", "StageIcon", "Lives", "LivesIcon", "Enemies", "EnemiesIcon", "KeyHint"}) {
                GameObject* o = FindByName(name);
                ASSERT_NE(o, nullptr) << name;
                hud.push_back(o);
            }
            for (Transform* t : FindByName("EnemyIcons")->transform().children()) hud.push_back(t->gameObject());
            // Seven named parts and one icon for each tank: 27 or 127 rectangles.
            EXPECT_EQ(hud.size(), 7u + static_cast<std::size_t>(tanks));
            // Each part is compared with those placed before it and then joins them, so each pair
            // is checked once.
            std::vector<Rect> placed;
            for (GameObject* o : hud) {
                Rect r = screenRect(*o->uiRect());
                EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= size.x && r.y1 <= size.y) << o->name << " is on the screen";
                EXPECT_FALSE(r.overlaps(map)) << o->name << " stands beside the map";
                for (const Rect& c : controls) EXPECT_FALSE(r.overlaps(c)) << o->name << " is clear of the controls";
                for (const Rect& p : placed) EXPECT_FALSE(r.overlaps(p)) << o->name << " is clear of the rest of the display";
                placed.push_back(r);
                if (auto* t = o->GetComponent<Text>()) {
                    // Font size times world scale is the height in pixels; at a screen height of
                    // 720 it must be at least 28.8.
                    EXPECT_GE(t->fontSize * o->uiRect()->worldScale().y, size.y * 0.04f) << o->name << " reads at a glance";
                }
                if (o->name == "KeyHint") {  // its words stay on their plate, as drawn in whole pixels
                    Text* words = FindByName("KeyHintText")->GetComponent<Text>();
                    // Screen pixels for one pixel of the font, rounded to a whole number and at
                    // least 1: a ratio of 2.4 draws at 2, and one of 2.6 at 3. The rounded size
                    // can be larger than the nominal one, so the fit is measured with it.
                    float perFontPixel = std::max(1.0f, std::round(words->fontSize * o->uiRect()->worldScale().y / PixelFont::kCapHeight));
                    std::stringstream lines(words->text);
                    int count = 0;
                    for (std::string line; std::getline(lines, line); ++count)
                        EXPECT_LE(PixelFont::lineWidth(line) * perFontPixel, r.x1 - r.x0) << "\"" << line << "\" fits the plate";
                    // After the loop, count is the number of lines, and each takes the full line
                    // height, not just the height of its capitals.
                    EXPECT_LE(count * PixelFont::kLineHeight * perFontPixel, r.y1 - r.y0) << words->text;
                    EXPECT_GE(perFontPixel, 2) << "the hint's words are drawn at two pixels a font pixel or more";
                }
            }
        }
    }
}

// From 4:3 to 16:10 the map takes the screen's height; the joystick and fire stand in the bottom
// corners, translucent where they reach over the map, and pause stays clear of it. Phones keep the
// controls opaque in the margins. A window resized to another shape takes its layout at once.
TEST_F(HudTest, ANarrowScreensMapFillsItsHeightWithTheControlsInItsCorners) {
    struct Case { Vec2 size; bool narrow; bool resized; };
    const Case cases[] = {{{1024, 768}, true, false}, {{800, 600}, true, false}, {{1280, 800}, true, false},
                          {{1180, 820}, true, false}, {{1024, 768}, true, true},  {{1280, 720}, false, false},
                          {{2340, 1080}, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.size.x)) + "x" + std::to_string(int(c.size.y)) + (c.resized ? ", resized" : ""));
        // A resized case starts as a 16:9 screen, so that the narrow layout must come from the
        // change of size and not from loading.
        ScreenSize screen(c.resized ? Vec2{1280, 720} : c.size);
        loadBattle(battleStage({20, 0, 0, 0}));
        frames(1);
        if (c.resized) {
            // Setting the size alone moves nothing: layout() places the rectangles again, and the
            // frame after it lets the scripts respond to the new shape.
            Engine::get().ui().screenSize = c.size;
            Engine::get().ui().layout();
            frames(1);
        }
        Camera* cam = Camera::main();
        Vec2 lo = cam->WorldToScreenPoint({-3.12f, -3.12f, 0}), hi = cam->WorldToScreenPoint({3.12f, 3.12f, 0});
        Rect map{lo.x, lo.y, hi.x, hi.y};
        if (c.narrow) {
            EXPECT_GE(map.y1 - map.y0, 0.9f * c.size.y) << "the map fills the height (69 % in a 16:9 band)";
        }
        for (const char* name : {"Joystick", "FireButton", "PauseButton"}) {
            GameObject* o = FindByName(name);
            ASSERT_NE(o, nullptr) << name;
            Rect r = screenRect(*o->uiRect());
            EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= c.size.x && r.y1 <= c.size.y) << name << " is on the screen";
            bool overMap = r.overlaps(map);
            if (std::string(name) == "PauseButton" || !c.narrow) {
                EXPECT_FALSE(overMap) << name << " stands beside the map";
            }
            // Checked both ways: a control over the map must let it show through, and one in the
            // margin must be opaque. On the wide screens no control may overlap, so all three have
            // to be opaque there.
            EXPECT_EQ(o->GetComponent<Image>()->color.a < 1, overMap) << name << " is translucent exactly where it is over the map";
        }
        Rect stage = screenRect(*FindByName("Stage")->uiRect());
        EXPECT_TRUE(stage.x0 >= 0 && !stage.overlaps(map)) << "the display follows the screen's shape";
    }
}

TEST_F(HudTest, TheEnemiesLeftNumberBlinksWhenItChangesAndEndsShown) {
    loadBattle(battleStage({3, 0, 0, 0}));
    frames(5);
    Text* enemies = label("Enemies");
    ASSERT_NE(enemies, nullptr);
    for (int i = 0; i < 60; ++i) {
        frames(1);
        ASSERT_TRUE(enemies->enabled()) << "steady while the count stands";
    }
    // Called directly, without a tank dying, so the blinking can only come from the change of the
    // count. The text changes within the call, before any frame runs.
    gm()->botKilled();
    EXPECT_EQ(enemies->text, "2");
    int hiddenFrames = 0, shownAfter = 0;
    for (int i = 0; i < 45; ++i) {
        frames(1);
        hiddenFrames += !enemies->enabled();
    }
    // Three times 0.2 s is 18 frames at 1/30 s; the bounds leave room for where the frames fall
    // within each blink.
    EXPECT_GE(hiddenFrames, 12) << "three blinks of a fifth of a second";
    EXPECT_LE(hiddenFrames, 20);
    // The comma runs the frame first and then adds whether the label was shown in it, so 30 means
    // it was shown in every one.
    for (int i = 0; i < 30; ++i) frames(1), shownAfter += enemies->enabled();
    EXPECT_EQ(shownAfter, 30) << "the blink ends with the number shown";
}

TEST_F(HudTest, KeyHintStandsUntilThePlayersFirstMoveOrShotAndAtMostTenSeconds) {
    // Times are in frames of 1/30 s: left alone, the hint still stands at frame 275 and is gone by
    // 300, which is 10 s. After an input it has 16 frames, about half a second, to go.
    struct Case {
        const char* what;
        int actAt;  // frame of the player's first input, or 0 for none
        std::function<void()> act;
        int goneBy;  // the hint is gone by this frame and stood until just before the input
    } cases[] = {
        {"left alone", 0, [] {}, 300},
        {"driven", 120, [] { ControlFingers::joystick("LEFT"); }, 120 + 16},
        {"fired", 200, [] { ControlFingers::fire(true); }, 200 + 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::SetInt("key hint battles", 0);
        loadBattle(battleStage({0, 0, 0, 0}));
        GameObject* hint = FindByName("KeyHint");
        ASSERT_NE(hint, nullptr);
        ObjectRef ref(hint);
        int frame = 0;
        // The reference is tested first, so the hint is not touched once it has been destroyed. A
        // hint that is merely switched off counts as gone as well.
        auto shown = [&] { return ref && hint->activeInHierarchy(); };
        if (c.actAt > 0) {
            while (frame < c.actAt) frames(1), ++frame;
            EXPECT_TRUE(shown()) << "it waits for the player";
            c.act();
        } else {
            while (frame < 275) frames(1), ++frame;  // 9.2 s
            EXPECT_TRUE(shown());
        }
        while (frame < c.goneBy) frames(1), ++frame;
        EXPECT_FALSE(shown());
        // The driven and fired cases leave their input held; without this the next case would
        // begin with the player already acting, and its hint would go too soon.
        VirtualControls::reset();
    }
}
