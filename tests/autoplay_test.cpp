// The autoplay player, the measuring stick of the difficulty table: it wins an easy stage through
// the controls a person uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/progress_keys.h"
#include "platform/physics.h"
#include "platform/store.h"
#include "platform/time.h"
#include "autoplay/autoplay.h"
#include "autoplay/autoplay_danger.h"
#include "autoplay/autoplay_planner.h"
#include "autoplay/autoplay_shell_table.h"
#include "autoplay/autoplay_sight.h"
#include "autoplay/autoplay_view.h"
#include "scenes/game_config.h"
#include "stage/game_manager.h"
#include "terrain/terrain_templates.h"
#include "test_support.h"

class AutoplayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        gameConfig().autoplay = true;
    }
    void TearDown() override {
        gameConfig().autoplay = false;
        EngineTest::TearDown();
    }
};

// An open field with a few bricks, three plain tanks: the autoplay player finds them, lines up,
// shoots them and wins, through the joystick and the fire button alone.
TEST_F(AutoplayTest, WinsAnEasyStageThroughTheControls) {
    std::vector<std::string> rows = openField(26, 26);
    for (int c : {4, 5, 20, 21})
        for (int r = 8; r <= 11; ++r) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = 'B';
    StageData stage = makeTestStage(rows, {9, 25}, {13, 24}, {{{1, 1}, {13, 1}, {25, 1}, {1, 11}, {25, 11}}});
    stage.numOfBot = {3, 0, 0, 0};
    stage.randomBot = {1};
    stage.maximumOfBotInMap = 1;
    stage.playerLive = 3;
    PlayerPrefs::SetInt(Keys::LevelPicked, 1);
    loadBattle(stage);
    auto* gm = FindObjectOfType<GameManager>();
    auto* bot = FindObjectOfType<Autoplay>();
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(bot, nullptr);
    bool steered = false, fired = false;
    for (int f = 0; f < 30 * 150 && !gm->isGameOver; ++f) {
        frames(1);
        steered = steered || !bot->steering().empty();
        fired = fired || bot->firing();
    }
    EXPECT_TRUE(steered);
    EXPECT_TRUE(fired);
    ASSERT_TRUE(gm->isGameOver);
    EXPECT_EQ(PlayerPrefs::GetString(Keys::IsGameSuccess), "TRUE");
    EXPECT_NE(takeLog().find("Autoplay result: stage=1 won=1"), std::string::npos);
}

// The autoplay player's eyes see the map as it stands: each kind of tile where the stage put it,
// the base's ring, and a brick gone once it is shot away.
TEST_F(AutoplayTest, SeesTheTilesWhereTheyStandAndABrickGone) {
    std::vector<std::string> rows = openField(26, 26);
    const char kinds[] = {'B', 'R', 'W', 'F'};
    for (int i = 0; i < 4; ++i) rows[8][static_cast<std::size_t>(4 + 2 * i)] = kinds[i];
    StageData stage = makeTestStage(rows, {9, 25}, {13, 24}, {{{1, 1}, {13, 1}, {25, 1}, {1, 11}, {25, 11}}});
    loadBattle(stage);
    frames(2);
    autoplay::Sight sight;
    sight.begin(26, 26, StageData::kTileSize, FindByName("Tiles"));
    const autoplay::View& v = sight.look();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v.cell(4 + 2 * i, 8), kinds[i]) << kinds[i];
    EXPECT_EQ(v.cell(5, 8), '.');
    EXPECT_EQ(v.cell(13, 24), 'X') << "the base";
    EXPECT_EQ(v.cell(10, 22), 'X') << "its wall";
    GameObject* brick = nullptr;
    for (Transform* t : FindByName("Tiles")->transform().children())
        if (t->gameObject()->tag == "Brick") brick = t->gameObject();
    ASSERT_NE(brick, nullptr);
    Destroy(brick);
    frames(1);
    EXPECT_EQ(sight.look().cell(4, 8), '.');
    EXPECT_EQ(sight.look().cell(6, 8), 'R');
}

// Two views of the same moment, field by field.
static void expectSameView(const autoplay::View& got, const autoplay::View& want) {
    ASSERT_EQ(std::string(got.cells.begin(), got.cells.end()), std::string(want.cells.begin(), want.cells.end()));
    ASSERT_EQ(got.stand, want.stand);
    ASSERT_EQ(got.alive, want.alive);
    ASSERT_EQ(got.me, want.me);
    ASSERT_EQ(got.front, want.front);
    ASSERT_EQ(got.level, want.level);
    ASSERT_EQ(got.enemies.size(), want.enemies.size());
    for (std::size_t i = 0; i < got.enemies.size(); ++i) {
        ASSERT_EQ(got.enemies[i].at, want.enemies[i].at);
        ASSERT_EQ(got.enemies[i].front, want.enemies[i].front);
        ASSERT_EQ(got.enemies[i].type, want.enemies[i].type);
    }
    ASSERT_EQ(got.shells.size(), want.shells.size());
    for (std::size_t i = 0; i < got.shells.size(); ++i) {
        ASSERT_EQ(got.shells[i].at, want.shells[i].at);
        ASSERT_EQ(got.shells[i].dir, want.shells[i].dir);
    }
    ASSERT_EQ(got.haveBase, want.haveBase);
    ASSERT_EQ(got.base, want.base);
    ASSERT_EQ(got.haveItem, want.haveItem);
    ASSERT_EQ(got.item, want.item);
    ASSERT_EQ(got.shielded, want.shielded);
    ASSERT_EQ(got.spawning, want.spawning);
    ASSERT_EQ(got.myShells, want.myShells);
}

// The eyes that keep what stood still and read the grid only after a change see, frame after
// frame, what eyes that work everything out afresh see: on random maps with the autoplay player
// fighting, frames of every length (some too short for a physics step), pauses, and walls (tiles
// and pieces of the base's wall) that vanish, switch off and on, move and appear between frames.
TEST_F(AutoplayTest, TheKeptViewIsTheViewWorkedOutAfresh) {
    unsigned seed = 5;
    auto next = [&](unsigned n) { return seed = seed * 1103515245u + 12345u, (seed >> 16) % n; };
    const float lengths[] = {1.0f / 30, 1.0f / 30, 1.0f / 40, 1.0f / 100, 1.0f / 144, 1.0f / 400, 0.05f};
    for (int battle = 0; battle < 6; ++battle) {
        SCOPED_TRACE("battle " + std::to_string(battle));
        std::vector<std::string> rows = openField(26, 26);
        const char kinds[] = {'B', 'B', 'B', 'R', 'W', 'F'};
        for (int r = 2; r < 21; ++r)
            for (int c = 0; c < 26; ++c)
                if (next(4) == 0) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = kinds[next(6)];
        StageData stage = makeTestStage(rows, {9, 25}, {13, 24}, {{{1, 1}, {13, 1}, {25, 1}, {1, 11}, {25, 11}}});
        stage.numOfBot = {2, 2, 1, 1};
        stage.randomBot = {1, 2, 3, 4};
        stage.maximumOfBotInMap = 4;
        stage.playerLive = 9;
        Random::seed(static_cast<unsigned>(battle + 1));
        loadBattle(stage);
        frames(1);
        GameObject* tiles = FindByName("Tiles");
        ASSERT_NE(tiles, nullptr);
        autoplay::Sight kept, fresh;
        fresh.keep = false;
        kept.begin(26, 26, StageData::kTileSize, tiles);
        fresh.begin(26, 26, StageData::kTileSize, tiles);
        // A tile or a piece of the base's wall.
        auto wall = [&]() -> GameObject* {
            std::vector<GameObject*> walls;
            Engine::get().forEachObject([&](GameObject* o) {
                if (o->tag == "Brick" || o->tag == "Rock") walls.push_back(o);
            });
            return walls.empty() ? nullptr : walls[next(static_cast<unsigned>(walls.size()))];
        };
        for (int f = 0; f < 400; ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            if (f % 50 == 40) Time::setTimeScale(0);
            if (f % 50 == 44) Time::setTimeScale(1);
            GameObject* w = next(3) == 0 ? wall() : nullptr;
            if (w) switch (next(5)) {
                    case 0: Destroy(w); break;
                    case 1: w->SetActive(!w->activeSelf()); break;
                    case 2: {
                        auto* box = w->GetComponent<BoxCollider2D>();
                        box->SetEnabled(!box->enabled());
                        break;
                    }
                    case 3: w->transform().setPosition(w->transform().position() + Vec3{StageData::kTileSize, 0, 0}); break;
                    default: {
                        float x = (static_cast<float>(next(26)) + 0.5f - 13) * StageData::kTileSize;
                        float y = (13 - static_cast<float>(next(21)) - 0.5f) * StageData::kTileSize;
                        Instantiate(tileTemplate(next(2) ? 'B' : 'R'), {x, y, 0}, next(2) ? tiles : nullptr);
                    }
                }
            Engine::get().Frame(lengths[next(7)]);
            const autoplay::View& want = fresh.look();
            expectSameView(kept.look(), want);
            if (HasFatalFailure()) return;
        }
    }
}

// Where the autoplay player's shell stops along a lane of tiles, in one walk: where the first
// brick (or harder) takes it, and where it stops flying on through the bricks it breaks.
TEST(AutoplayLines, AShellStopsAtTheFirstBrickAndThroughBricksAtWhatIsLeft) {
    struct Case {
        const char* lane;
        int level;
        float fromCol, dirX;
        float clear;
        char clearStop;
        float through;
        char throughStop;
        int bricks;
    };
    const Case cases[] = {
        {"....B.....", 1, 1, 1, 3, 'B', 9, 'E', 1},
        {"....B.....", 1, 9, -1, 4, 'B', 9, 'E', 1},   // leftwards, from the far side
        {"..B.X.....", 1, 1, 1, 1, 'B', 3, 'X', 1},    // a shot through the brick would hit the base
        {"..BBBBB...", 1, 1, 1, 1, 'B', 4, 'B', 4},    // deeper than three bricks: stops there
        {"..R.......", 1, 1, 1, 1, 'R', 1, 'R', 0},    // rock stops a low-level shell outright
        {"..R.......", 4, 1, 1, 1, 'B', 9, 'E', 1},    // and breaks like brick from level 4
        {"..........", 1, 1, 1, 9, 'E', 9, 'E', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lane) + " level " + std::to_string(c.level) + " from " + std::to_string(c.fromCol));
        autoplay::View v;
        v.width = 10;
        v.height = 4;
        v.level = c.level;
        v.cells.assign(40, '.');
        for (int row : {1, 2})
            for (int col = 0; col < 10; ++col) v.cells[static_cast<std::size_t>(row * 10 + col)] = c.lane[col];
        autoplay::ShellPath p = autoplay::shellPath(v, {c.fromCol, 2}, {c.dirX, 0});
        EXPECT_FLOAT_EQ(p.clear, c.clear);
        EXPECT_EQ(p.clearStop, c.clearStop);
        EXPECT_FLOAT_EQ(p.through, c.through);
        EXPECT_EQ(p.throughStop, c.throughStop);
        EXPECT_EQ(p.bricks, c.bricks);
        EXPECT_EQ(p.safe(), c.throughStop != 'X');
        EXPECT_FLOAT_EQ(autoplay::shellStop(v, {c.fromCol, 2}, {c.dirX, 0}), c.clear);
    }
}

// Walking back along a line gives, at every corner, what one walk from that corner gives: on
// random maps of every tile kind, both levels, all four ways.
TEST(AutoplayLines, ALineWalkedBackMatchesAWalkFromEachCorner) {
    const char kinds[] = {'.', '.', '.', 'B', 'B', 'R', 'W', 'F', 'X'};
    unsigned seed = 7;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) % 9; };
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int map = 0; map < 20; ++map) {
        autoplay::View v;
        v.width = 18;
        v.height = 14;
        v.level = map % 2 ? 4 : 1;
        v.cells.resize(static_cast<std::size_t>(v.width * v.height));
        for (char& k : v.cells) k = kinds[next()];
        for (int col = 0; col <= v.width; ++col)
            for (int row = 0; row <= v.height; ++row)
                for (auto& d : dirs) {
                    Vec2 dir{static_cast<float>(d[0]), static_cast<float>(d[1])};
                    Vec2 from{static_cast<float>(col), static_cast<float>(row)};
                    autoplay::ShellLine line(v, from, dir);
                    for (int back = 0; back < 8; ++back) {
                        if (back > 0) line.stepBack(), from = from - dir;
                        autoplay::ShellPath want = autoplay::shellPath(v, from, dir), got = line.path();
                        SCOPED_TRACE("map " + std::to_string(map) + " from " + std::to_string(from.x) + "," +
                                     std::to_string(from.y) + " way " + std::to_string(d[0]) + "," + std::to_string(d[1]));
                        ASSERT_EQ(got.clear, want.clear);
                        ASSERT_EQ(got.clearStop, want.clearStop);
                        ASSERT_EQ(got.through, want.through);
                        ASSERT_EQ(got.throughStop, want.throughStop);
                        ASSERT_EQ(got.bricks, want.bricks);
                    }
                }
    }
}

// The planner's table of shell paths gives at every corner what one walk from it gives, on random
// maps of every tile kind, both levels, all four ways; a tile changed, or the level, is seen at
// once though the table is asked again for the same rows and columns.
TEST(AutoplayLines, TheTableOfShellPathsMatchesAWalkFromEachCornerAfterEveryChange) {
    const char kinds[] = {'.', '.', '.', 'B', 'B', 'R', 'W', 'F', 'X'};
    unsigned seed = 5;
    auto next = [&](unsigned n) { return seed = seed * 1103515245u + 12345u, (seed >> 16) % n; };
    const Vec2 ways[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    autoplay::ShellTable table;
    autoplay::View v;
    v.width = 18;
    v.height = 14;
    v.cells.resize(static_cast<std::size_t>(v.width * v.height));
    for (char& k : v.cells) k = kinds[next(9)];
    for (int change = 0; change < 30; ++change) {
        if (change % 5 == 4) v.level = v.level < 4 ? 4 : 1;
        else v.cells[next(static_cast<unsigned>(v.cells.size()))] = kinds[next(9)];
        table.use(v);
        for (int col = 0; col <= v.width; ++col)
            for (int row = 0; row <= v.height; ++row)
                for (Vec2 dir : ways) {
                    Vec2 from{static_cast<float>(col), static_cast<float>(row)};
                    autoplay::ShellPath want = autoplay::shellPath(v, from, dir), got = table.path(col, row, dir);
                    SCOPED_TRACE("change " + std::to_string(change) + " from " + std::to_string(col) + "," + std::to_string(row) +
                                 " way " + std::to_string(dir.x) + "," + std::to_string(dir.y));
                    ASSERT_EQ(got.clear, want.clear);
                    ASSERT_EQ(got.clearStop, want.clearStop);
                    ASSERT_EQ(got.through, want.through);
                    ASSERT_EQ(got.throughStop, want.throughStop);
                    ASSERT_EQ(got.bricks, want.bricks);
                }
    }
}

// A random battle as the sight would see it: tiles of every kind (on an open field, one in
// `open` is anything but ground, where many ways cost the same), standing places worked out from
// them, the tank, enemy tanks and shells, the base, now and then the item and the shield.
static autoplay::View randomBattle(unsigned& seed, unsigned open) {
    auto next = [&](unsigned n) { return seed = seed * 1103515245u + 12345u, (seed >> 16) % n; };
    const char kinds[] = {'B', 'B', 'R', 'W', 'F', '.', '.', '.', '.', '.'};
    const Vec2 ways[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    autoplay::View v;
    v.width = 26;
    v.height = 26;
    v.cells.resize(26 * 26);
    for (char& k : v.cells) k = next(open) ? '.' : kinds[next(10)];
    v.level = next(3) ? 1 : 4;
    v.haveBase = next(5) != 0;
    v.base = {13, 25};
    if (v.haveBase)
        for (int row = 23; row <= 26; ++row)
            for (int col = 10; col <= 15; ++col)
                if (row < 26) v.cells[static_cast<std::size_t>(row * 26 + col)] = 'X';
    v.stand.assign(27 * 27, -1);
    for (int r = 1; r < 26; ++r)
        for (int c = 1; c < 26; ++c) {
            int bricks = 0;
            bool ok = true;
            for (int t : {(r - 1) * 26 + c - 1, (r - 1) * 26 + c, r * 26 + c - 1, r * 26 + c}) {
                char k = v.cells[static_cast<std::size_t>(t)];
                if (k == 'W' || k == 'X' || (k == 'R' && v.level < 4)) ok = false;
                else if (k == 'B' || k == 'R') ++bricks;
            }
            if (ok) v.stand[static_cast<std::size_t>(r * 27 + c)] = static_cast<signed char>(bricks);
        }
    v.alive = true;
    v.me = {static_cast<float>(1 + next(25)), static_cast<float>(1 + next(25))};
    v.front = ways[next(4)];
    for (unsigned i = next(7); i > 0; --i)
        v.enemies.push_back({{static_cast<float>(next(27)), static_cast<float>(next(27))}, ways[next(4)], static_cast<int>(1 + next(4))});
    for (unsigned i = next(3); i > 0; --i) v.shells.push_back({{static_cast<float>(next(27)), static_cast<float>(next(27))}, ways[next(4)]});
    for (unsigned i = next(2); i > 0; --i) v.spawning.push_back({static_cast<float>(next(27)), 1});
    v.haveItem = next(4) == 0;
    v.item = {static_cast<float>(next(27)), static_cast<float>(next(27))};
    v.shielded = next(6) == 0;
    return v;
}

// The danger map that keeps the warmth of the places entered at marks what one worked out afresh
// marks, to the last bit, while new places are seen and the map changes size.
TEST(AutoplayDanger, TheMapKeptFromPlanToPlanMarksWhatOneWorkedOutAfreshMarks) {
    unsigned seed = 3;
    auto next = [&](unsigned n) { return seed = seed * 1103515245u + 12345u, (seed >> 16) % n; };
    autoplay::DangerMap kept, afresh;
    afresh.keep = false;
    std::vector<Vec2> spawnsSeen;
    std::vector<float> want, got;
    for (int battle = 0; battle < 300; ++battle) {
        autoplay::View v = randomBattle(seed, 3);
        if (battle % 50 == 25) {  // a smaller map, where some patches fall off its edge
            v.width = 13;
            v.height = 13;
        }
        if (next(4) == 0) spawnsSeen.push_back({static_cast<float>(next(27)), static_cast<float>(next(27))});
        if (battle % 100 == 99) spawnsSeen.clear();  // the next battle
        afresh.mark(v, spawnsSeen, want);
        kept.mark(v, spawnsSeen, got);
        SCOPED_TRACE("battle " + std::to_string(battle) + ", " + std::to_string(spawnsSeen.size()) + " places entered at");
        ASSERT_EQ(got, want);
    }
}

// The way search that ends once no goal left can be the best plans what a search of every
// corner plans, from the same planners reused battle after battle: on random battles, crowded
// and open, with and without a side given up.
TEST(AutoplayPlanner, TheSearchThatStopsEarlyPlansWhatASearchOfEveryCornerPlans) {
    unsigned seed = 11;
    autoplay::Planner early, full;
    full.stopEarly = false;
    const char* blocked[] = {"", "UP", "LEFT", "DOWN", "RIGHT"};
    std::vector<Vec2> spawnsSeen = {{1, 1}, {13, 1}, {25, 1}};
    int moved = 0;
    const unsigned open[] = {1, 3, 20, 1000};
    for (int battle = 0; battle < 4000; ++battle) {
        autoplay::View v = randomBattle(seed, open[battle % 4]);
        std::string side = blocked[battle % 5];
        autoplay::Plan want = full.plan(v, spawnsSeen, side, battle), got = early.plan(v, spawnsSeen, side, battle);
        SCOPED_TRACE("battle " + std::to_string(battle));
        ASSERT_EQ(got.side, want.side);
        ASSERT_EQ(got.fire, want.fire);
        ASSERT_STREQ(got.why, want.why);
        ASSERT_EQ(got.goal, want.goal);
        if (!want.side.empty()) ++moved;
    }
    EXPECT_GT(moved, 2000);  // the battles are ones where the tank has somewhere to go
}
