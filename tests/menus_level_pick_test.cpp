// The level picker: the opening page by tens, the nine pages of 5 x 2 buttons, the page shift and
// spacing on every screen shape, the slide of 10 frames, locked stages, the level-progress event of
// each band, the play and home buttons, and the swipe rule.
#include <cmath>
#include <string>
#include <vector>

#include "menus/level_pick_manager.h"
#include "menus_support.h"
#include "platform/animation.h"
#include "platform/social_sdk.h"
#include "platform/store.h"
#include "platform/ui_kit.h"
#include "services/app_objects.h"

using namespace menus_test;

namespace {
// Fixture for the level picker's tests. They store the progress, load the scene, then read where
// the stage buttons really stand on the screen, so a page counts as shown only if its buttons are.
class LevelPickTest : public MenuTest {
protected:
    // The progress is stored before the scene loads, because the picker takes its opening page and
    // its locks from it. Each call loads the scene anew, so a test must use the returned pointer
    // and not one kept from an earlier call.
    LevelPickManager* open(int unlock, int picked = 0) {
        PlayerPrefs::SetInt("level unlock", unlock);
        PlayerPrefs::SetInt("level picked", picked);
        load("LevelPick");
        return LevelPickManager::instance;
    }
    // Null for a number without a button, such as 86. The helpers below use the result unchecked,
    // so they take only 1 to 85 in a scene that is open.
    static GameObject* button(int stage) { return FindByName("Level " + std::to_string(stage)); }
    static Vec2 at(int stage) { return button(stage)->transform().position().xy(); }
    static bool locked(int stage) { return button(stage)->GetComponent<Animator>()->GetBool("islock"); }
    // Whether a stage button lies wholly on the screen, or wholly off it.
    static bool whollyOn(int stage) {
        UIRect* r = button(stage)->uiRect();
        Vec2 mn = r->screenMin(), sz = r->screenSize(), s = Engine::get().ui().screenSize;
        return mn.x >= 0 && mn.y >= 0 && mn.x + sz.x <= s.x && mn.y + sz.y <= s.y;
    }
    // Only the x axis counts: pages lie side by side, so a hidden button must be past the left or
    // the right edge. A button cut by an edge is neither wholly on nor wholly off and fails both
    // checks.
    static bool whollyOff(int stage) {
        UIRect* r = button(stage)->uiRect();
        Vec2 mn = r->screenMin(), sz = r->screenSize(), s = Engine::get().ui().screenSize;
        return mn.x + sz.x <= 0 || mn.x >= s.x;
    }
    // Where the first button of page 1 stands, unshifted: the grid's top-left place through a
    // camera that shows 10 units over the screen's height.
    static Vec2 firstPlace() {
        // The columns stand 2.3 units apart, so the first of five is 4.6 left of the centre; the
        // two rows are 2.3 above and below it. On 1280 x 720 a unit is 72 pixels, which gives 640
        // - 331.2 = 308.8 and 360 + 165.6 = 525.6, with y growing upwards.
        Vec2 s = Engine::get().ui().screenSize;
        return {s.x / 2 - 4.6f * s.y / 10, s.y / 2 + 2.3f * s.y / 10};
    }
};
}  // namespace

TEST_F(LevelPickTest, ThePlayLabelSaysStartUntilAStageHasBeenPlayed) {
    // Either sign of progress is enough for CONTINUE: one play with only stage 1 unlocked, or a
    // higher unlock with no play counted.
    struct Case { int unlock, timesPlayed; const char* label; } cases[] = {
        {1, 0, "START"}, {1, 1, "CONTINUE"}, {4, 0, "CONTINUE"},
    };
    for (const Case& c : cases) {
        PlayerPrefs::SetInt("times played", c.timesPlayed);
        open(c.unlock);
        EXPECT_EQ(textOf("PlayLabel"), c.label) << c.unlock << " unlocked, " << c.timesPlayed << " played";
    }
}

TEST_F(LevelPickTest, OpensOnThePageOfTheHighestUnlockedStage) {
    struct Case { int unlock, page; };
    // The page is (m - 1) / 10 + 1 in whole numbers, so the cases sit on both sides of the tens:
    // 40 gives 39 / 10 + 1 = 4 and 41 gives 5. An unlock of 0 counts as 1, and 86, one past the
    // last button, still opens page 9.
    const Case cases[] = {{0, 1}, {1, 1}, {10, 1}, {11, 2}, {23, 3}, {40, 4}, {41, 5}, {80, 8}, {81, 9}, {85, 9}, {86, 9}};
    for (const Case& c : cases) {
        LevelPickManager* p = open(c.unlock);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->currentPage, c.page) << "unlock " << c.unlock;
        int m = c.unlock == 0 ? 1 : c.unlock;
        EXPECT_EQ(p->maximum_levelUnlocked, m);
        // Taking the log also empties it, so each case counts the lines of its own load only.
        std::string log = takeLog();
        EXPECT_EQ(countOf(log, "Pages =9\n"), 1);
        EXPECT_EQ(countOf(log, "max = " + std::to_string(m) + "\n"), 1);
        // The opening page stands where page 1 would, less the shift's 0.8 pixel a page.
        int first = (c.page - 1) * 10 + 1;
        Vec2 want = firstPlace();
        // For unlock 23 the page is 3 and its first button is stage 21, which stands 0.8 * 2 = 1.6
        // pixels right of the first place: the opening shift is 1999.2 a page where the pages are
        // 2000 apart.
        EXPECT_NEAR(at(first).x, want.x + 0.8f * static_cast<float>(c.page - 1), 0.05f) << "unlock " << c.unlock;
        EXPECT_NEAR(at(first).y, want.y, 0.01f);
        // All 85 buttons are checked, not just the opening page's, so a neighbouring page that
        // peeks in at an edge fails too.
        for (int s = 1; s <= 85; ++s) {
            bool onPage = (s - 1) / 10 + 1 == c.page;
            EXPECT_TRUE(onPage ? whollyOn(s) : whollyOff(s)) << "stage " << s << ", unlock " << c.unlock;
            EXPECT_EQ(locked(s), s > m) << "stage " << s << ", unlock " << c.unlock;
        }
    }
}

TEST_F(LevelPickTest, NinePagesOfFiveByTwoWithTheLastFiveOnTheTopRowOfTheLast) {
    LevelPickManager* p = open(1);
    EXPECT_EQ(p->numOfPages, 9);
    EXPECT_EQ(p->numOfLevelPerShow, 10);
    ASSERT_EQ(p->buttonArray.size(), 85u);
    EXPECT_EQ(button(86), nullptr);
    for (int s = 1; s <= 85; ++s) {
        ASSERT_NE(button(s), nullptr) << s;
        EXPECT_EQ(p->buttonArray[static_cast<std::size_t>(s - 1)], button(s));
        EXPECT_EQ(button(s)->GetComponentInChildren<Text>()->text, std::to_string(s));
        // Place j of page i: column j mod 5, row j div 5; the pages 2000 pixels apart.
        int i = (s - 1) / 10, j = (s - 1) % 10;
        // Stage 17 has i = 1 and j = 6, so column 1 and row 1: 165.6 + 2000 pixels right of the
        // first place and 165.6 below it. Opening on page 1 leaves the grid unshifted, which is
        // why no shift enters here.
        Vec2 want = firstPlace() + Vec2{2.3f * 72 * static_cast<float>(j % 5) + 2000.0f * static_cast<float>(i),
                                        -2.3f * 72 * static_cast<float>(j / 5)};
        EXPECT_NEAR(at(s).x, want.x, 0.05f) << s;
        EXPECT_NEAR(at(s).y, want.y, 0.05f) << s;
        EXPECT_NEAR(button(s)->transform().localScale().x, 720.0f / 700, 1e-5f) << "scaled by H / 700";
    }
    for (int s = 81; s <= 85; ++s) EXPECT_NEAR(at(s).y, firstPlace().y, 0.01f) << "top row of page 9";
    // The locked look: the locked picture and a small number, the open one large.
    EXPECT_EQ(button(1)->GetComponent<Image>()->sprite, "btn_level");
    // Stage 2 is the first locked one, since the scene was opened with 1 unlocked.
    EXPECT_EQ(button(2)->GetComponent<Image>()->sprite, "btn_level_locked");
}

TEST_F(LevelPickTest, ALockedStageIsRefusedAndAnOpenOnePlays) {
    // Stage 3 is stored as picked so that a refusal can be told from a pick: it must still be 3
    // after the press on 24, the first stage above the unlock.
    open(23, 3);
    takeLog();
    ASSERT_TRUE(press("Level 24"));
    EXPECT_EQ(takeLog(), "24\nLevel is locked!\n");
    EXPECT_EQ(Engine::get().sceneName(), "LevelPick");
    EXPECT_EQ(PlayerPrefs::GetInt("level picked"), 3);

    // The refusal left the picker open, so the same scene serves for the stage that is allowed.
    ASSERT_TRUE(press("Level 4"));
    EXPECT_EQ(takeLog(), "4\n");
    EXPECT_EQ(PlayerPrefs::GetInt("level picked"), 4);
    EXPECT_EQ(Engine::get().sceneName(), "Map 4");
}

TEST_F(LevelPickTest, EachBandSendsItsLevelProgressEvent) {
    SocialSdk::reset();
    Instantiate(fbLockManagerTemplate(), {0, 0, 0});
    frames(2);  // the SDK's initialisation ends a frame later
    ASSERT_TRUE(SocialSdk::IsInitialized());
    struct Case { int stage; const char* event; };
    // Both ends of several bands are here because neighbouring names share a number: stage 5
    // belongs to "1-5" and 6 starts "5-10", so a border stage must fall to the lower band.
    const Case cases[] = {{1, "1-5"},   {5, "1-5"},   {6, "5-10"},  {10, "5-10"},  {11, "10-15"}, {15, "10-15"},
                          {16, "15-20"}, {21, "20-25"}, {40, "35-40"}, {41, "40-45"}, {50, "45-50"}, {55, "50-55"},
                          {76, "75-80"}, {80, "75-80"}, {81, "80-85"}, {85, "80-85"}};
    for (const Case& c : cases) {
        // The press before has left for a battle scene, so the picker is opened again for every
        // case, with all 85 stages unlocked.
        open(85);
        takeLog();
        ASSERT_TRUE(press("Level " + std::to_string(c.stage)));
        std::string log = takeLog();
        // Two counts are needed: this one shows that a single event went out, the next that it was
        // the right band's. A border stage that sent both its bands would pass the second alone.
        EXPECT_EQ(countOf(log, "Social SDK: app event "), 1) << c.stage << "\n" << log;
        EXPECT_EQ(countOf(log, std::string("Social SDK: app event PlayLevel:") + c.event + "\n"), 1) << c.stage << "\n" << log;
        EXPECT_EQ(Engine::get().sceneName(), "Map " + std::to_string(c.stage));
    }

    // A stage above 85 (a label the picker could be handed) sends nothing and still loads.
    LevelPickManager* p = open(86);
    // No button carries 86, so one is made by hand and selected, and the handler is called
    // directly; it finds the stage through the selected button's label. The unlock of 86 keeps the
    // lock rule from refusing it first.
    GameObject* canvas = makeCanvas("Extra");
    GameObject* fake = makeButton(canvas, "Fake", "btn_level", {0.5f, 0.5f}, {0, 0}, {50, 50}, nullptr)->gameObject();
    makeLabel(fake, "Number", "86", {0.5f, 0.5f}, {0, 0}, 14);
    Engine::get().ui().setSelected(fake);
    takeLog();
    p->OnlevelPicked();
    frames(1);
    EXPECT_EQ(countOf(takeLog(), "app event"), 0);
    EXPECT_EQ(Engine::get().sceneName(), "Map 86");
    EXPECT_EQ(PlayerPrefs::GetInt("level picked"), 86);
}

TEST_F(LevelPickTest, PlayStartsTheFurthestStageHomeGoesToTheMenu) {
    struct Case { int picked, unlock, wantPicked; };
    // The stage played is the larger of the two stored numbers and at least 1, whichever of them
    // leads: 4 and 12 give 12 in either order, and 0 and 0 give 1.
    const Case cases[] = {{4, 12, 12}, {12, 4, 12}, {0, 0, 1}, {86, 86, 86}, {5, 5, 5}};
    for (const Case& c : cases) {
        open(c.unlock, c.picked);
        takeLog();
        ASSERT_TRUE(press("PlayButton"));
        EXPECT_EQ(PlayerPrefs::GetInt("level picked"), c.wantPicked) << c.picked << "/" << c.unlock;
        EXPECT_EQ(Engine::get().sceneName(), "Map " + std::to_string(c.wantPicked));
        EXPECT_EQ(countOf(takeLog(), "app event"), 0) << "play sends no event";
    }
    open(12, 4);
    ASSERT_TRUE(press("HomeButton"));
    EXPECT_EQ(Engine::get().sceneName(), "Menu");
    frames(1);
    EXPECT_EQ(PlayerPrefs::GetInt("level picked"), 12) << "the menu's start raised it";
}

TEST_F(LevelPickTest, PagesSlideTenFramesAndRefuseNewRequestsMeanwhile) {
    LevelPickManager* p = open(1);
    // Positions at rest on page 1, unshifted; the slides below are measured against them.
    float x1 = at(1).x, x11 = at(11).x;
    ASSERT_TRUE(press("NextButton"));  // handled and first moved in this frame
    EXPECT_EQ(p->currentPage, 2);
    // One frame moves the pages a tenth of their 2000 pixel spacing. The page number changes at
    // once, at the start of the slide and not at its end.
    EXPECT_NEAR(at(1).x, x1 - 200, 0.01f);
    ASSERT_TRUE(press("NextButton"));
    ASSERT_TRUE(press("PreviousButton"));
    // Each press runs a frame of its own, so the three presses and these seven make ten: 10 * 200
    // = 2000. The two presses made during the slide must neither add to it nor be kept for later.
    frames(7);  // ten frames of moving in all
    EXPECT_EQ(p->currentPage, 2) << "a slide is never doubled or turned back";
    EXPECT_NEAR(at(1).x, x1 - 2000, 0.01f);
    EXPECT_NEAR(at(11).x, x1, 0.01f);
    EXPECT_TRUE(p->isNexCalled);
    frames(1);  // the eleventh clears the flag without moving
    EXPECT_FALSE(p->isNexCalled);
    EXPECT_NEAR(at(11).x, x1, 0.01f);

    // A full slide back must land exactly on the starting places, so that no error builds up from
    // turning pages.
    ASSERT_TRUE(press("PreviousButton"));
    frames(11);
    EXPECT_EQ(p->currentPage, 1);
    EXPECT_NEAR(at(1).x, x1, 0.01f);
    EXPECT_NEAR(at(11).x, x11, 0.01f);
    ASSERT_TRUE(press("PreviousButton"));
    EXPECT_FALSE(p->isPreviousCalled) << "nothing before page 1";
    EXPECT_NEAR(at(1).x, x1, 0.01f);

    // A press begins and ends within one frame: the swipe gesture must not take it for a swipe
    // from an older start (here it would read as a right swipe and turn back a page).
    p = open(85);
    ASSERT_EQ(p->currentPage, 9);
    float x81 = at(81).x;
    ASSERT_TRUE(press("NextButton"));
    EXPECT_FALSE(p->isNexCalled) << "nothing after the last page";
    EXPECT_EQ(p->currentPage, 9);
    EXPECT_NEAR(at(81).x, x81, 0.01f);
}

TEST_F(LevelPickTest, SwipesTurnPagesByTheirLengthAndSlope) {
    // Gestures made of pointer events: from, to, frames held (30 a second).
    struct Gesture { const char* what; Vec2 from, to; int frames; int pageAfter; const char* line; };
    // All start on page 2, so a swipe has a page to turn to on either side. The slopes are far
    // from the limit: 100 up over 400 across is about 14 degrees, 400 over 200 about 63. In time,
    // 0.2 s is too short and 0.5 s is enough.
    const Gesture cases[] = {
        {"left, 0.5 s", {960, 360}, {320, 360}, 15, 3, "left swipe"},
        {"right, 0.5 s", {320, 360}, {960, 360}, 15, 1, "right swipe"},
        {"left within 30 degrees", {960, 300}, {560, 400}, 15, 3, "left swipe"},
        {"left, too steep", {900, 200}, {700, 600}, 15, 2, nullptr},
        {"left, 0.2 s", {960, 360}, {320, 360}, 6, 2, nullptr},
        {"left, 0.1 s", {960, 360}, {320, 360}, 3, 2, nullptr},
        {"no movement", {640, 250}, {640, 250}, 15, 2, nullptr},
    };
    for (const Gesture& g : cases) {
        LevelPickManager* p = open(11);  // page 2
        takeLog();
        UISystem& ui = Engine::get().ui();
        ui.pointerDown(7, g.from);
        frames(1);
        // The frame after the press plus these make g.frames frames before the release, 15 for
        // half a second. The moves run evenly along the line but stop one step short; the release
        // itself brings the end point.
        for (int f = 1; f < g.frames; ++f) {
            Vec2 m = g.from + (g.to - g.from) * (static_cast<float>(f) / static_cast<float>(g.frames));
            ui.pointerMove(7, m);
            frames(1);
        }
        ui.pointerUp(7, g.to);
        // One frame is enough to see the result, because the page number changes when the slide
        // starts.
        frames(1);
        EXPECT_EQ(p->currentPage, g.pageAfter) << g.what;
        std::string log = takeLog();
        if (g.line) {
            EXPECT_EQ(countOf(log, std::string(g.line) + "\n"), 1) << g.what;
        } else {
            // The bare word matches the lines of both directions, so a refused gesture must not be
            // logged as either.
            EXPECT_EQ(countOf(log, "swipe"), 0) << g.what;
        }
    }
}

TEST_F(LevelPickTest, ScriptedSwipesAndASwipeDuringASlide) {
    LevelPickManager* p = open(11);
    // True swipes left, to the next page, and false turns back. The 20 frames cover the 15 of the
    // gesture and the start of the slide; the 15 after them let the slide finish, or the next
    // swipe would be refused.
    ASSERT_TRUE(VirtualControls::swipe(true, 0.5f));
    frames(20);
    EXPECT_EQ(p->currentPage, 3);
    frames(15);
    ASSERT_TRUE(VirtualControls::swipe(false, 0.5f));
    frames(20);
    EXPECT_EQ(p->currentPage, 2);
    frames(15);
    // A swipe that ends while a slide runs is refused like the next button.
    ASSERT_TRUE(press("NextButton"));
    ASSERT_TRUE(VirtualControls::swipe(true, 0.25f));
    // The press took the slide's first frame, so these end on its tenth, when the flag is still
    // up. The swipe of 0.25 s, under 8 frames, has ended by then.
    frames(9);
    EXPECT_EQ(p->currentPage, 3);
    EXPECT_TRUE(p->isNexCalled);
    // Long enough for the slide to end and for a second one to show, had the swipe been kept
    // waiting.
    frames(10);
    EXPECT_EQ(p->currentPage, 3);
}

TEST_F(LevelPickTest, OnePageAtATimeOnEveryScreenTheFrontEndMakes) {
    // 4:3 to 21:9 game areas, small and large.
    const Vec2 screens[] = {{640, 360}, {1280, 720}, {1920, 1080}, {2400, 1080}, {2520, 1080}, {2560, 1440},
                            {3840, 2160}, {5040, 2160}, {800, 600}, {1024, 768}, {1280, 800}, {1180, 820}};
    for (Vec2 s : screens) {
        Engine::get().ui().screenSize = s;
        LevelPickManager* p = open(23);
        // Pages 2000 pixels apart would not clear a wide screen: at 3840 x 2160 the first column
        // stands at 1920 - 993.6 = 926.4, and the next page's at 2926.4, still in view. Above 2000
        // the spacing is therefore the width, rounded up to a multiple of ten so that ten steps
        // cover it in whole pixels.
        EXPECT_EQ(p->distance, s.x <= 2000 ? 2000.0f : std::ceil(s.x / 10) * 10) << s.x;
        EXPECT_FLOAT_EQ(p->speed, p->distance / 10);
        // The opening offset grows with the spacing: two pages on, it is 1.6 pixels at 2000 and
        // 1.92 at 2400.
        EXPECT_NEAR(at(21).x, firstPlace().x + 1.6f * p->distance / 2000, 0.05f) << s.x << "x" << s.y;
        EXPECT_NEAR(button(21)->transform().localScale().x, s.y / 700, 1e-4f);
        for (int st = 1; st <= 85; ++st) EXPECT_TRUE(st >= 21 && st <= 30 ? whollyOn(st) : whollyOff(st)) << st << " on " << s.x << "x" << s.y;
        // The page after a slide is checked as well, since the slide's step depends on the width
        // too.
        ASSERT_TRUE(press("NextButton"));
        frames(11);
        for (int st = 1; st <= 85; ++st) EXPECT_TRUE(st >= 31 && st <= 40 ? whollyOn(st) : whollyOff(st)) << st << " on " << s.x << "x" << s.y;
    }
}

// Phones and the narrower tablets and windows (4:3 … 16:10): every control of the screen on it and
// clear of every other, the page arrows of the stage buttons too.
TEST_F(LevelPickTest, NoControlCoversAnotherOnPhonesAndTablets) {
    const Vec2 screens[] = {{1280, 720}, {2340, 1080}, {1024, 768}, {800, 600}, {1280, 800}, {1180, 820}};
    for (Vec2 s : screens) {
        SCOPED_TRACE(std::to_string(int(s.x)) + "x" + std::to_string(int(s.y)));
        Engine::get().ui().screenSize = s;
        // Opens on page 1, so that the stage buttons 1 to 10 named below are the ones in view.
        open(1);
        frames(1);
        std::vector<std::string> names = {"Title",      "PageLabel", "PreviousButton", "NextButton",    "PlayButton",
                                          "PlayLabelPlate", "HomeButton", "MakeButton", "MyStagesButton"};
        for (int st = 1; st <= 10; ++st) names.push_back("Level " + std::to_string(st));
        struct Box { std::string name; Vec2 mn, mx; };
        std::vector<Box> boxes;
        for (const std::string& n : names) {
            GameObject* o = FindByName(n);
            ASSERT_NE(o, nullptr) << n;
            UIRect* r = o->uiRect();
            Vec2 mn = r->screenMin(), sz = r->screenSize();
            Box b{n, mn, {mn.x + sz.x, mn.y + sz.y}};
            EXPECT_TRUE(b.mn.x >= 0 && b.mn.y >= 0 && b.mx.x <= s.x && b.mx.y <= s.y) << n << " is on the screen";
            // Each control is compared with those before it, so every pair is tested once. Boxes
            // overlap only if they do so on both axes, and edges that merely touch are allowed.
            for (const Box& o2 : boxes)
                EXPECT_FALSE(b.mn.x < o2.mx.x && o2.mn.x < b.mx.x && b.mn.y < o2.mx.y && o2.mn.y < b.mx.y) << n << " covers " << o2.name;
            boxes.push_back(b);
        }
    }
}

TEST_F(LevelPickTest, AWindowThatChangesSizeKeepsThePageShown) {
    LevelPickManager* p = open(23);
    // Turning to page 4 first makes the shown page differ from the opening page of unlock 23, so a
    // resize that simply went back to page 3 would be noticed.
    ASSERT_TRUE(press("NextButton"));
    frames(11);
    ASSERT_EQ(p->currentPage, 4);
    // The size changes while the scene is open, and the picker has one frame to lay its buttons
    // out again.
    Engine::get().ui().screenSize = {2560, 1440};
    frames(1);
    EXPECT_NEAR(button(31)->transform().localScale().x, 1440.0f / 700, 1e-4f);
    for (int st = 1; st <= 85; ++st) EXPECT_TRUE(st >= 31 && st <= 40 ? whollyOn(st) : whollyOff(st)) << st;
    // The slide must follow the new size too: ten steps of the old 200 would stop 560 pixels short
    // with pages 2560 apart.
    ASSERT_TRUE(press("PreviousButton"));
    frames(11);
    EXPECT_EQ(p->currentPage, 3);
    for (int st = 1; st <= 85; ++st) EXPECT_TRUE(st >= 21 && st <= 30 ? whollyOn(st) : whollyOff(st)) << st;
}
