// Pictures drawn by the real front end into a hidden window with SDL's software renderer: tank
// headings, drawing order, bars, UI images, pressed buttons, texts, pictures cut at the view's edge,
// the kept picture, and the menu's rating prompt in little memory.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "vocabulary/draw_orders.h"
#include "platform/art.h"
#include "platform/controls.h"
#include "platform/engine.h"
#include "platform/sdl/frontend.h"
#include "platform/sdl/scene_painter.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/ui_kit.h"
#include "frontend_support.h"
#include "hidden_picture.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// A probe sprite, red green over blue white, loaded as the only art; the game's art again after.
class PictureTest : public ::testing::Test {
protected:
    fs::path dir;
    Frontend frontend;
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;

    void SetUp() override {
        Engine::get().Reset();
        VirtualControls::reset();
        dir = fs::temp_directory_path() / ("brigfort-frontend-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream(dir / "probe.art") << "sprite probe 2x2\nR #ff0000\nG #00ff00\nB #0000ff\nW #ffffff\nRG\nBW\n";
        std::string error;
        ASSERT_TRUE(Art::load(dir.string(), &error)) << error;
    }
    void TearDown() override {
        frontend.close();
        Engine::get().Reset();
        Art::load(std::string(BRIGFORT_SOURCE_DIR) + "/data/art");
        fs::remove_all(dir);
    }
    void scene(std::function<void()> build) {
        Engine::get().RegisterScene("Picture", [build](const std::string&) { build(); });
        Engine::get().LoadSceneNow("Picture");
    }
    void draw(int w, int h) {
        std::string error;
        ASSERT_TRUE(frontend.open(hiddenPicture(w, h), &error)) << error;
        Engine::get().Frame(1.0f / 30);
        ASSERT_TRUE(frontend.capture(rgba, width, height, &error)) << error;
        ASSERT_EQ(width, w);
        ASSERT_EQ(height, h);
    }
    // The same scene drawn whole by a front end of its own, and how many bytes differ from `rgba`.
    std::size_t differsFromWhole(int w, int h) {
        Frontend fresh;
        std::string error;
        std::vector<std::uint8_t> whole;
        int ww = 0, wh = 0;
        EXPECT_TRUE(fresh.open(hiddenPicture(w, h), &error)) << error;
        EXPECT_TRUE(fresh.capture(whole, ww, wh, &error)) << error;
        fresh.close();
        if (whole.size() != rgba.size()) return std::max(whole.size(), rgba.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) differ += whole[i] != rgba[i];
        return differ;
    }
    Rgb at(int x, int y) const {
        const std::uint8_t* p = &rgba[static_cast<std::size_t>(y * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

// 320 x 180 pixels showing 1.8 units: 100 pixels a unit, world (0, 0) at window pixel (160, 90).
void camera(Color background = {0, 0, 0, 1}) {
    GameObject* o = CreateObject("Main Camera");
    auto* c = o->AddComponent<Camera>();
    c->orthographicSize = 0.9f;
    c->background = background;
}

SpriteRenderer* sprite(const std::string& name, Vec2 at, Vec2 size, int order, Color color = {1, 1, 1, 1}, Vec3 euler = {}) {
    SpriteRenderer* r = CreateSpriteObject("Sprite", name, at, size, order, euler);
    r->color = color;
    return r;
}

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

TEST_F(PictureTest, TankHeadingsTurnAndMirrorThePicture) {
    struct Case {
        const char* heading;
        Vec3 euler;
        Rgb topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {"UP", {0, 0, 0}, kRed, kGreen, kBlue, kWhite},
        {"DOWN", {180, 0, 0}, kBlue, kWhite, kRed, kGreen},       // mirrored top to bottom
        {"RIGHT", {0, 0, -90}, kBlue, kRed, kWhite, kGreen},      // a quarter turn clockwise
        {"LEFT", {180, 0, 90}, kRed, kBlue, kGreen, kWhite},      // the right picture mirrored left to right
    };
    scene([&] {
        camera();
        for (int i = 0; i < 4; ++i) sprite("probe", {-0.6f + 0.4f * i, 0}, {0.2f, 0.2f}, DrawOrder::Tank, {1, 1, 1, 1}, cases[i].euler);
    });
    draw(320, 180);
    for (int i = 0; i < 4; ++i) {
        int cx = 160 + static_cast<int>(std::lround((-0.6f + 0.4f * i) * 100)), cy = 90;
        EXPECT_EQ(at(cx - 5, cy - 5), cases[i].topLeft) << cases[i].heading;
        EXPECT_EQ(at(cx + 4, cy - 5), cases[i].topRight) << cases[i].heading;
        EXPECT_EQ(at(cx - 5, cy + 4), cases[i].bottomLeft) << cases[i].heading;
        EXPECT_EQ(at(cx + 4, cy + 4), cases[i].bottomRight) << cases[i].heading;
        // The picture covers 20 x 20 pixels and no more.
        EXPECT_EQ(at(cx - 11, cy), kBlack) << cases[i].heading;
        EXPECT_EQ(at(cx + 10, cy), kBlack) << cases[i].heading;
    }
}

TEST_F(PictureTest, DrawsByOrderThenByCreation) {
    scene([] {
        camera();
        sprite("", {-0.4f, 0}, {0.4f, 0.4f}, DrawOrder::Forest, {1, 0, 0, 1});  // x 100 … 140, made first, drawn over the tanks
        sprite("", {-0.2f, 0}, {0.4f, 0.4f}, DrawOrder::Tank, {0, 1, 0, 1});    // 120 … 160
        sprite("", {0.05f, 0}, {0.4f, 0.4f}, DrawOrder::Tank, {0, 0, 1, 1});    // 145 … 185, same order, made later: on top
        sprite("missing_picture", {0.6f, 0}, {0.2f, 0.2f}, DrawOrder::Tank);
    });
    draw(320, 180);
    EXPECT_EQ(at(135, 90), kRed);
    EXPECT_EQ(at(142, 90), kGreen);
    EXPECT_EQ(at(150, 90), kBlue);
    EXPECT_EQ(at(220, 90), (Rgb{255, 0, 255}));  // a sprite the art does not have: magenta
}

TEST_F(PictureTest, LetterboxesAWindowNarrowerThanFourToThreeWithBlackBars) {
    scene([] { camera({0, 0, 1, 1}); });
    draw(400, 400);  // game area 400 x 300 from y 50
    EXPECT_EQ(at(200, 10), kBlack);
    EXPECT_EQ(at(200, 49), kBlack);
    EXPECT_EQ(at(200, 50), kBlue);
    EXPECT_EQ(at(200, 349), kBlue);
    EXPECT_EQ(at(200, 350), kBlack);
    EXPECT_EQ(Engine::get().ui().screenSize, Vec2(400, 300));
}

TEST_F(PictureTest, AnUprightWindowShowsTheCoverThatAsksToTurnIt) {
    scene([] { camera({0, 0, 1, 1}); });
    draw(360, 640);  // a portrait window would show the game as a thin strip
    auto rgb = [](Color c) { return Rgb{int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))}; };
    const Rgb cover = rgb(ScenePainter::kCoverBackground), phone = rgb(ScenePainter::kCoverPhone), text = rgb(ScenePainter::kCoverText);
    int phonePixels = 0, textPixels = 0, game = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = at(x, y);
            phonePixels += c == phone;
            textPixels += c == text;
            game += c == kBlue;
        }
    EXPECT_EQ(at(0, 0), cover);
    EXPECT_EQ(at(5, 320), cover) << "no game strip across the middle";
    EXPECT_EQ(game, 0) << "nothing of the game shows";
    EXPECT_GT(phonePixels, 100);
    EXPECT_GT(textPixels, 100);
}

// A rectangle whose bottom-left corner stands `pos` from its parent's.
GameObject* uiRect(GameObject* parent, Vec2 pos, Vec2 size) { return makeRect(parent, "Rect", {0, 0}, pos, size, {0, 0}); }

TEST_F(PictureTest, UiImagesStandOnTheGameAreaAndPressedButtonsDarken) {
    Button* button = nullptr;
    scene([&] {
        camera();
        GameObject* c = canvas();
        uiRect(c, {10, 10}, {20, 20})->AddComponent<Image>()->color = {1, 0, 0, 1};
        GameObject* b = uiRect(c, {100, 10}, {20, 20});
        b->AddComponent<Image>()->color = {1, 1, 1, 1};
        button = b->AddComponent<Button>();
        GameObject* turned = uiRect(c, {200, 100}, {40, 20});
        turned->AddComponent<Image>()->sprite = "probe";
        turned->uiRect()->rotation = 90;  // about its bottom-left pivot: now 20 wide, 40 high, left of it
    });
    Engine::get().ui().pointerDown(5, {110, 20});
    draw(320, 320);  // game area 320 x 240 from y 40: UI y 0 is window row 279
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(at(20, 279 - 10), kRed);
    EXPECT_EQ(at(20, 279 - 35), kBlack);
    EXPECT_EQ(at(110, 279 - 10), (Rgb{179, 179, 179}));
    // A quarter turn counter-clockwise: the picture's top row (red, green) is its left column now.
    EXPECT_EQ(at(185, 279 - 105), kRed);
    EXPECT_EQ(at(185, 279 - 135), kGreen);
    EXPECT_EQ(at(195, 279 - 105), kBlue);
    EXPECT_EQ(at(195, 279 - 135), kWhite);
    EXPECT_EQ(at(205, 279 - 105), kBlack);
}

TEST_F(PictureTest, TextsAreDrawnInThePixelFontWithAShadow) {
    Text* label = nullptr;
    scene([&] {
        camera({0.5f, 0.5f, 0.5f, 1});
        GameObject* c = canvas();
        label = uiRect(c, {100, 50}, {40, 40})->AddComponent<Text>();
        label->text = "I";
        label->fontSize = 14;  // two screen pixels a font pixel
        label->color = {0, 1, 0, 1};
        label->shadow = false;
    });
    draw(320, 180);
    auto count = [&](std::function<bool(Rgb)> is, int& minX, int& maxX) {
        int n = 0;
        minX = 1 << 20, maxX = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (is(at(x, y))) { ++n; minX = std::min(minX, x); maxX = std::max(maxX, x); }
            }
        return n;
    };
    auto green = [](Rgb c) { return c == kGreen; };
    auto dark = [](Rgb c) { return c.r < 64 && c.g < 64 && c.b < 64; };
    int minX, maxX, darkMin, darkMax;
    EXPECT_EQ(count(green, minX, maxX), 11 * 4);  // the 11 ink pixels of 'I', 2 x 2 each
    EXPECT_EQ(minX, 100 + 15 + 2);                // centred: the glyph cell starts at 115, its ink a column in
    EXPECT_EQ(maxX, 100 + 15 + 7);
    EXPECT_EQ(count(dark, darkMin, darkMax), 0);
    label->shadow = true;
    std::string error;
    ASSERT_TRUE(frontend.capture(rgba, width, height, &error)) << error;
    EXPECT_EQ(count(green, minX, maxX), 11 * 4);  // the shadow lies under the letter
    EXPECT_GT(count(dark, darkMin, darkMax), 0);
    EXPECT_EQ(darkMin, minX + 2);  // one font pixel right of the letter
    EXPECT_EQ(darkMax, maxX + 2);
}


TEST_F(PictureTest, PicturesCutAtTheEdgeKeepThePartInView) {
    scene([] {
        camera();
        // 4000 pixels across, centred: its four quarters meet at window pixel (160, 90).
        sprite("probe", {0, 0}, {40, 40}, DrawOrder::Ground);
        // Half past the left edge: only its right column (green over white) shows, pixels 0 … 19.
        sprite("probe", {-1.6f, 0.5f}, {0.4f, 0.4f}, DrawOrder::Tank);
        // A quarter turn clockwise and half past the right edge: its left column (blue over white) shows.
        sprite("probe", {1.6f, -0.5f}, {0.4f, 0.4f}, DrawOrder::Tank, {1, 1, 1, 1}, {0, 0, -90});
    });
    draw(320, 180);
    EXPECT_EQ(at(150, 80), kRed);
    EXPECT_EQ(at(170, 80), kGreen);
    EXPECT_EQ(at(150, 100), kBlue);
    EXPECT_EQ(at(170, 100), kWhite);
    EXPECT_EQ(at(0, 25), kGreen);
    EXPECT_EQ(at(19, 25), kGreen);
    EXPECT_EQ(at(0, 55), kWhite);
    EXPECT_EQ(at(20, 25), kRed) << "the big picture's quarter shows past the cut one";
    EXPECT_EQ(at(319, 125), kBlue);
    EXPECT_EQ(at(300, 155), kWhite);
}

// The software renderer keeps its last picture and draws only where the frame changed: after each
// change the kept picture must be the one a fresh window draws whole.
TEST_F(PictureTest, TheKeptPictureMatchesOneDrawnWhole) {
    std::vector<SpriteRenderer*> tiles;
    SpriteRenderer* tank = nullptr;
    SpriteRenderer* shell = nullptr;
    Text* label = nullptr;
    Image* turned = nullptr;
    scene([&] {
        camera({0.2f, 0.3f, 0.4f, 1});
        // Wider than any picture kept stretched: drawn in one piece whenever any of it is drawn.
        sprite("probe", {0.37f, 0.21f}, {31.3f, 23.1f}, DrawOrder::Ground, {1, 1, 1, 0.6f});
        for (int i = 0; i < 12; ++i)
            tiles.push_back(sprite("probe", {-1.5f + 0.25f * i, -0.3f + 0.1f * (i % 3)}, {0.25f, 0.25f}, DrawOrder::Terrain));
        tank = sprite("probe", {0, 0}, {0.4f, 0.4f}, DrawOrder::Tank);
        shell = sprite("", {0.5f, 0.5f}, {0.05f, 0.05f}, DrawOrder::Shell, {1, 1, 0, 1});
        sprite("probe", {0.3f, -0.2f}, {0.3f, 0.3f}, DrawOrder::Forest, {1, 1, 1, 0.5f});
        GameObject* c = canvas();
        // A plain shade far larger than the screen over the world: drawn in part where things change.
        uiRect(c, {-10000, -10000}, {20000, 20000})->AddComponent<Image>()->color = {0, 0, 0, 0.3f};
        label = uiRect(c, {100, 120}, {80, 30})->AddComponent<Text>();
        label->text = "SCORE 10";
        label->fontSize = 7;
        turned = uiRect(c, {250, 40}, {30, 20})->AddComponent<Image>();
        turned->sprite = "probe";
        turned->gameObject()->uiRect()->rotation = 30;  // not a quarter turn: drawn as triangles
    });
    draw(320, 180);
    const struct Change {
        const char* what;
        std::function<void()> make;
    } changes[] = {
        {"nothing", [] {}},
        {"the tank moves a few pixels", [&] { tank->gameObject()->transform().setPosition({0.03f, 0.02f, 0}); }},
        {"the tank turns and passes under the forest", [&] {
             tank->gameObject()->transform().setPosition({0.25f, -0.15f, 0});
             tank->gameObject()->transform().setLocalEulerAngles({0, 0, -90});
         }},
        {"a tile breaks", [&] { tiles[4]->SetEnabled(false); }},
        {"two tiles far apart dim", [&] { tiles[0]->color = {0.5f, 0.5f, 0.5f, 1}; tiles[11]->color = {0.5f, 0.5f, 0.5f, 1}; }},
        {"a broken tile comes back and the shell goes", [&] { tiles[4]->SetEnabled(true); shell->gameObject()->SetActive(false); }},
        {"the label changes", [&] { label->text = "SCORE 1200"; }},
        {"the turned image turns on", [&] { turned->gameObject()->uiRect()->rotation = 50; }},
        {"the shell comes back under a corner of the turned image", [&] {
             shell->gameObject()->SetActive(true);
             shell->size = {0.12f, 0.12f};
             shell->gameObject()->transform().setPosition({1.0f, -0.3f, 0});
         }},
        {"the tank goes above the forest", [&] { tank->order = DrawOrder::Effect; }},
        {"the background changes", [&] { Camera::main()->background = {0.6f, 0.1f, 0.1f, 1}; }},
    };
    std::string error;
    for (const Change& c : changes) {
        c.make();
        Engine::get().Frame(1.0f / 30);
        frontend.draw();
        ASSERT_TRUE(frontend.capture(rgba, width, height, &error)) << error;
        EXPECT_EQ(differsFromWhole(320, 180), 0u) << c.what;
    }
}

TEST_F(PictureTest, TheKeptCoverMatchesOneDrawnWholeAsItsPhoneTurns) {
    scene([] { camera(); });
    Engine::get().realTime = 0;
    draw(360, 640);
    std::string error;
    // Before, during and after the phone's quarter turn (30 % to 60 % of every 2.4 s), and again.
    for (double seconds : {0.2, 0.8, 1.0, 1.3, 1.5, 2.0, 2.5, 3.4}) {
        Engine::get().realTime = seconds;
        frontend.draw();
        ASSERT_TRUE(frontend.capture(rgba, width, height, &error)) << error;
        EXPECT_EQ(differsFromWhole(360, 640), 0u) << "at " << seconds << " s";
    }
}

// The main menu with the rating prompt up, whose shade is far larger than the screen.
class MenuPictureTest : public EngineTest {};

TEST_F(MenuPictureTest, TheRatingPromptIsDrawnInLittleMemory) {
    std::string error;
    ASSERT_TRUE(Art::load(std::string(BRIGFORT_SOURCE_DIR) + "/data/art", &error)) << error;
    PlayerPrefs::SetInt("countRun", 5);
    Engine::get().LoadSceneNow("Menu");
    Frontend frontend;
    ASSERT_TRUE(frontend.open(hiddenPicture(), &error)) << error;
    Engine::get().Frame(1.0f / 30);
    GameObject* shade = FindByName("RateShade");
    ASSERT_TRUE(shade && shade->activeInHierarchy());
    for (int i = 0; i < 3; ++i) frontend.draw();
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(frontend.capture(rgba, w, h, &error)) << error;
    frontend.close();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "peak KiB";
}

}  // namespace
