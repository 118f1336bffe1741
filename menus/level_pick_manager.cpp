/*
 * Lays the numbered stage buttons out page beside page in one long row and turns pages by moving
 * the whole row. Start reads the highest unlocked stage, works out spacing and grid origin, then
 * has ShowLevels make the buttons; fitToScreen repeats the placing when the screen size changes.
 * OnNext and OnPrevious only start a slide and change the page number, and Update carries the
 * slide out frame by frame. A stage button's press ends in OnlevelPicked, which reads the number
 * off the label, checks it against the highest unlocked stage, stores it and loads the map.
 */
#include "menus/level_pick_manager.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "flow/progress_keys.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "services/fb_lock_manager.h"

LevelPickManager* LevelPickManager::instance = nullptr;

namespace {
// The page shift: through a camera of 10 units over the screen's height, the grid of page P moves
// 1999.2 (P − 1) pixels left, just under the page spacing.
constexpr float kShiftPerPage = 19992;
constexpr float kDesignSpacing = 2000;
constexpr float kDesignHeight = 700;  // screen height the stage button is sized for
constexpr int kSlideFrames = 10;

using EventOperation = void (FBLockManager::*)();
// Slot b − 1 holds the event of band b, so the order must follow eventBand: the first entry serves
// stages 1 to 5, the last 81 to 85.
const std::array<EventOperation, 17> kEvents = {{
    &FBLockManager::logEventGameLv1,  &FBLockManager::logEventGameLv2,  &FBLockManager::logEventGameLv3,
    &FBLockManager::logEventGameLv4,  &FBLockManager::logEventGameLv5,  &FBLockManager::logEventGameLv6,
    &FBLockManager::logEventGameLv7,  &FBLockManager::logEventGameLv8,  &FBLockManager::logEventGameLv9,
    &FBLockManager::logEventGameLv10, &FBLockManager::logEventGameLv11, &FBLockManager::logEventGameLv12,
    &FBLockManager::logEventGameLv13, &FBLockManager::logEventGameLv14, &FBLockManager::logEventGameLv15,
    &FBLockManager::logEventGameLv16, &FBLockManager::logEventGameLv17,
}};

Vec2 screen() { return Engine::get().ui().screenSize; }
}  // namespace

void LevelPickManager::Awake() {
    if (!instance) instance = this;
}

// Clears the pointer only if it is its own, so the end of a second picker leaves the first one
// registered.
void LevelPickManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Stage 10 gives page 1, 11 gives (11 − 1) / 10 + 1 = 2 and 80 gives 8; from 81 on the page stays
// 9.
int LevelPickManager::openingPage(int m) {
    if (m <= 10) return 1;
    if (m > 80) return 9;
    return (m - 1) / 10 + 1;
}

// Taking 1 off before dividing keeps the fifth stage in its own band: 10 gives 9 / 5 + 1 = 2, 11
// gives 3.
int LevelPickManager::eventBand(int stage) {
    if (stage > Scenes::kStageCount) return 0;
    if (stage <= 5) return 1;
    return (stage - 1) / 5 + 1;
}

// A width of 1920 keeps 2000; a width of 2436 gives 2440.
float LevelPickManager::pageSpacing(Vec2 s) {
    if (s.x <= kDesignSpacing) return kDesignSpacing;
    return std::ceil(s.x / 10) * 10;
}

float LevelPickManager::pageShift(int page) const {
    if (page <= 1) return 0;
    float h = screen().y;
    if (h <= 0) return 0;
    // Stretched with the spacing when a wide screen needs more than 2000 pixels.
    return -kShiftPerPage * static_cast<float>(page - 1) / h * (distance / kDesignSpacing);
}

Vec2 LevelPickManager::toScreen(Vec2 w) const {
    if (Camera* cam = Camera::main()) return cam->WorldToScreenPoint({w.x, w.y, 0});
    // Without a camera: as the scene's camera sees it, 10 units over the height, centred.
    Vec2 s = screen();
    // On a 1920 by 1080 screen the point (1, 0) lands at (960 + 108, 540).
    return {s.x / 2 + w.x * s.y / 10, s.y / 2 + w.y * s.y / 10};
}

// With 5 columns and 2 rows, button 17 is j = 7 on its page: column 2, row 1, both counted from 0.
// Rows go downwards.
Vec2 LevelPickManager::placeOf(int k) const {
    int j = k % numOfLevelPerShow;
    return {pos_0.x + distance_x * static_cast<float>(j % numOfColum),
            pos_0.y - distance_y * static_cast<float>(j / numOfColum)};
}

void LevelPickManager::Start() {
    distance = 2000;  // widened below on a screen wider than that
    speed = 200;
    // Both counts are divisors later on, directly or through their product, so neither may be
    // zero.
    if (numOfColum < 1) numOfColum = 1;
    if (numOfRow < 1) numOfRow = 1;
    numOfLevelPerShow = numOfColum * numOfRow;
    buttonArray.assign(static_cast<std::size_t>(numOfLevel > 0 ? numOfLevel : 0), nullptr);
    maximum_levelUnlocked = PlayerPrefs::GetInt(Keys::LevelUnlock);
    if (maximum_levelUnlocked == 0) maximum_levelUnlocked = 1;
    currentPage = openingPage(maximum_levelUnlocked);
    // The spacing has to be set before pageShift, which scales by it; the speed makes ten slide
    // steps add up to one spacing.
    distance = pageSpacing(screen());
    speed = distance / kSlideFrames;
    float s = pageShift(currentPage);
    // For 5 by 2 at 2.3 the first button stands at (s − 4.6, 2.3), which centres the columns and
    // puts the second row at height 0.
    pos_0 = {s - distance_x * static_cast<float>(numOfColum / 2), distance_y * static_cast<float>(numOfRow / 2)};
    // Rounded up so that a part-filled last page counts: 85 stages at 10 a page make 9 pages.
    numOfPages = static_cast<int>(std::ceil(static_cast<double>(numOfLevel) / numOfLevelPerShow));
    ShowLevels();
    showPage();
}

void LevelPickManager::ShowLevels() {
    Debug::Log("Pages =" + std::to_string(static_cast<int>(std::ceil(static_cast<double>(numOfLevel) / numOfLevelPerShow))));
    float h = screen().y;
    baseScale_.assign(buttonArray.size(), Vec3{1, 1, 1});
    for (int i = 0; i < numOfPages; ++i) {
        for (int j = 0; j < numOfLevelPerShow; ++j) {
            int k = j + i * numOfLevelPerShow;
            if (k >= numOfLevel) break;
            Vec2 w = placeOf(k);
            GameObject* b = Instantiate(levelButton, {w.x, w.y, 0}, transform().rotation(), gameObject());
            b->name = "Level " + std::to_string(k + 1);  // the name scripted input presses
            Vec2 p = toScreen(w);
            // Replaces the world position given at creation with pixels; the page offset is added
            // after the conversion because the spacing is already in pixels.
            b->transform().setPosition({p.x + distance * static_cast<float>(i), p.y, 0});
            Vec3 sc = b->transform().localScale();
            // Kept before the screen's factor goes in, so fitToScreen can scale from the original
            // and repeated resizes don't multiply up.
            baseScale_[static_cast<std::size_t>(k)] = sc;
            b->transform().setLocalScale({sc.x * h / kDesignHeight, sc.y * h / kDesignHeight, sc.z});
            if (auto* label = b->GetComponentInChildren<Text>()) label->text = std::to_string(k + 1);
            buttonArray[static_cast<std::size_t>(k)] = b;
        }
    }
    // Slot k holds stage k + 1, so with 12 stages unlocked the locking starts at slot 12, stage
    // 13.
    for (std::size_t k = static_cast<std::size_t>(maximum_levelUnlocked < 0 ? 0 : maximum_levelUnlocked); k < buttonArray.size(); ++k)
        if (buttonArray[k])
            if (auto* a = buttonArray[k]->GetComponent<Animator>()) a->SetBool("islock", true);
    Debug::Log("max = " + std::to_string(maximum_levelUnlocked));
    laidOutFor_ = screen();
}

// Ten calls move the buttons and the eleventh only clears the flag, so at the 2000 spacing the row
// travels 10 × 200 pixels.
void LevelPickManager::slide(bool& sliding, float dx) {
    if (!sliding) return;
    if (distanceCunster >= kSlideFrames) {
        sliding = false;
        return;
    }
    distanceCunster += 1;
    for (GameObject* b : buttonArray)
        if (b) { Vec3 p = b->transform().position(); b->transform().setPosition({p.x + dx, p.y, p.z}); }
}

void LevelPickManager::Update() {
    slide(isNexCalled, -speed);
    slide(isPreviousCalled, speed);
    // Waits for a running slide: currentPage already names the new page, so a layout made midway
    // would be pushed past it by the remaining steps.
    if (!isNexCalled && !isPreviousCalled && !(screen() == laidOutFor_)) fitToScreen();
    showPage();
}

// A window that changes size moves the grid: the page shown is laid out again, as the opening
// page would be on the new screen.
void LevelPickManager::fitToScreen() {
    Vec2 scr = screen();
    // laidOutFor_ is left alone here, so the layout is tried again on a later update once the
    // screen has a height.
    if (scr.y <= 0) return;
    distance = pageSpacing(scr);
    speed = distance / kSlideFrames;
    float s = pageShift(currentPage);
    pos_0 = {s - distance_x * static_cast<float>(numOfColum / 2), distance_y * static_cast<float>(numOfRow / 2)};
    for (std::size_t k = 0; k < buttonArray.size(); ++k) {
        GameObject* b = buttonArray[k];
        if (!b) continue;
        int i = static_cast<int>(k) / numOfLevelPerShow;
        Vec2 p = toScreen(placeOf(static_cast<int>(k)));
        b->transform().setPosition({p.x + distance * static_cast<float>(i), p.y, 0});
        Vec3 sc = baseScale_[k];
        b->transform().setLocalScale({sc.x * scr.y / kDesignHeight, sc.y * scr.y / kDesignHeight, sc.z});
    }
    laidOutFor_ = scr;
}

void LevelPickManager::showPage() {
    if (pageLabel) pageLabel->text = std::to_string(currentPage) + " / " + std::to_string(numOfPages);
    // Only the picture's alpha changes; the page checks in OnNext and OnPrevious are what stop a
    // press on a faded arrow.
    auto fade = [](GameObject* arrow, bool leads) {
        if (auto* img = arrow ? arrow->GetComponent<Image>() : nullptr) img->color.a = leads ? 1.0f : 0.3f;
    };
    fade(previousButton, currentPage >= 2);
    fade(nextButton, currentPage < numOfPages);
}

// Presses during a slide are ignored, so the two directions never run together and the step count
// isn't restarted midway. The page number changes at once, ahead of the buttons.
void LevelPickManager::OnNext() {
    if (isNexCalled || isPreviousCalled) return;
    if (currentPage < numOfPages) {
        distanceCunster = 0;
        isNexCalled = true;
        currentPage += 1;
    }
}

void LevelPickManager::OnPrevious() {
    if (isNexCalled || isPreviousCalled) return;
    if (currentPage >= 2) {
        distanceCunster = 0;
        isPreviousCalled = true;
        currentPage -= 1;
    }
}

void LevelPickManager::OnlevelPicked() {
    GameObject* pressed = Engine::get().ui().selected();
    Text* label = pressed ? pressed->GetComponentInChildren<Text>() : nullptr;
    if (!label) {
        Debug::Log("LevelPick: the pressed control carries no stage number");
        return;
    }
    const char* begin = label->text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but doesn't reset it, so an old error would otherwise reject a
    // good label. The whole label must be a number: "12a" and an empty text are both refused.
    errno = 0;
    long n = std::strtol(begin, &end, 10);
    if (end == begin || *end != '\0' || errno != 0 || n < -2147483647L || n > 2147483647L) {
        Debug::Log("LevelPick: the stage button's label \"" + label->text + "\" is not a stage number");
        return;
    }
    levelPicked = static_cast<int>(n);
    Debug::Log(std::to_string(levelPicked));
    // The stored progress decides here, not the button's "islock" flag, which leaves the button
    // pressable.
    if (levelPicked > maximum_levelUnlocked) {
        Debug::Log("Level is locked!");
        return;
    }
    // Band 0 has no event and would index before the table.
    if (int band = eventBand(levelPicked); band > 0 && FBLockManager::instance)
        (FBLockManager::instance->*kEvents[static_cast<std::size_t>(band - 1)])();
    PlayerPrefs::SetInt(Keys::LevelPicked, levelPicked);
    SceneManager::LoadScene(Scenes::map(levelPicked));
}

// Continues from the later of the last picked and the highest unlocked stage: with 7 stored and 12
// unlocked, 12 is saved and loaded.
void LevelPickManager::OnPlay() {
    int n = PlayerPrefs::GetInt(Keys::LevelPicked);
    if (maximum_levelUnlocked > n) {
        n = maximum_levelUnlocked;
        PlayerPrefs::SetInt(Keys::LevelPicked, n);
    }
    SceneManager::LoadScene(Scenes::map(n));
}

void LevelPickManager::Home() { SceneManager::LoadScene(Scenes::Menu); }
