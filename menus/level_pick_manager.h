// The level picker's controller: one numbered button per stage in pages of a fixed grid, the
// opening page by the highest unlocked stage, the slide between pages, locked stages, and the play
// and home buttons.
//
// The grid is worked out in world units and turned into screen pixels through the main camera
// (the scene's camera shows 10 world units over the screen's height); the page spacing and the
// slide are in screen pixels. The buttons hang under the picker's own object, a canvas that lays
// out in real screen pixels.
#pragma once
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

class Text;

class LevelPickManager : public Script {
public:
    static LevelPickManager* instance;

    // Configured with the scene.
    TemplateRef levelButton;  // a button with a text label beneath it and an "islock" animation flag
    int numOfLevel = 0;
    int numOfColum = 5;
    int numOfRow = 2;
    float distance_x = 2.3f;
    float distance_y = 2.3f;
    Text* pageLabel = nullptr;              // optional "page / pages" label
    GameObject* nextButton = nullptr;       // optional page arrows: faded where they lead nowhere
    GameObject* previousButton = nullptr;

    // Run-time state.
    int numOfLevelPerShow = 10;
    Vec2 pos_0{};
    std::vector<GameObject*> buttonArray;  // slot k holds stage k + 1
    bool isNexCalled = false;
    bool isPreviousCalled = false;
    float distance = 2000;      // page spacing, pixels
    float distanceCunster = 0;  // frames of the running slide
    float speed = 200;          // pixels a frame while sliding
    int numOfPages = 0;
    int currentPage = 1;
    int levelPicked = 0;
    int maximum_levelUnlocked = 1;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnlevelPicked();
    void OnNext();
    void OnPrevious();
    void OnPlay();
    void Home();
    void ShowLevels();

    // The opening page for a highest unlocked stage: by tens, whatever the grid.
    static int openingPage(int maximumUnlocked);
    // The band (1 … 17) of the level-progress event of a stage; 0 for stages above 85.
    static int eventBand(int stage);
    // The page spacing for a screen: 2000 pixels, or the screen's width (rounded up to 10 pixels)
    // on a screen wider than that, so that a neighbouring page never shows beside the current one.
    static float pageSpacing(Vec2 screen);

private:
    // Page shift in world units that brings page `page` to where page 1 would stand.
    float pageShift(int page) const;
    Vec2 toScreen(Vec2 world) const;
    Vec2 placeOf(int k) const;  // world position of stage button k before the page spacing
    void fitToScreen();         // lays the grid out again after the screen changed size
    void showPage();
    // One frame of a page slide that `sliding` marks running: the buttons move by `dx`.
    void slide(bool& sliding, float dx);

    Vec2 laidOutFor_{};             // the screen the buttons were placed for
    std::vector<Vec3> baseScale_;  // each button's scale before the screen's factor
};
