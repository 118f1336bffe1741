// The sprite files: how the reader takes them and what it says about broken ones, and the game's
// own art set: every picture the game asks for, at its size, drawn so that it can be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/art.h"

namespace fs = std::filesystem;

namespace {

const std::string kArtDir = std::string(BRIGFORT_SOURCE_DIR) + "/data/art";

// Each test that loads a folder of its own puts the game's art back afterwards, since the sprite
// set is shared by the whole test binary.
class ArtFiles : public ::testing::Test {
protected:
    // The folder carries the test's name, so tests do not share files, and anything left by an
    // interrupted run is removed first.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("brigfort_art_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        Art::load(kArtDir);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before Art::load reads it. Writing to the same name again replaces the old file.
    void write(const std::string& file, const std::string& text) {
        std::ofstream(dir_ / file) << text;
    }
    std::string folder() const { return dir_.string(); }
    fs::path dir_;
};

// Pixels lie row by row from the top: in a sprite 3 wide, (1, 1) is index 1 * 3 + 1 = 4. x and y
// must be inside the picture, as nothing checks them here.
std::uint32_t pixel(const SpriteImage& s, int x, int y) { return s.rgba[static_cast<std::size_t>(y) * s.width + x]; }
// Alpha is the lowest byte, so 0xFF000080 counts as opaque although it is half transparent; only
// alpha 0 does not.
bool opaque(std::uint32_t c) { return (c & 0xFF) != 0; }

// Share of pixels that are not fully transparent, from 0 to 1. A 3x2 sprite with two empty pixels
// gives 4 / 6, about 0.67.
double opaqueShare(const SpriteImage& s) {
    return static_cast<double>(std::count_if(s.rgba.begin(), s.rgba.end(), opaque)) / s.rgba.size();
}

// Throws for an unknown name, so the test fails with that name in the message instead of following
// a null pointer.
const SpriteImage& sprite(const std::string& name) {
    const SpriteImage* s = Art::find(name);
    if (!s) throw std::runtime_error("no sprite " + name);
    return *s;
}

}  // namespace

TEST_F(ArtFiles, ReadsPalettesRowsAndRecolourings) {
    // Covers the whole format: a palette for the file, a colour that belongs to one sprite (g),
    // and sprites that take their rows from another and change single colours.
    write("a.art",
          "# a comment\n"
          "palette\n"
          ". none\n"
          "K #102030\n"
          "r #FF000080\n"
          "\n"
          "sprite dot 3x2\n"
          "g #00ff00\n"
          ".K.\n"
          "rgK\n"
          "\n"
          "sprite dot_blue 3x2 from dot\n"
          "g #0000ff\n"
          "sprite dot_blue_dark 3x2 from dot_blue\n"
          "K #000000\n");
    // Its only sprite must turn up beside those of a.art, which shows that the files of a folder
    // are read into one set.
    write("b.art", "palette\nx #ffffff\nsprite z_first_in_b 1x1\nx\n");
    write("ignored.txt", "not art at all");
    std::string error;
    ASSERT_TRUE(Art::load(folder(), &error)) << error;
    // Exactly four names: the text file in the folder adds none and causes no error.
    EXPECT_EQ(Art::names(), (std::vector<std::string>{"dot", "dot_blue", "dot_blue_dark", "z_first_in_b"}));

    const SpriteImage& dot = sprite("dot");
    EXPECT_EQ(dot.width, 3);
    EXPECT_EQ(dot.height, 2);
    // ".K." gives 0, 0x102030FF, 0 and "rgK" the other three. Six-digit colours get alpha FF,
    // while r keeps the 80 it was written with.
    EXPECT_EQ(dot.rgba, (std::vector<std::uint32_t>{0, 0x102030FF, 0, 0xFF000080, 0x00FF00FF, 0x102030FF}));
    // Only index 4, the g pixel, differs from dot.
    EXPECT_EQ(sprite("dot_blue").rgba, (std::vector<std::uint32_t>{0, 0x102030FF, 0, 0xFF000080, 0x0000FFFF, 0x102030FF}));
    // A recolouring of a recolouring keeps the colours of both.
    EXPECT_EQ(sprite("dot_blue_dark").rgba, (std::vector<std::uint32_t>{0, 0x000000FF, 0, 0xFF000080, 0x0000FFFF, 0x000000FF}));
    EXPECT_EQ(Art::find("nothing"), nullptr);
}

TEST_F(ArtFiles, BrokenFilesAreNamedWithTheirLine) {
    // Each case holds a file's text, the place the message must name and a part of its wording. In
    // the first, the row of two pixels is the fifth line of the text, hence x.art:5.
    struct Case { std::string text, where, says; } cases[] = {
        {"palette\n. none\nsprite a 3x2\n...\n..\n", "x.art:5", "has 2 pixels"},
        {"palette\n. none\nsprite a 2x1\n.q\n", "x.art:4", "'q' is not in the palette"},
        {"palette\nK #12345\n", "x.art:2", "#12345"},
        {"palette\nK #12345g\n", "x.art:2", "#12345g"},
        {"sprite a 0x4\n", "x.art:1", "size '0x4'"},
        {"sprite a 4by4\n", "x.art:1", "size '4by4'"},
        {"sprite Big 1x1\n", "x.art:1", "'Big'"},
        {"sprite a\n", "x.art:1", "sprite NAME WxH"},
        {"sprite a 1x1 like b\n", "x.art:1", "from OTHER"},
        {"palette\n. none\nsprite a 2x3\n..\n..\n", "x.art:5", "ends after 2 of its 3 rows"},
        {"palette\n. none\nsprite a 2x3\n..\n\n..\n", "x.art:5", "has 1 of its 3 rows"},
        {"K #000000\n", "x.art:1", "outside a 'palette' block"},
        {"hello there\n", "x.art:1", "expected 'palette'"},
        {"palette extra\n", "x.art:1", "takes nothing"},
        {"sprite a 1x1 from b\nK #000000\n..\n", "x.art:3", "takes no rows"},
        {"sprite a 1x1 from nowhere\n", "x.art:1", "which no art file has"},
        {"sprite a 1x1 from b\nsprite b 1x1 from a\n", "x.art:", "recolours itself"},
        {"palette\n. none\nsprite a 1x1\n.\nsprite b 2x1 from a\n", "x.art:5", "but its base a is 1x1"},
        {"palette\n. none\nsprite a 1x1\n.\nsprite a 1x1\n.\n", "x.art:5", "already drawn at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The same file is overwritten each time, so every load sees exactly one broken file.
        write("x.art", c.text);
        std::string error;
        // Failure has to come back as false with a message, and that message must fit on one line,
        // which the last check of the loop ensures.
        EXPECT_FALSE(Art::load(folder(), &error));
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST_F(ArtFiles, ABrokenFileCostsOnlyItsOwnSprites) {
    write("good.art", "palette\nx #ffffff\nsprite kept 1x1\nx\n");
    write("worse.art", "palette\nx #ffffff\nsprite lost 1x1\nxx\n");
    std::string error;
    // False here does not mean that nothing was loaded: the sprites of the good file are in the
    // set all the same.
    EXPECT_FALSE(Art::load(folder(), &error));
    EXPECT_NE(error.find("worse.art:4"), std::string::npos) << error;
    EXPECT_NE(Art::find("kept"), nullptr);
    EXPECT_EQ(Art::find("lost"), nullptr);
}

TEST_F(ArtFiles, FoldersWithoutArtAreNamed) {
    std::string error;
    // SetUp has just created this folder, so it exists but is empty; the second call asks for one
    // that does not exist.
    EXPECT_FALSE(Art::load(folder(), &error));
    EXPECT_NE(error.find("has no .art files"), std::string::npos) << error;
    EXPECT_FALSE(Art::load(folder() + "/missing", &error));
    EXPECT_NE(error.find("missing' is not a folder"), std::string::npos) << error;
}

// ---------------------------------------------------------------- the game's art

class GameArt : public ::testing::Test {
protected:
    // Loads the art once and keeps the outcome instead of asserting here; each test then starts
    // with its own assertion on it and shows the stored message.
    static void SetUpTestSuite() {
        std::string error;
        loaded = Art::load(kArtDir, &error);
        loadError = error;
    }
    static bool loaded;
    static std::string loadError;
};
bool GameArt::loaded = false;
std::string GameArt::loadError;

TEST_F(GameArt, EveryPictureTheGameAsksForIsThereAtItsSize) {
    ASSERT_TRUE(loaded) << loadError;
    // Collects every name with its width and height first, so one loop can apply the same checks
    // to all of them.
    std::map<std::string, std::pair<int, int>> wanted;
    auto want = [&](const std::string& name, int w, int h) { wanted[name] = {w, h}; };
    for (int level = 1; level <= 5; ++level)
        for (const char* frame : {"_a", "_b"}) want("player_l" + std::to_string(level) + frame, 16, 16);
    // Each of the four types needs two frames for three levels and for the red look: 4 * (3 * 2 +
    // 2) = 32 pictures.
    for (int type = 1; type <= 4; ++type)
        for (const char* frame : {"_a", "_b"}) {
            for (int level = 1; level <= 3; ++level) want("enemy" + std::to_string(type) + "_l" + std::to_string(level) + frame, 16, 16);
            want("enemy" + std::to_string(type) + "_red" + frame, 16, 16);
        }
    want("shell_player", 4, 4);
    want("shell_enemy", 4, 4);
    for (int i = 1; i <= 3; ++i) want("explode_small_" + std::to_string(i), 16, 16);
    for (int i = 1; i <= 5; ++i) want("explode_big_" + std::to_string(i), 32, 32);
    for (int i = 1; i <= 4; ++i) want("spawn_" + std::to_string(i), 16, 16);
    want("shield_1", 16, 16);
    want("shield_2", 16, 16);
    for (const char* tile : {"brick", "rock", "forest", "water_1", "water_2", "ground"}) want(tile, 8, 8);
    want("base", 20, 16);
    want("base_destroyed", 20, 16);
    for (int i = 1; i <= 6; ++i) want("item_" + std::to_string(i), 16, 16);
    want("panel", 9, 9);
    for (const char* icon : {"icon_enemy", "icon_life", "icon_flag"}) want(icon, 8, 8);
    for (const auto& [name, size] : wanted) {
        const SpriteImage* s = Art::find(name);
        // Stops the test at the first missing picture, because the checks below read through the
        // pointer; a wrong size only adds a failure and the loop goes on.
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->width, size.first) << name;
        EXPECT_EQ(s->height, size.second) << name;
        // In a 16x16 picture 2% is 5.12 pixels, so at least six must be drawn; in a 4x4 shell a
        // single one is enough.
        EXPECT_GT(opaqueShare(*s), 0.02) << name << " is blank";
    }
    // Controls are drawn large for a phone screen; the logo is a wide banner.
    for (const char* control : {"joy_bg", "joy_arrow", "btn_fire", "btn_fire_pressed", "btn_pause", "btn_pause_on", "btn_home", "btn_play",
                                "btn_retry", "btn_next", "btn_prev", "btn_level", "btn_level_locked", "btn_close"}) {
        const SpriteImage* s = Art::find(control);
        ASSERT_NE(s, nullptr) << control;
        // The shorter side counts, so a wide but flat control would fail.
        EXPECT_GE(std::min(s->width, s->height), 32) << control;
        // At the smallest size, 32x32, this asks for at least 205 drawn pixels of 1024.
        EXPECT_GT(opaqueShare(*s), 0.2) << control;
    }
    const SpriteImage* title = Art::find("title");
    ASSERT_NE(title, nullptr);
    // At the minimum width of 128 the title may be at most 42 pixels high.
    EXPECT_GE(title->width, 3 * title->height);
    EXPECT_GE(title->width, 128);
}

TEST_F(GameArt, FramesAndLooksDifferWhereTheyMust) {
    ASSERT_TRUE(loaded) << loadError;
    // Pairs that the player must be able to tell apart; the loops below add the numbered ones.
    std::vector<std::pair<std::string, std::string>> differ = {
        {"water_1", "water_2"}, {"shield_1", "shield_2"}, {"base", "base_destroyed"},
        {"btn_fire", "btn_fire_pressed"}, {"btn_pause", "btn_pause_on"}, {"btn_level", "btn_level_locked"},
        {"icon_enemy", "icon_life"}, {"btn_next", "btn_prev"},
    };
    for (int level = 1; level <= 5; ++level) {
        std::string p = "player_l" + std::to_string(level);
        differ.push_back({p + "_a", p + "_b"});
        // Each level is compared with the one before it, and level 1 has none. Levels further
        // apart are not compared.
        if (level > 1) differ.push_back({p + "_a", "player_l" + std::to_string(level - 1) + "_a"});
    }
    for (int type = 1; type <= 4; ++type) {
        std::string e = "enemy" + std::to_string(type);
        // The two frames of each look must differ, or the tank's tracks would seem to stand still
        // while it drives.
        for (const char* look : {"_l1", "_l2", "_l3", "_red"}) differ.push_back({e + look + "_a", e + look + "_b"});
        differ.push_back({e + "_l1_a", e + "_l2_a"});
        differ.push_back({e + "_l2_a", e + "_l3_a"});
        differ.push_back({e + "_l1_a", e + "_red_a"});
    }
    // Stops at 5 because each item is paired with the next one: 1 and 2 up to 5 and 6.
    for (int i = 1; i < 6; ++i) differ.push_back({"item_" + std::to_string(i), "item_" + std::to_string(i + 1)});
    // Compares the whole pixel lists, so one differing pixel is enough to pass.
    for (const auto& [a, b] : differ) EXPECT_NE(sprite(a).rgba, sprite(b).rgba) << a << " and " << b << " look the same";

    // The four enemy types differ in outline, not only in colour, so they are told apart at a glance.
    auto silhouette = [](const SpriteImage& s) {
        // Reduces a sprite to drawn or not drawn for each pixel, so two tanks that differ only in
        // colour give equal lists.
        std::vector<bool> m;
        for (std::uint32_t c : s.rgba) m.push_back(opaque(c));
        return m;
    };
    std::set<std::vector<bool>> shapes;
    // Equal outlines fall together in the set, so four entries mean that no two types share one.
    for (int type = 1; type <= 4; ++type) shapes.insert(silhouette(sprite("enemy" + std::to_string(type) + "_l1_a")));
    EXPECT_EQ(shapes.size(), 4u);
}

TEST_F(GameArt, TilesAndEffectsHaveTheirShape) {
    ASSERT_TRUE(loaded) << loadError;
    // Ground, brick, rock and water fill their square; the forest hides most of what is under it.
    for (const char* solid : {"ground", "brick", "rock", "water_1", "water_2"}) EXPECT_EQ(opaqueShare(sprite(solid)), 1.0) << solid;
    // Of the 64 pixels in an 8x8 tile, at least 55 must be drawn.
    EXPECT_GT(opaqueShare(sprite("forest")), 0.85);
    // The shield is a ring: open in the middle, closed all round.
    for (const char* shield : {"shield_1", "shield_2"}) {
        const SpriteImage& s = sprite(shield);
        // Checks the centre and a point three pixels to its left; the four points that must be
        // drawn lie one pixel in from each edge of the 16x16 picture.
        EXPECT_FALSE(opaque(pixel(s, 8, 8))) << shield;
        EXPECT_FALSE(opaque(pixel(s, 5, 8))) << shield;
        EXPECT_TRUE(opaque(pixel(s, 1, 8)) && opaque(pixel(s, 14, 8)) && opaque(pixel(s, 8, 1)) && opaque(pixel(s, 8, 14))) << shield;
    }
    // Tanks and shells point up: the barrel or tip is at the top, centred.
    for (const char* up : {"player_l1_a", "player_l5_a", "enemy1_l1_a", "enemy4_l1_a", "shell_player", "shell_enemy"}) {
        const SpriteImage& s = sprite(up);
        // The height stands for "not found yet", and the outer loop ends as soon as `top` changes.
        // The inner break leaves only the row, which is enough since the first drawn pixel settles
        // it.
        int top = s.height;
        for (int y = 0; y < s.height && top == s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (opaque(pixel(s, x, y))) { top = y; break; }
        std::vector<int> xs;
        for (int x = 0; x < s.width; ++x)
            if (opaque(pixel(s, x, top))) xs.push_back(x);
        ASSERT_FALSE(xs.empty()) << up;
        // Integer division sets the limit by size: a 16-pixel tank may start as low as row 2, but
        // a 4-pixel shell has to start at row 0.
        EXPECT_LE(top, s.height / 8) << up;
        // For a centred tip the first and last columns mirror each other: at width 16, columns 7
        // and 8 give 7 + 8 + 1 = 16, while a single pixel in column 7 gives 15 and fails.
        EXPECT_EQ(xs.front() + xs.back() + 1, s.width) << up << " is not centred at its top";
    }
    // A big explosion swells and then thins out into smoke.
    EXPECT_LT(opaqueShare(sprite("explode_big_1")), opaqueShare(sprite("explode_big_3")));
    // The second frame must cover more of its square than the first, so the small explosion
    // visibly grows.
    EXPECT_LT(opaqueShare(sprite("explode_small_1")), opaqueShare(sprite("explode_small_2")));
}

TEST_F(GameArt, ContactSheetOfEverySprite) {
    ASSERT_TRUE(loaded) << loadError;
    const std::string path = "art_sheet.png";  // in the build folder, where the tests run
    std::string error;
    ASSERT_TRUE(writeArtSheet(path, &error)) << error;
    std::ifstream f(path, std::ios::binary);
    // Zeroed first, so a file too short to fill it fails the comparison instead of leaving stray
    // bytes to be read.
    char sig[8] = {};
    f.read(sig, 8);
    // A PNG file begins with one non-text byte followed by these three letters, hence the step
    // past the first.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    EXPECT_GT(fs::file_size(path), 10000u);
    // Prints the full path so that a person can open the sheet and look the sprites over.
    std::printf("contact sheet of %zu sprites: %s\n", Art::names().size(), fs::absolute(path).string().c_str());
}
