// The desktop front end without a display: where the game area stands in a window and how pointers
// map into it, the crisp world scale, the atlas layout, the pixel font, the mixer, and pictures
// drawn by the real front end into a hidden window with SDL's software renderer (headings, drawing
// order, bars, UI images, pressed buttons, texts); keys, mouse and touch turned into the UI's
// pointer events and the focus moves of menus.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "flow/draw_orders.h"
#include "platform/art.h"
#include "platform/controls.h"
#include "platform/engine.h"
#include "platform/pixel_font.h"
#include "platform/sdl/atlas_layout.h"
#include "platform/sdl/audio_mixer.h"
#include "platform/sdl/frontend.h"
#include "platform/sdl/game_area.h"
#include "platform/sdl/held_directions.h"
#include "platform/sdl/input_router.h"
#include "platform/sdl/peak_limiter.h"
#include "platform/sdl/pixel_scale.h"
#include "platform/sdl/quad_batch.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
// ------------------------------------------------------------------ game area and pointers

TEST(GameArea, ClampsTheAspectRatioBetweenSixteenAndTwentyOneNinths) {
    // Each row pairs a window size with the rectangle the game gets in it, measured from the
    // window's top left. A height of 1080 allows at most 1080 x 21 / 9 = 2520 columns, so 3440
    // leaves (3440 - 2520) / 2 = 460 at each side. A width of 1080 needs 1080 x 9 / 16 = 607.5
    // rows, rounded to 608, with (1920 - 608) / 2 = 656 above. A window without width gives an
    // all-zero rectangle and no division by zero.
    struct Case {
        int w, h;
        PixelRect area;
    } cases[] = {
        {1280, 720, {0, 0, 1280, 720}},      // 16:9 fills the window
        {2340, 1080, {0, 0, 2340, 1080}},    // 19.5:9 phone fills it too
        {960, 720, {0, 90, 960, 540}},       // 4:3: bars above and below
        {1280, 800, {0, 40, 1280, 720}},     // 16:10
        {3440, 1080, {460, 0, 2520, 1080}},  // wider than 21:9: bars at the sides
        {1080, 1920, {0, 656, 1080, 608}},   // portrait: a band across the middle
        {0, 720, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(GameArea::fit(c.w, c.h), c.area) << c.w << "x" << c.h;
}

// Window rows count downwards and game rows upwards, so y is the area's lower edge less the window
// row: 90 + 540 - 600 = 30. A point in a bar is not pulled back to the edge: row 700 gives 630 -
// 700 = -70, so a pointer there stays outside the game area.
TEST(GameArea, MapsWindowPixelsToGamePixelsFromTheBottomLeft) {
    PixelRect area = GameArea::fit(960, 720);  // {0, 90, 960, 540}
    EXPECT_EQ(GameArea::toGame(area, 0, 630), Vec2(0, 0));
    EXPECT_EQ(GameArea::toGame(area, 960, 90), Vec2(960, 540));
    EXPECT_EQ(GameArea::toGame(area, 100, 600), Vec2(100, 30));
    EXPECT_LT(GameArea::toGame(area, 100, 700).y, 0);  // in the bar below
}

// The exact scale is height / (2 x ortho), for example 720 / 6.6 = 109.1 pixels a unit. With 100
// pixels a unit standing for 3 screen pixels a source pixel, a unit holds 33.3 source pixels, so
// 109.1 is 3.27 a source pixel and drops to 3. At 1080 the exact scale is 163.6, or 4.9 a source
// pixel, and rounding down would shrink the view too much.
TEST(PixelScale, LowersToWholeScreenPixelsPerSourcePixelOnlyWhenLittleIsLost) {
    struct Case {
        float height, ortho, ppu;
    } cases[] = {
        {720, 3.3f, 100},            // exact 109.1: 3 screen pixels a source pixel give up 8 %
        {1440, 3.3f, 200},           // 6 a source pixel
        {1080, 3.3f, 1080 / 6.6f},   // 4 instead of 4.9 would give up 18 %: exact
        {100, 3.3f, 100 / 6.6f},     // less than one screen pixel a source pixel: exact
        {180, 0.9f, 100},            // exactly whole already
    };
    for (const Case& c : cases) EXPECT_NEAR(PixelScale::pixelsPerUnit(c.height, c.ortho), c.ppu, 1e-3f) << c.height << " " << c.ortho;
}

// ------------------------------------------------------------------ atlas layout

TEST(AtlasLayout, PlacesEveryImageInsideWithoutOverlapAndKeepsThePadding) {
    // The sizes run through widths 1 to 33 and heights 1 to 29 out of step with each other, so the
    // packer meets many shapes but the same ones on each run. One image far wider than the rest
    // and one empty image are the edge cases. The places must come back in the order of the sizes,
    // because the checks below pair them by index.
    std::vector<ImageSize> sizes;
    for (int i = 0; i < 300; ++i) sizes.push_back({1 + (i * 7) % 33, 1 + (i * 13) % 29});
    sizes.push_back({200, 40});
    sizes.push_back({0, 0});
    const int pad = 1;
    auto layout = Atlas::pack(sizes, pad, 4096);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->places.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const PixelRect& a = layout->places[i];
        EXPECT_EQ(a.w, sizes[i].w);
        EXPECT_EQ(a.h, sizes[i].h);
        EXPECT_GE(a.x, pad);
        EXPECT_GE(a.y, pad);
        EXPECT_LE(a.x + a.w + pad, layout->width);
        EXPECT_LE(a.y + a.h + pad, layout->height);
        for (std::size_t j = 0; j < i; ++j) {
            const PixelRect& b = layout->places[j];
            // An empty image covers no pixels, so it cannot overlap. It still has to keep the
            // right size and lie inside the padded atlas, which the checks above cover.
            if (a.w == 0 || b.w == 0) continue;
            // Each image has a padding ring of its own, so two neighbours stand 2 x pad apart. An
            // image at x 1 that is 5 wide lets the next one begin at 1 + 5 + 2 = 8. Being clear on
            // one of the four sides is enough.
            bool apart = a.x + a.w + 2 * pad <= b.x || b.x + b.w + 2 * pad <= a.x || a.y + a.h + 2 * pad <= b.y || b.y + b.h + 2 * pad <= a.y;
            ASSERT_TRUE(apart) << "images " << i << " and " << j << " overlap";
        }
    }
}

TEST(AtlasLayout, RefusesWhatDoesNotFitWithAReason) {
    std::string error;
    // With its padding the image needs 302 pixels and the limit is 256. The result is then empty,
    // and the reason must name the limit so that whoever adds the art can tell what was exceeded.
    EXPECT_FALSE(Atlas::pack({{300, 300}}, 1, 256, &error));
    EXPECT_NE(error.find("256"), std::string::npos) << error;
}

// ------------------------------------------------------------------ pixel font

TEST(PixelFont, HasInkForEveryPrintableCharacterButTheSpace) {
    // Codes 33 to 126 are the printable ASCII characters after the space. A glyph left out of the
    // font table would be drawn as a gap in a text, and this finds it by counting the lit pixels
    // of each cell.
    for (int c = 33; c <= 126; ++c) {
        int ink = 0;
        for (int y = 0; y < PixelFont::kGlyphHeight; ++y)
            for (int x = 0; x < PixelFont::kGlyphWidth; ++x) ink += PixelFont::pixel(static_cast<char>(c), x, y);
        EXPECT_GT(ink, 0) << "character " << static_cast<char>(c);
    }
    for (int y = 0; y < PixelFont::kGlyphHeight; ++y)
        for (int x = 0; x < PixelFont::kGlyphWidth; ++x) {
            EXPECT_FALSE(PixelFont::pixel(' ', x, y));
        }
    // Descenders reach below the baseline; capitals do not.
    EXPECT_TRUE(PixelFont::pixel('g', 1, PixelFont::kCapHeight + 1));
    // Rows count from 0 at the top, so row kCapHeight is the first one below the baseline.
    for (int x = 0; x < PixelFont::kGlyphWidth; ++x) {
        EXPECT_FALSE(PixelFont::pixel('E', x, PixelFont::kCapHeight));
    }
}

TEST(PixelFont, RasterizesLinesAtAScale) {
    PixelFont::Bitmap b = PixelFont::rasterize("Hi\nA", 2, 0x11223344u);
    // Two letters take two advances less the blank column after the last one, all times the scale.
    // The height works the same way: a full line step for the first line but just the glyph's own
    // height for the last, so no empty space is left under the text.
    EXPECT_EQ(b.width, (2 * PixelFont::kAdvance - 1) * 2);
    EXPECT_EQ(b.height, (PixelFont::kLineHeight + PixelFont::kGlyphHeight) * 2);
    ASSERT_EQ(b.rgba.size(), static_cast<std::size_t>(b.width * b.height * 4));
    // 'H' has ink in its top-left corner: a 2x2 block of the colour.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            const std::uint8_t* p = &b.rgba[static_cast<std::size_t>(y * b.width + x) * 4];
            // The colour is read as red, green, blue, alpha from its highest byte down, so
            // 0x11223344 is stored as the bytes 11 22 33 44, whatever the byte order of the
            // machine.
            EXPECT_EQ(p[0], 0x11);
            EXPECT_EQ(p[1], 0x22);
            EXPECT_EQ(p[2], 0x33);
            EXPECT_EQ(p[3], 0x44);
        }
    // At scale 2 the bitmap's x 2 is the font's column 1, and byte 2 x 4 + 3 is its alpha. Blank
    // pixels must be fully transparent, or a text would carry a box behind it.
    EXPECT_EQ(b.rgba[static_cast<std::size_t>(2 * 4 + 3)], 0);  // 'H' column 1 of row 0 is blank
    // Bytes outside ASCII become one '?' a character.
    EXPECT_EQ(PixelFont::lines("caf\xC3\xA9!"), std::vector<std::string>{"caf?!"});
    // An empty text has to be a case of its own: the width rule above would give 0 advances less
    // 1, a width of -1.
    EXPECT_EQ(PixelFont::measure("").width, 0);
}

// ------------------------------------------------------------------ mixer

AudioClipRef clipOf(std::vector<float> samples, int rate) { return std::make_shared<AudioClip>("test", rate, std::move(samples)); }

TEST(AudioMixer, SumsClipsAtTheirVolumesAndLimitsTheSumUnderFullScale) {
    AudioMixer m(100);  // too low a rate for any lookahead: the mix comes out at once
    // The clips have the mixer's own rate, so one sample is one frame. The first mix gives 0.5 x
    // 1.0 + 0.25 x 0.5 = 0.625. Each clip has ten samples and the two mixes take four frames, so
    // both are still sounding when the loud one is added.
    m.add(clipOf(std::vector<float>(10, 0.5f), 100), 1.0f);
    m.add(clipOf(std::vector<float>(10, 0.25f), 100), 0.5f);
    float out[4];
    m.mix(out, 2, 2);
    EXPECT_FLOAT_EQ(out[0], 0.625f);
    EXPECT_FLOAT_EQ(out[1], 0.625f);  // the same on both channels
    // The plain sum is now 0.625 + 0.9 = 1.525, which the device would clip. The limiter has to
    // bring it down to its ceiling from the first frame, as this mixer has no lookahead in which
    // to lower the level gradually.
    m.add(clipOf(std::vector<float>(10, 0.9f), 100), 1.0f);
    m.mix(out, 2, 2);
    EXPECT_FLOAT_EQ(out[0], PeakLimiter::kCeiling);
}

TEST(AudioMixer, ResamplesToTheDeviceRateAndDropsEndedClips) {
    AudioMixer m(44100);
    // The clip has half the device's rate, so each output frame moves on by half a sample. The
    // first 150 frames use 75 of the 100 samples, and the clip ends about 49 frames into the
    // second mix.
    m.add(clipOf(std::vector<float>(100, 0.5f), 22050), 1.0f);
    std::vector<float> out(400);
    m.mix(out.data(), 150, 1);
    EXPECT_EQ(m.playing(), 1u);  // half a clip sample a device frame: 100 samples last 199 frames
    m.mix(out.data(), 150, 1);
    EXPECT_EQ(m.playing(), 0u);
    // The limiter's lookahead delays what comes out, so the places to check move by the latency.
    // Frame 40 of the second mix is frame 190 in all, sample 95, still inside the clip; frame 60
    // is frame 210, past its end. Both indices must stay below 150, because the second mix writes
    // no further and the rest of the buffer is zero anyway.
    const int late = m.latency();
    EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(40 + late)], 0.5f);
    EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(60 + late)], 0.0f);
}

TEST(AudioMixer, MutedClipsGoOnSilently) {
    AudioMixer m(100);
    m.add(clipOf({0.1f, 0.2f, 0.3f, 0.4f}, 100), 1.0f);
    m.setMuted(true);
    float out[2];
    // The muted mix uses up the samples 0.1 and 0.2 without sounding them, so the next one starts
    // at 0.3. A clip paused by muting would start at 0.1 instead, and its sound would come late.
    m.mix(out, 2, 1);
    EXPECT_EQ(out[0], 0.0f);
    m.setMuted(false);
    m.mix(out, 2, 1);
    EXPECT_FLOAT_EQ(out[0], 0.3f);  // where it had got to
}

// ------------------------------------------------------------------ held directions

TEST(HeldDirections, TheLastPressedSteersAndReleasingFallsBack) {
    // The steps run on one object, each from the state the last one left. Sources 1, 2 and 3 hold
    // LEFT, UP and RIGHT; releasing 2 changes nothing as it does not steer, and releasing 3 falls
    // back to 1. Source 1 then presses DOWN without a release between, which has to replace its
    // LEFT: the final release leaves nothing held.
    struct Step {
        int source;
        const char* dir;  // nullptr: released
        const char* steering;
    } steps[] = {
        {1, "LEFT", "LEFT"}, {2, "UP", "UP"},      {3, "RIGHT", "RIGHT"}, {2, nullptr, "RIGHT"},
        {3, nullptr, "LEFT"}, {1, "DOWN", "DOWN"}, {1, nullptr, ""},
    };
    HeldDirections h;
    for (const Step& s : steps) {
        if (s.dir) h.press(s.source, s.dir);
        else h.release(s.source);
        EXPECT_EQ(h.current(), s.steering);
    }
}

// ------------------------------------------------------------------ pictures

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
// GoogleTest prints through this operator, so a failed comparison shows the two colours instead of
// raw bytes.
std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// A probe sprite, red green over blue white, loaded as the only art; the game's art again after.
class PictureTest : public ::testing::Test {
protected:
    // The process id is part of the name, so test processes running side by side do not write and
    // delete each other's art.
    fs::path dir;
    Frontend frontend;
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;

    // The engine and the virtual controls are shared by the whole process, so whatever an earlier
    // test left in them must go before a scene is built.
    void SetUp() override {
        Engine::get().reset();
        VirtualControls::reset();
        dir = fs::temp_directory_path() / ("brigfort-frontend-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The first rows name a colour for each letter, the last two are the picture from the top
        // down. With four different corners, any turn or mirroring can be told from the others.
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when the art is loaded.
        std::ofstream(dir / "probe.art") << "sprite probe 2x2\nR #ff0000\nG #00ff00\nB #0000ff\nW #ffffff\nRG\nBW\n";
        std::string error;
        ASSERT_TRUE(Art::load(dir.string(), &error)) << error;
    }
    void TearDown() override {
        // The front end is closed while the objects it draws still exist, and the engine is reset
        // after that. The loaded art is shared by the process as well: without loading the game's
        // art again, later tests would find just the probe.
        frontend.close();
        Engine::get().reset();
        Art::load(std::string(BRIGFORT_SOURCE_DIR) + "/data/art");
        fs::remove_all(dir);
    }
    // The builder is copied into the registered scene, since the engine may keep it after this
    // call returns. The scene is loaded at once, so pointers that the builder sets in the test are
    // ready on the next line. What a builder captures by reference has to outlive the scene's use
    // in the test.
    void scene(std::function<void()> build) {
        Engine::get().registerScene("Picture", [build](const std::string&) { build(); });
        Engine::get().loadSceneNow("Picture");
    }
    // Opens a hidden window of the given size, runs one engine frame so that the scene's scripts
    // and layout are up to date, then reads the picture back. Hidden and software drawing make it
    // work without a display or a graphics card. The size checks matter because at() finds its
    // pixel from the captured width.
    void draw(int w, int h) {
        FrontendOptions o;
        o.width = w;
        o.height = h;
        o.hidden = true;
        o.software = true;
        o.sound = false;
        std::string error;
        ASSERT_TRUE(frontend.open(o, &error)) << error;
        Engine::get().frame(1.0f / 30);
        ASSERT_TRUE(frontend.capture(rgba, width, height, &error)) << error;
        ASSERT_EQ(width, w);
        ASSERT_EQ(height, h);
    }
    // x and y are window pixels from the top left, four bytes each, with the alpha left out.
    // Nothing checks the range, so callers must stay inside the captured picture.
    Rgb at(int x, int y) const {
        const std::uint8_t* p = &rgba[static_cast<std::size_t>(y * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

// 320 x 180 pixels showing 1.8 units: 100 pixels a unit, world (0, 0) at window pixel (160, 90).
void camera(Color background = {0, 0, 0, 1}) {
    GameObject* o = CreateObject("Main Camera");
    auto* c = o->AddComponent<Camera>();
    // At 180 rows this is exactly 100 pixels a unit with nothing lowered, which the pixel numbers
    // in the tests rely on. Another window height gives another scale, and they would no longer
    // hold.
    c->orthographicSize = 0.9f;
    c->background = background;
}

// An empty name gives a plain rectangle in the colour, while a name missing from the art is drawn
// as a warning colour. Position and size are in world units, so 0.2 is 20 pixels in a 320 x 180
// window. The returned renderer belongs to its object and lets a test change it after the scene is
// built.
SpriteRenderer* sprite(const std::string& name, Vec2 at, Vec2 size, int order, Color color = {1, 1, 1, 1}, Vec3 euler = {}) {
    GameObject* o = CreateObject("Sprite");
    o->transform().setPosition({at.x, at.y, 0});
    o->transform().setLocalEulerAngles(euler);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = name;
    r->size = size;
    r->order = order;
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
        // The four sprites stand 40 pixels apart, centred on columns 100, 140, 180 and 220, and
        // each is 20 wide, so black lies between neighbours and one cannot hide another's wrong
        // size.
        for (int i = 0; i < 4; ++i) sprite("probe", {-0.6f + 0.4f * i, 0}, {0.2f, 0.2f}, DrawOrder::Tank, {1, 1, 1, 1}, cases[i].euler);
    });
    draw(320, 180);
    for (int i = 0; i < 4; ++i) {
        // Rounding is needed because the float product can come out just below a whole number:
        // 19.999 cut down to 19 would move all the probes by a pixel.
        int cx = 160 + static_cast<int>(std::lround((-0.6f + 0.4f * i) * 100)), cy = 90;
        // A picture centred on cx covers cx - 10 to cx + 9. The offsets -5 and +4 therefore lie in
        // the middle of its quarters, and cx - 11 and cx + 10 are the first columns outside.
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
    // Column 135 is in both the red and the green rectangle, so the order number decides. Column
    // 142 is past red's end at 140 and before blue's start at 145, so green shows alone. Column
    // 150 is in green and blue, which share an order, so the one made later wins.
    EXPECT_EQ(at(135, 90), kRed);
    EXPECT_EQ(at(142, 90), kGreen);
    EXPECT_EQ(at(150, 90), kBlue);
    EXPECT_EQ(at(220, 90), (Rgb{255, 0, 255}));  // a sprite the art does not have: magenta
}

TEST_F(PictureTest, LetterboxesAFourToThreeWindowWithBlackBars) {
    scene([] { camera({0, 0, 1, 1}); });
    // A width of 400 gives 400 x 9 / 16 = 225 rows, and the 75 left over split into 37 above and
    // 38 below. The area's last row is 37 + 225 - 1 = 261, which is why 261 is blue and 262 black.
    draw(400, 300);  // game area 400 x 225 from y 37
    EXPECT_EQ(at(200, 10), kBlack);
    EXPECT_EQ(at(200, 36), kBlack);
    EXPECT_EQ(at(200, 37), kBlue);
    EXPECT_EQ(at(200, 261), kBlue);
    EXPECT_EQ(at(200, 262), kBlack);
    // The UI is given the size of the game area, not of the window. With the full 400 x 300 it
    // would place its controls partly in the bars.
    EXPECT_EQ(Engine::get().ui().screenSize, Vec2(400, 225));
}

// Anchor and pivot are both at the bottom left, so pos is the rectangle's lower left corner in UI
// pixels, counted upwards from the bottom of the game area.
GameObject* uiRect(GameObject* parent, Vec2 pos, Vec2 size) {
    GameObject* o = CreateObject("Rect", parent);
    auto* r = o->AddComponent<UIRect>();
    r->anchor = {0, 0};
    r->pivot = {0, 0};
    r->size = size;
    o->transform().setLocalPosition({pos.x, pos.y, 0});
    return o;
}
GameObject* canvas() {
    GameObject* c = CreateObject("Canvas");
    c->AddComponent<UIRect>()->fillScreen = true;
    return c;
}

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
    // The pointer goes down inside the button's square, x 100 to 120 and y 10 to 30, and is never
    // lifted, so the button is still held in the frame that is captured.
    Engine::get().ui().pointerDown(5, {110, 20});
    draw(320, 240);  // game area 320 x 180 from y 30: UI y 0 is window row 209
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(at(20, 209 - 10), kRed);
    EXPECT_EQ(at(20, 209 - 35), kBlack);
    // A held button dims its own colour: white comes out at about 0.7 of 255, which is 179.
    EXPECT_EQ(at(110, 209 - 10), (Rgb{179, 179, 179}));
    // A quarter turn counter-clockwise: the picture's top row (red, green) is its left column now.
    EXPECT_EQ(at(185, 209 - 105), kRed);
    // The turn takes a point (x, y) seen from the pivot to (-y, x). The red quarter, x 0 to 20 and
    // y 10 to 20, lands on x -20 to -10 and y 0 to 20, that is UI x 180 to 190 and y 100 to 120.
    // Green, further right along the same row, ends up above it.
    EXPECT_EQ(at(185, 209 - 135), kGreen);
    EXPECT_EQ(at(195, 209 - 105), kBlue);
    EXPECT_EQ(at(195, 209 - 135), kWhite);
    EXPECT_EQ(at(205, 209 - 105), kBlack);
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
    // Counts the pixels that pass the test and reports the leftmost and rightmost column among
    // them. With no match the bounds stay at their starting values, 1 << 20 and -1, so they mean
    // something only when the count is above zero.
    auto count = [&](std::function<bool(Rgb)> is, int& minX, int& maxX) {
        int n = 0;
        minX = 1 << 20, maxX = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (is(at(x, y))) { ++n; minX = std::min(minX, x); maxX = std::max(maxX, x); }
            }
        return n;
    };
    // The exact match also proves that the font is drawn without smoothing: a blended edge would
    // be neither pure green nor counted.
    auto green = [](Rgb c) { return c == kGreen; };
    // The background is mid grey, about 128 a channel, so anything below 64 in all three must be
    // shadow, whatever its exact shade.
    auto dark = [](Rgb c) { return c.r < 64 && c.g < 64 && c.b < 64; };
    int minX, maxX, darkMin, darkMax;
    // The glyph cell is 10 pixels wide in a box of 40, so it starts at 100 + (40 - 10) / 2 = 115.
    // The ink of 'I' is three font columns wide, six pixels from 117 to 122.
    EXPECT_EQ(count(green, minX, maxX), 11 * 4);  // the 11 ink pixels of 'I', 2 x 2 each
    EXPECT_EQ(minX, 100 + 15 + 2);                // centred: the glyph cell starts at 115, its ink a column in
    EXPECT_EQ(maxX, 100 + 15 + 7);
    EXPECT_EQ(count(dark, darkMin, darkMax), 0);
    label->shadow = true;
    std::string error;
    // No engine frame runs between the change and this capture: capture takes the label as it is
    // now.
    ASSERT_TRUE(frontend.capture(rgba, width, height, &error)) << error;
    EXPECT_EQ(count(green, minX, maxX), 11 * 4);  // the shadow lies under the letter
    EXPECT_GT(count(dark, darkMin, darkMax), 0);
    EXPECT_EQ(darkMin, minX + 2);  // one font pixel right of the letter
    EXPECT_EQ(darkMax, maxX + 2);
}

// ------------------------------------------------------------------ cutting to the view

TEST(QuadBatch, NothingHandedOnReachesOutsideTheView) {
    const SDL_Rect view{10, 20, 300, 200};
    // The corners go round the rectangle from the top left by way of the top right, the order that
    // the quads below use. The mirrored case lists them from right to left instead, so cutting
    // must not rely on the direction they run in.
    auto box = [](float x0, float y0, float x1, float y1) {
        return std::array<SDL_FPoint, 4>{SDL_FPoint{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    };
    // A diamond: a square turned an eighth, across the view's top-left corner.
    const std::array<SDL_FPoint, 4> diamond{SDL_FPoint{10, -40}, {70, 20}, {10, 80}, {-50, 20}};
    // The view covers x 10 to 310 and y 20 to 220. The last two boxes just touch it, one ending at
    // x 10 and the other starting at y 220. Sharing an edge covers no pixel, so nothing may be
    // left of them.
    struct Case {
        const char* what;
        std::array<SDL_FPoint, 4> corners;
        bool drawn;
    } cases[] = {
        {"inside", box(50, 50, 90, 90), true},
        {"across the left side", box(-30, 50, 40, 90), true},
        {"across the right side", box(290, 50, 400, 90), true},
        {"across the top", box(50, 0, 90, 60), true},
        {"across the bottom", box(50, 200, 90, 260), true},
        {"a shade far larger than any screen", box(-9840, -9880, 10160, 10120), true},
        {"mirrored, across two sides", {{{400, -5}, {200, -5}, {200, 100}, {400, 100}}}, true},
        {"turned, across a corner", diamond, true},
        {"wholly left of it", box(-50, 50, 10, 90), false},
        {"wholly below it", box(50, 220, 90, 300), false},
    };
    const AtlasEntry white{0, 0, 1, 1, true};
    for (const Case& c : cases) {
        // A new batch for each case keeps the bounds down to a single quad. Nothing is drawn: the
        // batch is filled and then asked what it holds, so it needs neither a window nor a
        // picture.
        QuadBatch batch;
        batch.begin(nullptr, nullptr, view);
        batch.quad(c.corners.data(), white, {1, 1, 1, 0.5f});
        EXPECT_EQ(!batch.empty(), c.drawn) << c.what;
        // An empty batch has no corners to measure, and the check above has already compared that
        // with what was expected.
        if (batch.empty()) continue;
        SDL_Rect r = batch.bounds();
        EXPECT_GE(r.x, view.x) << c.what;
        EXPECT_GE(r.y, view.y) << c.what;
        EXPECT_LE(r.x + r.w, view.x + view.w) << c.what;
        EXPECT_LE(r.y + r.h, view.y + view.h) << c.what;
    }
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
    // The sprite at (-1.6, 0.5) is centred on pixel (0, 40), so it spans columns -20 to 20 and
    // rows 20 to 60. Cutting must also cut the part of the picture that is used: squeezing the
    // whole probe into the visible half would put red at column 0.
    EXPECT_EQ(at(0, 25), kGreen);
    EXPECT_EQ(at(19, 25), kGreen);
    EXPECT_EQ(at(0, 55), kWhite);
    EXPECT_EQ(at(20, 25), kRed) << "the big picture's quarter shows past the cut one";
    // This sprite is centred on pixel (320, 140) and shows columns 300 to 319. After its quarter
    // turn the left half is blue over white, so the picture's coordinates have to be cut along the
    // turned axis here.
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
        // Several layers of this scene are half transparent on purpose. A region drawn twice
        // without being cleared, or with a layer left out, comes out in a different shade, where
        // opaque layers would hide the mistake.
        camera({0.2f, 0.3f, 0.4f, 1});
        // Wider than any picture kept stretched: drawn in one piece whenever any of it is drawn.
        sprite("probe", {0.37f, 0.21f}, {31.3f, 23.1f}, DrawOrder::Ground, {1, 1, 1, 0.6f});
        // The tiles are 25 pixels wide on centres 25 apart, so their edges fall between pixels:
        // the first runs from 10 - 12.5 = -2.5 to 22.5. Redrawing just a part must round such
        // edges as a whole drawing does, or seams appear.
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
    // The changes build on one another: tile 4 is hidden by one and shown again by a later one,
    // and the shell goes and returns. Their order is therefore part of the test, and a new change
    // must suit the state before it. The first one checks that an unchanged frame leaves the kept
    // picture intact.
    const struct Change {
        const char* what;
        std::function<void()> make;
    } changes[] = {
        {"nothing", [] {}},
        {"the tank moves a few pixels", [&] { tank->gameObject()->transform().setPosition({0.03f, 0.02f, 0}); }},
        {"the tank turns and passes under the forest", [&] {
             // The tank now covers columns 165 to 205 and rows 85 to 125, and the half transparent
             // forest piece columns 175 to 205 and rows 95 to 125. Both the place it left and the
             // place it reached must be redrawn, with the forest blended over it once.
             tank->gameObject()->transform().setPosition({0.25f, -0.15f, 0});
             tank->gameObject()->transform().setLocalEulerAngles({0, 0, -90});
         }},
        {"a tile breaks", [&] { tiles[4]->setEnabled(false); }},
        {"two tiles far apart dim", [&] { tiles[0]->color = {0.5f, 0.5f, 0.5f, 1}; tiles[11]->color = {0.5f, 0.5f, 0.5f, 1}; }},
        {"a broken tile comes back and the shell goes", [&] { tiles[4]->setEnabled(true); shell->gameObject()->SetActive(false); }},
        {"the label changes", [&] { label->text = "SCORE 1200"; }},
        {"the turned image turns on", [&] { turned->gameObject()->uiRect()->rotation = 50; }},
        {"the shell comes back under a corner of the turned image", [&] {
             // The shell comes back at columns 254 to 266 and rows 114 to 126, inside the box of
             // the turned image, roughly columns 235 to 269 and rows 104 to 140. Triangles are
             // drawn here across the border of a small changed region, which must not alter their
             // edges.
             shell->gameObject()->SetActive(true);
             shell->size = {0.12f, 0.12f};
             shell->gameObject()->transform().setPosition({1.0f, -0.3f, 0});
         }},
        {"the tank goes above the forest", [&] { tank->order = DrawOrder::Effect; }},
        {"the background changes", [&] { Camera::main()->background = {0.6f, 0.1f, 0.1f, 1}; }},
    };
    std::string error;
    for (const Change& c : changes) {
        // The kept window draws the change on top of its earlier picture, then a new window with
        // no earlier picture draws the same state whole. No engine frame may run between the two
        // captures, or they would show different moments.
        c.make();
        Engine::get().frame(1.0f / 30);
        frontend.draw();
        ASSERT_TRUE(frontend.capture(rgba, width, height, &error)) << error;
        Frontend fresh;
        FrontendOptions o;
        o.width = 320;
        o.height = 180;
        o.hidden = true;
        o.software = true;
        o.sound = false;
        ASSERT_TRUE(fresh.open(o, &error)) << error;
        std::vector<std::uint8_t> whole;
        int w = 0, h = 0;
        ASSERT_TRUE(fresh.capture(whole, w, h, &error)) << error;
        fresh.close();
        // The loop below reads both buffers with one index, so their sizes must agree first. Then
        // each byte has to match, with no tolerance: small differences would add up over many kept
        // frames.
        ASSERT_EQ(whole.size(), rgba.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) differ += whole[i] != rgba[i];
        EXPECT_EQ(differ, 0u) << c.what;
    }
}

// The main menu with the rating prompt up, whose shade is far larger than the screen.
class MenuPictureTest : public EngineTest {};

TEST_F(MenuPictureTest, TheRatingPromptIsDrawnInLittleMemory) {
    std::string error;
    ASSERT_TRUE(Art::load(std::string(BRIGFORT_SOURCE_DIR) + "/data/art", &error)) << error;
    // The run count decides whether the prompt comes up, so it has to be stored before the menu is
    // loaded. The check on RateShade below makes sure the prompt really is there, since a menu
    // without it would pass the memory limit for nothing.
    PlayerPrefs::SetInt("countRun", 5);
    Engine::get().loadSceneNow("Menu");
    Frontend frontend;
    FrontendOptions o;
    o.hidden = true;
    o.software = true;
    o.sound = false;
    ASSERT_TRUE(frontend.open(o, &error)) << error;
    Engine::get().frame(1.0f / 30);
    GameObject* shade = FindByName("RateShade");
    ASSERT_TRUE(shade && shade->activeInHierarchy());
    // Several draws in a row let memory that grows from frame to frame show up as well as the cost
    // of the first picture.
    for (int i = 0; i < 3; ++i) frontend.draw();
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(frontend.capture(rgba, w, h, &error)) << error;
    frontend.close();
    // ru_maxrss is the peak of the whole process, in KiB on Linux, and it never goes down. Closing
    // the front end first therefore hides nothing, but tests run earlier in the same process count
    // towards the 100 MiB too.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "peak KiB";
}

// ------------------------------------------------------------------ input

// Records the pointer events of its object, relative to the object's centre.
class PointerLog : public Script, public PointerHandler {
public:
    struct Event {
        char kind;  // 'd'own, 'm'ove, 'u'p
        Vec2 offset;
    };
    std::vector<Event> events;
    // The centre is worked out anew for each event from the rectangle's place on screen. A
    // positive x is right of it and a positive y above it, so the sign tells which side of the
    // joystick was touched.
    Vec2 offset(const PointerEvent& e) const {
        UIRect* r = gameObject()->uiRect();
        Vec2 c = r->screenMin() + r->screenSize() * 0.5f;
        return e.position - c;
    }
    void OnPointerDown(const PointerEvent& e) override { events.push_back({'d', offset(e)}); }
    void OnDrag(const PointerEvent& e) override { events.push_back({'m', offset(e)}); }
    void OnPointerUp(const PointerEvent& e) override { events.push_back({'u', offset(e)}); }
};

// The scancode and the modifiers are filled in and the key symbol stays 0, so these tests drive
// keys by their place on the keyboard, not by the letter a layout gives them.
SDL_Event keyEvent(SDL_Scancode sc, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    return e;
}

class InputTest : public ::testing::Test {
protected:
    InputRouter router;
    void SetUp() override {
        Engine::get().reset();
        VirtualControls::reset();
        // The area fills the window and a point is one pixel, so window and game coordinates
        // differ just in the direction of y. A test of other windows sets its own view.
        router.setView({0, 0, 1280, 720}, {1, 1}, 1280, 720);
    }
    void TearDown() override { Engine::get().reset(); VirtualControls::reset(); }
    // No front end is open in these tests, so the helper does its part: it gives the UI its size
    // and begins the router's frame once the scene's controls exist.
    void scene(std::function<void()> build) {
        Engine::get().registerScene("Input", [build](const std::string&) { build(); });
        Engine::get().loadSceneNow("Input");
        Engine::get().ui().screenSize = {1280, 720};
        router.beginFrame();
    }
    // One event and then one engine frame, so the controls have answered by the time the test
    // looks at them.
    void key(SDL_Scancode sc, bool down, Uint16 mod = KMOD_NONE) {
        router.handle(keyEvent(sc, down, mod));
        Engine::get().frame(1.0f / 30);
    }
};

// The pivot is left at its default here, so the position is the centre of the control, where
// uiRect takes the lower left corner.
GameObject* control(GameObject* parent, const std::string& name, Vec2 centre, Vec2 size) {
    GameObject* o = CreateObject(name, parent);
    auto* r = o->AddComponent<UIRect>();
    r->anchor = {0, 0};
    r->size = size;
    o->transform().setLocalPosition({centre.x, centre.y, 0});
    return o;
}

TEST_F(InputTest, HeldKeysWorkTheJoystickAsAFingerOnItsSides) {
    PointerLog* log = nullptr;
    Button* fire = nullptr;
    int fireDowns = 0, fireUps = 0;
    scene([&] {
        GameObject* c = canvas();
        GameObject* j = control(c, "Joystick", {200, 200}, {200, 200});
        j->AddComponent<Image>()->raycastTarget = true;
        log = j->AddComponent<PointerLog>();
        fire = control(c, "FireButton", {1100, 200}, {150, 150})->AddComponent<Button>();
        fire->onDown.push_back([&] { ++fireDowns; });
        fire->onUp.push_back([&] { ++fireUps; });
    });
    // The keys act as one finger. LEFT puts it down, W and D move it, and letting go of W does
    // nothing because D steers. Letting go of D moves it back to the left side, since LEFT is
    // still held, and the last release lifts it. A second 'd' without a 'u' between would look
    // like another finger to the joystick.
    struct Step {
        SDL_Scancode key;
        bool down;
        char kind;
        const char* side;
    } steps[] = {
        {SDL_SCANCODE_LEFT, true, 'd', "LEFT"},  {SDL_SCANCODE_W, true, 'm', "UP"},   {SDL_SCANCODE_D, true, 'm', "RIGHT"},
        {SDL_SCANCODE_W, false, 'm', "RIGHT"},   {SDL_SCANCODE_D, false, 'm', "LEFT"}, {SDL_SCANCODE_LEFT, false, 'u', ""},
    };
    // The larger of the two distances from the centre names the side, with y counted upwards. The
    // centre itself gives an empty string.
    auto sideOf = [](Vec2 v) -> std::string {
        if (v.x == 0 && v.y == 0) return "";
        if (std::fabs(v.x) > std::fabs(v.y)) return v.x > 0 ? "RIGHT" : "LEFT";
        return v.y > 0 ? "UP" : "DOWN";
    };
    for (const Step& s : steps) {
        std::size_t before = log->events.size();
        key(s.key, s.down);
        if (s.key == SDL_SCANCODE_W && !s.down) {
            EXPECT_EQ(log->events.size(), before) << "releasing a key that does not steer changes nothing";
            continue;
        }
        // One key must give exactly one event. An extra move or a lift between two directions
        // would let the tank stop for a moment when it turns.
        ASSERT_EQ(log->events.size(), before + 1);
        EXPECT_EQ(log->events.back().kind, s.kind);
        if (s.kind != 'u') {
            EXPECT_EQ(sideOf(log->events.back().offset), s.side);
        }
    }
    // Space and J hold the fire button between them.
    key(SDL_SCANCODE_J, true);
    // The second key finds the button already held, so onDown does not run again, and releasing J
    // leaves it held by Space. The release of the last key lifts it.
    key(SDL_SCANCODE_SPACE, true);
    key(SDL_SCANCODE_J, false);
    EXPECT_EQ(fireDowns, 1);
    EXPECT_EQ(fireUps, 0);
    EXPECT_TRUE(fire->pressed());
    key(SDL_SCANCODE_SPACE, false);
    EXPECT_EQ(fireUps, 1);
    // Asking takes the flag with it: true once after the input so far, then false until something
    // new comes in.
    EXPECT_TRUE(router.takeActivity());
    EXPECT_FALSE(router.takeActivity());
}

TEST_F(InputTest, GamepadsSteerFireAndPressPauseAndHome) {
    PointerLog* log = nullptr;
    int fires = 0, pauses = 0, homes = 0;
    scene([&] {
        GameObject* c = canvas();
        GameObject* j = control(c, "Joystick", {200, 200}, {200, 200});
        log = j->AddComponent<PointerLog>();
        control(c, "FireButton", {1100, 200}, {150, 150})->AddComponent<Button>()->onDown.push_back([&] { ++fires; });
        control(c, "PauseButton", {1200, 650}, {80, 80})->AddComponent<Button>()->onClick.push_back([&] { ++pauses; });
        control(c, "HomeButton", {640, 360}, {80, 80})->AddComponent<Button>()->onClick.push_back([&] { ++homes; });
    });
    // The events are made up, with the same device number throughout, so no gamepad has to be
    // connected. A frame follows each one, as with the keys.
    auto pad = [&](Uint32 type, int button) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.which = 5;
        e.cbutton.button = static_cast<Uint8>(button);
        router.handle(e);
        Engine::get().frame(1.0f / 30);
    };
    // SDL gives an axis as a signed 16-bit value, and the vertical axis grows downwards. A
    // positive value therefore has to end below the joystick's centre, at a negative y in the UI.
    auto stick = [&](int axis, int value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 5;
        e.caxis.axis = static_cast<Uint8>(axis);
        e.caxis.value = static_cast<Sint16>(value);
        router.handle(e);
        Engine::get().frame(1.0f / 30);
    };
    pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    ASSERT_FALSE(log->events.empty());
    EXPECT_EQ(log->events.back().kind, 'd');
    EXPECT_GT(log->events.back().offset.x, 0);
    stick(SDL_CONTROLLER_AXIS_LEFTY, 30000);  // the stick pushed down takes over
    EXPECT_LT(log->events.back().offset.y, 0);
    // The stick needs a stronger push to take hold than to keep it. A single mark would make a
    // stick resting near it flicker between steering and not. The d-pad counts as a source of its
    // own and is still held, so RIGHT steers again at 2000.
    stick(SDL_CONTROLLER_AXIS_LEFTY, 12000);  // still past the lower mark: still down
    EXPECT_LT(log->events.back().offset.y, 0);
    stick(SDL_CONTROLLER_AXIS_LEFTY, 2000);   // let go: back to the d-pad
    EXPECT_GT(log->events.back().offset.x, 0);
    pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(log->events.back().kind, 'u');
    pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
    pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
    // For these two buttons no release is sent, yet pause and home listen for onClick, which needs
    // a press and a lift. The router must make the whole click from the button going down. Fire
    // counts onDown instead, since it can be held.
    pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START);
    pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(homes, 1);
}

TEST_F(InputTest, EscapePressesPauseInABattleAndHomeElsewhere) {
    // The home button is there in both passes, so the first one shows that a pause button takes
    // Escape for itself. Whether the scene counts as a battle follows from the pause button being
    // in it. Both counters are checked each time, so a key that pressed both would fail.
    for (bool battle : {true, false}) {
        int pauses = 0, homes = 0;
        scene([&] {
            GameObject* c = canvas();
            if (battle) control(c, "PauseButton", {1200, 650}, {80, 80})->AddComponent<Button>()->onClick.push_back([&] { ++pauses; });
            control(c, "HomeButton", {640, 360}, {80, 80})->AddComponent<Button>()->onClick.push_back([&] { ++homes; });
        });
        key(SDL_SCANCODE_ESCAPE, true);
        key(SDL_SCANCODE_ESCAPE, false);
        EXPECT_EQ(pauses, battle ? 1 : 0);
        EXPECT_EQ(homes, battle ? 0 : 1);
    }
}

TEST_F(InputTest, TabArrowsAndEnterWorkTheFocusOfAMenu) {
    GameObject *topLeft = nullptr, *topRight = nullptr, *below = nullptr;
    std::vector<std::string> clicked;
    scene([&] {
        GameObject* c = canvas();
        auto button = [&](const char* name, Vec2 at) {
            GameObject* o = control(c, name, at, {160, 60});
            o->AddComponent<Button>()->onClick.push_back([&clicked, name] { clicked.push_back(name); });
            return o;
        };
        below = button("Below", {300, 200});  // made first: the order on screen counts, not this
        // TopRight stands 5 pixels higher than TopLeft, and Tab still has to visit TopLeft first:
        // buttons at nearly the same height form one row, read from left to right. Sorting by the
        // bare height would swap them.
        topRight = button("TopRight", {700, 505});
        topLeft = button("TopLeft", {300, 500});
        GameObject* off = button("OffScreen", {-1000, -1000});
        (void)off;
        // Locked stands right under TopRight, where an arrow would find it first. Together with
        // the button parked off the screen it shows that the focus passes over what cannot be
        // pressed.
        GameObject* locked = button("Locked", {700, 200});
        locked->GetComponent<Button>()->interactable = false;
    });
    UISystem& ui = Engine::get().ui();
    // Tab goes round the three usable buttons and wraps, and with Shift it wraps backwards from
    // the first to the last. A second RIGHT stays on TopRight as nothing lies beyond it, while
    // DOWN from there skips Locked and takes Below, far to the left. Each step starts from the
    // focus the last one left.
    struct Step {
        SDL_Scancode key;
        Uint16 mod;
        GameObject** expected;
    } steps[] = {
        {SDL_SCANCODE_TAB, KMOD_NONE, &topLeft},   {SDL_SCANCODE_TAB, KMOD_NONE, &topRight}, {SDL_SCANCODE_TAB, KMOD_NONE, &below},
        {SDL_SCANCODE_TAB, KMOD_NONE, &topLeft},   {SDL_SCANCODE_TAB, KMOD_LSHIFT, &below},  {SDL_SCANCODE_UP, KMOD_NONE, &topLeft},
        {SDL_SCANCODE_RIGHT, KMOD_NONE, &topRight}, {SDL_SCANCODE_RIGHT, KMOD_NONE, &topRight}, {SDL_SCANCODE_DOWN, KMOD_NONE, &below},
    };
    for (const Step& s : steps) {
        key(s.key, true, s.mod);
        key(s.key, false, s.mod);
        ASSERT_EQ(ui.selected(), *s.expected) << "step " << (&s - steps) << " " << SDL_GetScancodeName(s.key) << ": " << (ui.selected() ? ui.selected()->name : "none");
    }
    EXPECT_TRUE(router.focusShown());
    key(SDL_SCANCODE_RETURN, true);
    // Down and up together must give one click, not one for each.
    key(SDL_SCANCODE_RETURN, false);
    EXPECT_EQ(clicked, std::vector<std::string>{"Below"});
}

TEST_F(InputTest, MouseAndFingersBecomePointersInGamePixels) {
    int clicks = 0;
    scene([&] {
        GameObject* c = canvas();
        control(c, "Button", {1300, 800}, {40, 40})->AddComponent<Button>()->onClick.push_back([&] { ++clicks; });
    });
    // A 16:10 window of twice as many pixels as points: the game area 2560 x 1440 from pixel row 80.
    router.setView({0, 80, 2560, 1440}, {2, 2}, 2560, 1600);
    // The button's centre, (1300, 800), lies outside the 1280 x 720 screen that the scene helper
    // sets, so the UI needs the new size before the click.
    Engine::get().ui().screenSize = {2560, 1440};
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 650;  // pixel 1300
    e.button.y = 360;  // pixel 720: game y 80 + 1440 - 720 = 800
    // Press and release both arrive before the next frame. Such a quick click must still count, so
    // the router and the UI cannot go by the state of the mouse at the frame alone.
    router.handle(e);
    e.type = SDL_MOUSEBUTTONUP;
    router.handle(e);
    Engine::get().frame(1.0f / 30);
    EXPECT_EQ(clicks, 1);

    // Two fingers are pointers 1 and 2; a finger that comes after one lifted takes its number.
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event f{};
        f.type = type;
        f.tfinger.touchId = 3;
        f.tfinger.fingerId = id;
        f.tfinger.x = x;
        f.tfinger.y = y;
        router.handle(f);
    };
    finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 99, 0.75f, 0.5f);
    Engine::get().frame(1.0f / 30);
    auto ids = [] {
        std::vector<int> out;
        for (const Touch& t : Engine::get().ui().touches()) out.push_back(t.fingerId);
        return out;
    };
    EXPECT_EQ(ids(), (std::vector<int>{1, 2}));
    // 0.25 x 2560 = 640 across, and row 0.5 x 1600 = 800 down the window. Seen from the bottom of
    // the game area that is 80 + 1440 - 800 = 720. Fingers are measured against the whole window,
    // bars included.
    EXPECT_EQ(Engine::get().ui().touches()[0].position, Vec2(640, 720));
    // A frame runs after the lift so that pointer 1 is gone before the next finger lands and takes
    // its number. The list keeps the order of arrival, so the new pointer 1 stands after 2, which
    // kept its number while it was down.
    finger(SDL_FINGERUP, 77, 0.25f, 0.5f);
    Engine::get().frame(1.0f / 30);
    finger(SDL_FINGERDOWN, 55, 0.5f, 0.5f);
    Engine::get().frame(1.0f / 30);
    EXPECT_EQ(ids(), (std::vector<int>{2, 1}));
}
}  // namespace
