/*
 * Examines a stage's data and describes in words each fault it finds, with the tiles concerned
 * where there are some to point at. findStageProblems runs a Checker, whose first two tests end
 * the run when they fail, because the later ones index the layout and cast corners to int. The
 * later checks add to one shared list, and the spawn check must come before the path check, which
 * reads its results. checkStage turns the list into prefixed lines, and checkStageFile loads the
 * stage first. The tile box helpers at the end define the areas that tanks, base and wall cover.
 */
#include "stage/stage_checker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>

#include "stage/enemy_types.h"
#include "stage/stage_text.h"

namespace {

using StageText::formatNumber;

std::string cornerText(Vec2 c) { return "(" + formatNumber(c.x) + "," + formatNumber(c.y) + ")"; }

// A character without a tile kind is worded as off the map, so the result can go into a message
// without a null test.
std::string tileName(char t) {
    const TileKind* kind = tileKind(t);
    return kind ? kind->name : "off the map";
}

// Rejects NaN, infinities and fractions such as 4.5. The limit of a million keeps the later casts
// to int and the tile arithmetic on them well within range.
bool isWhole(float v) { return std::isfinite(v) && std::floor(v) == v && std::fabs(v) <= 1e6f; }

// Tanks drive over open ground and forest; brick stands in the way only until shells break it.
bool tankCanPass(char t) { return t == '.' || t == 'F' || t == 'B'; }

// Meant for one run per object: problems_ is never cleared, so a second run would list its faults
// again. It keeps only a reference, so the stage must outlive it.
class Checker {
public:
    explicit Checker(const StageData& s) : s_(s) {}

    std::vector<StageProblem> run() {
        if (!shapeIsSound()) return problems_;
        if (!cornersAreWhole()) return problems_;
        checkCounts();
        checkBaseWall();
        checkPlayerNearBase();
        checkSpawnAreas();
        checkPaths();
        checkItemArea();
        checkCamera();
        return problems_;
    }

private:
    using Tiles = std::vector<StageProblem::Tile>;
    void report(std::string what, Tiles tiles = {}) { problems_.push_back({std::move(what), std::move(tiles)}); }
    // Both ends of a TileBox are inclusive, so a tank's box from (3,2) to (4,3) gives four tiles.
    static Tiles boxTiles(const TileBox& b) {
        Tiles out;
        for (int r = b.row0; r <= b.row1; ++r)
            for (int c = b.col0; c <= b.col1; ++c) out.push_back({c, r});
        return out;
    }

    std::string tileText(int c, int r) const {
        std::string t = "tile (" + std::to_string(c) + "," + std::to_string(r) + ")";
        // The place in the file is added only when rowLine has one entry for each row, which a
        // stage built in code may lack. Tiles count from 0 but text columns from 1, hence c + 1.
        if (s_.rowLine.size() == static_cast<std::size_t>(s_.height) && r >= 0 && r < s_.height)
            t += " at line " + std::to_string(s_.rowLine[r]) + ", column " + std::to_string(c + 1);
        return t;
    }

    static std::string spawnName(int i) {
        return i == 0 ? std::string("the player's spawn") : "enemy spawn " + std::to_string(i);
    }
    // Index 0 is the player and 1 to 5 are the enemy spawns, stored from 0 in botSpawns. spawnName
    // and spawnBlocked_ use the same numbering.
    Vec2 spawn(int i) const { return i == 0 ? s_.playerSpawn : s_.botSpawns[i - 1]; }

    // The rest of the checks index the layout; a StageData built in code may not match its size.
    bool shapeIsSound() {
        // A side under 2 tiles has no inner corner where a 2x2 tank could stand.
        if (s_.width < 2 || s_.height < 2 || s_.width > StageData::kMaxSide || s_.height > StageData::kMaxSide) {
            report("the map is " + std::to_string(s_.width) + "x" + std::to_string(s_.height) + " tiles; it must be 2 to " +
                   std::to_string(StageData::kMaxSide) + " tiles each way");
            return false;
        }
        if (s_.tiles.size() != static_cast<std::size_t>(s_.height)) {
            report("the layout has " + std::to_string(s_.tiles.size()) + " rows but the map is " + std::to_string(s_.height) + " high");
            return false;
        }
        for (int r = 0; r < s_.height; ++r) {
            // Each row's length is confirmed before its tiles are read, so the inner loop cannot
            // run past a short row.
            if (s_.tiles[r].size() != static_cast<std::size_t>(s_.width)) {
                report("row " + std::to_string(r) + " has " + std::to_string(s_.tiles[r].size()) + " tiles but the map is " +
                       std::to_string(s_.width) + " wide");
                return false;
            }
            for (int c = 0; c < s_.width; ++c) {
                char t = s_.tiles[r][c];
                if (!tileKind(t)) {
                    report(tileText(c, r) + " holds an unknown tile");
                    return false;
                }
            }
        }
        return true;
    }

    bool cornersAreWhole() {
        bool ok = true;
        // Records a failure without stopping, so one run names each bad corner among the six
        // spawns and the base. Whole numbers matter because checkPaths casts spawns to int, which
        // would quietly turn 4.5 into 4.
        auto test = [&](Vec2 c, const std::string& name) {
            if (isWhole(c.x) && isWhole(c.y)) return;
            report(name + " " + cornerText(c) + " is not on a tile corner");
            ok = false;
        };
        for (int i = 0; i < 6; ++i) test(spawn(i), spawnName(i));
        test(s_.base, "the base");
        return ok;
    }

    void checkCounts() {
        int total = 0;
        for (int t = 1; t <= 4; ++t) {
            int n = s_.numOfBot[t - 1];
            if (n < 0) report("numOfBot_" + std::to_string(t) + " is " + std::to_string(n) + "; a count cannot be negative");
            // A negative count adds nothing rather than cancelling another type: 3 and -3 total 3,
            // so only the negative count is reported, not an empty stage.
            total += std::max(n, 0);
        }
        if (total == 0) report("the stage has no enemy tanks (numOfBot_1 ... numOfBot_4 are all 0), so it could never be won");

        const auto& rb = s_.randomBot;
        if (!EnemyTypes::isRandomBotList(rb)) {
            std::string list;
            for (int t : rb) list += (list.empty() ? "" : ", ") + std::to_string(t);
            report("randomBot " + list + " must hold distinct types 1 to 4 in ascending order; the wave routine relies on it");
        }
        for (int t = EnemyTypes::kFirst; t <= EnemyTypes::kLast; ++t) {
            int n = s_.numOfBot[t - 1];
            // A type with no tanks may be missing from the list; only tanks that exist but would
            // never be picked are a fault.
            if (n <= 0 || EnemyTypes::isPicked(rb, s_.randType, t)) continue;
            report("type " + std::to_string(t) + " has " + std::to_string(n) + " tanks but is not in randomBot" +
                   (rb.empty() ? " (nor rand_type)" : "") + ", so they never enter and the stage cannot be won");
        }
        if (s_.maximumOfBotInMap < 1)
            report("maximumOfBotInMap is " + std::to_string(s_.maximumOfBotInMap) + "; below 1 no enemy tank ever enters");
        if (s_.playerLive < 1) report("playerLive is " + std::to_string(s_.playerLive) + "; the player needs at least 1 life");
    }

    void checkBaseWall() {
        TileBox w = baseWallTiles(s_);
        // An area that leaves the map ends this check here, so the loop below reads only tiles
        // inside the layout.
        if (w.col0 < 0 || w.row0 < 0 || w.col1 >= s_.width || w.row1 >= s_.height) {
            report("the base " + cornerText(s_.base) + " puts its wall (columns " + std::to_string(w.col0) + " to " +
                   std::to_string(w.col1) + ", rows " + std::to_string(w.row0) + " to " + std::to_string(w.row1) +
                   ") outside the " + std::to_string(s_.width) + "x" + std::to_string(s_.height) + " map");
            return;
        }
        int bad = 0, firstC = 0, firstR = 0;
        Tiles closed;
        for (int r = w.row0; r <= w.row1; ++r)
            for (int c = w.col0; c <= w.col1; ++c)
                if (s_.tileAt(c, r) != '.') {
                    closed.push_back({c, r});
                    // The old value of bad is tested, so only the first closed tile in row order
                    // is kept for the message; the problem's tile list holds them all.
                    if (bad++ == 0) firstC = c, firstR = r;
                }
        if (bad == 0) return;
        std::string what = "the base's wall area (columns " + std::to_string(w.col0) + " to " + std::to_string(w.col1) + ", rows " +
                           std::to_string(w.row0) + " to " + std::to_string(w.row1) + ") must be open ground, but " +
                           tileText(firstC, firstR) + " is " + tileName(s_.tileAt(firstC, firstR));
        // With three closed tiles the text names the first and adds "(and 2 more)".
        if (bad > 1) what += " (and " + std::to_string(bad - 1) + " more)";
        report(what, std::move(closed));
    }

    void checkPlayerNearBase() {
        float d = (s_.playerSpawn - s_.base).length();
        // The small allowance keeps a spawn exactly at the limit from failing through rounding in
        // the square root.
        if (d <= kPlayerSpawnMaxTilesFromBase + 1e-4f) return;
        char buf[16];
        // Corners are within a million each way by now, so the longest distance, about 2828427.1,
        // fits the 16 characters.
        std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(d));
        report("the player's spawn " + cornerText(s_.playerSpawn) + " is " + buf + " tiles from the base " + cornerText(s_.base) +
               "; keep it within " + formatNumber(kPlayerSpawnMaxTilesFromBase) + " tiles",
               boxTiles(tankTiles(s_.playerSpawn)));
    }

    void checkSpawnAreas() {
        // Stored inverted: true means the spawn failed. checkPaths skips such spawns, which also
        // spares the stage a second message for the same cause.
        for (int i = 0; i < 6; ++i) spawnBlocked_[i] = !areaIsFree(spawn(i), spawnName(i));
        // The second player's spawn of a battle for two, where the stage names one.
        if (s_.hasSecondSpawn) areaIsFree(s_.secondSpawn, "the second player's spawn");
    }

    // A spawn point's tank area lies on the map, on open ground or forest, clear of the base's
    // wall; each fault is reported.
    bool areaIsFree(Vec2 corner, const std::string& spawnWords) {
        TileBox t = tankTiles(corner);
        std::string name = spawnWords + " " + cornerText(corner);
        // The bounds come first so that the tile loop stays on the map. Each failure returns at
        // once, giving at most one report per spawn.
        if (t.col0 < 0 || t.row0 < 0 || t.col1 >= s_.width || t.row1 >= s_.height) {
            report(name + " puts its tank outside the map");
            return false;
        }
        for (int r = t.row0; r <= t.row1; ++r)
            for (int c = t.col0; c <= t.col1; ++c) {
                char k = s_.tileAt(c, r);
                // Brick counts as blocked here although tankCanPass lets tanks through it: a tank
                // may shoot its way along a path, but it must not appear inside a wall.
                if (k == 'B' || k == 'R' || k == 'W') {
                    report(name + ": its tank's area lies on " + tileName(k) + " at " + tileText(c, r), {{c, r}});
                    return false;
                }
            }
        if (t.overlaps(baseWallTiles(s_))) {
            report(name + ": its tank's area overlaps the base's wall", boxTiles(t));
            return false;
        }
        return true;
    }

    // Breadth-first search over tank positions (tile corners) from every start given; marks the
    // positions a 2x2 tank reaches moving one tile at a time.
    std::vector<char> reach(const std::vector<int>& starts) const {
        // Positions are corners, not tiles, so there is one more each way than the map has tiles.
        // An empty start list leaves every entry 0.
        std::vector<char> seen(static_cast<std::size_t>((s_.width + 1) * (s_.height + 1)), 0);
        std::deque<int> queue;
        for (int n : starts)
            if (!seen[n]) seen[n] = 1, queue.push_back(n);
        while (!queue.empty()) {
            int n = queue.front();
            queue.pop_front();
            // Undoes node(). On a map 26 wide, corner (4,3) is 3 * 27 + 4 = 85, and 85 % 27 = 4,
            // 85 / 27 = 3.
            int c = n % (s_.width + 1), r = n / (s_.width + 1);
            const int dc[] = {1, -1, 0, 0}, dr[] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                int nc = c + dc[k], nr = r + dr[k];
                // Also keeps the search on the map, so it must come before node() is used as an
                // index.
                if (!tankFits(nc, nr)) continue;
                int m = node(nc, nr);
                if (!seen[m]) seen[m] = 1, queue.push_back(m);
            }
        }
        return seen;
    }

    int node(int c, int r) const { return r * (s_.width + 1) + c; }

    bool tankFits(int c, int r) const {
        // The tank covers the tiles on both sides of the corner, so corners on the map's edge are
        // ruled out.
        if (c < 1 || r < 1 || c > s_.width - 1 || r > s_.height - 1) return false;
        TileBox base = baseTiles(s_);
        // The base's own tiles block the tank, while the ring of wall tiles around them does not.
        for (int rr = r - 1; rr <= r; ++rr)
            for (int cc = c - 1; cc <= c; ++cc)
                if (!tankCanPass(s_.tileAt(cc, rr)) || base.contains(cc, rr)) return false;
        return true;
    }

    // Searches outward from the goals instead of from each enemy spawn. Moves work equally in both
    // directions, so two searches answer for all five spawns.
    void checkPaths() {
        TileBox wall = baseWallTiles(s_);
        std::vector<int> atWall, atPlayer;
        // Reaching the base means standing where the tank's area touches the wall box, so each
        // such position is a start.
        for (int r = 1; r < s_.height; ++r)
            for (int c = 1; c < s_.width; ++c)
                if (tankFits(c, r) && tankTiles({static_cast<float>(c), static_cast<float>(r)}).overlaps(wall))
                    atWall.push_back(node(c, r));
        auto playerNode = [&]() { return node(static_cast<int>(s_.playerSpawn.x), static_cast<int>(s_.playerSpawn.y)); };
        // With a blocked player spawn this list stays empty and toPlayer marks nothing; the test
        // further down then leaves out the player message instead of blaming each enemy spawn.
        if (!spawnBlocked_[0]) atPlayer.push_back(playerNode());
        std::vector<char> toBase = reach(atWall), toPlayer = reach(atPlayer);
        for (int i = 1; i < 6; ++i) {
            // Needed for more than tidiness: a blocked spawn may lie off the map, and its node
            // would index past the end of the marks.
            if (spawnBlocked_[i]) continue;
            int n = node(static_cast<int>(spawn(i).x), static_cast<int>(spawn(i).y));
            std::string name = spawnName(i) + " " + cornerText(spawn(i));
            Tiles at = boxTiles(tankTiles(spawn(i)));
            if (!toBase[n]) report(name + " cannot reach the base: rock, water or the map's edge close every way a tank could take", at);
            if (!spawnBlocked_[0] && !toPlayer[n])
                report(name + " cannot reach the player's spawn " + cornerText(s_.playerSpawn) +
                       ": rock, water or the map's edge close every way a tank could take",
                       at);
        }
    }

    void checkItemArea() {
        Vec2 need = s_.itemRangeNeeded();
        // Absorbs rounding in decimal ranges, so a value that differs only in its last digits
        // passes.
        const float tol = 1e-3f;
        std::string area = "the item area +-" + formatNumber(s_.itemRangeX) + " x +-" + formatNumber(s_.itemRangeY);
        std::string needs = "; this map needs +-" + formatNumber(need.x) + " x +-" + formatNumber(need.y) + " (its half size less one tile)";
        // Too small on either axis wins over too large on the other, so at most one message comes
        // out.
        if (s_.itemRangeX < need.x - tol || s_.itemRangeY < need.y - tol)
            report(area + " leaves part of the map without items" + needs);
        else if (s_.itemRangeX > need.x + tol || s_.itemRangeY > need.y + tol)
            report(area + " reaches past where a tank can take the item" + needs);
    }

    void checkCamera() {
        if (!s_.followCamera) return;
        // Crossed limits end the check, since comparing them with the map's edges would say
        // nothing useful.
        if (s_.minX > s_.maxX || s_.minY > s_.maxY) {
            report("the follow camera's limits are crossed: minX " + formatNumber(s_.minX) + ", maxX " + formatNumber(s_.maxX) + ", minY " +
                   formatNumber(s_.minY) + ", maxY " + formatNumber(s_.maxY));
            return;
        }
        Vec2 half = s_.halfSize();
        const float tol = 1e-3f;
        // World coordinates have the map's centre at 0, so the edges lie at plus and minus half
        // the size.
        if (s_.minX < -half.x - tol || s_.maxX > half.x + tol || s_.minY < -half.y - tol || s_.maxY > half.y + tol)
            report("the follow camera's limits x " + formatNumber(s_.minX) + " to " + formatNumber(s_.maxX) + ", y " + formatNumber(s_.minY) + " to " +
                   formatNumber(s_.maxY) + " reach past the map's edges at +-" + formatNumber(half.x) + " x +-" + formatNumber(half.y));
    }

    const StageData& s_;
    std::vector<StageProblem> problems_;
    // Filled by checkSpawnAreas and read by checkPaths, indexed like spawn().
    bool spawnBlocked_[6] = {false, false, false, false, false, false};
};

}  // namespace

// The box includes the base itself: for a base at (13,24) it spans columns 10 to 15 and rows 22 to
// 25, one tile more on each side than baseTiles.
TileBox baseWallTiles(const StageData& stage) {
    int bx = static_cast<int>(std::floor(stage.base.x)), by = static_cast<int>(std::floor(stage.base.y));
    return {bx - 3, by - 2, bx + 2, by + 1};
}

// Four tiles wide and two high around the base corner: (13,24) gives columns 11 to 14 and rows 23
// to 24.
TileBox baseTiles(const StageData& stage) {
    int bx = static_cast<int>(std::floor(stage.base.x)), by = static_cast<int>(std::floor(stage.base.y));
    return {bx - 2, by - 1, bx + 1, by};
}

// The corner is the middle of the tank, so (4,3) covers columns 3 to 4 and rows 2 to 3. Nothing is
// clipped, and callers test the bounds themselves.
TileBox tankTiles(Vec2 corner) {
    int c = static_cast<int>(std::floor(corner.x)), r = static_cast<int>(std::floor(corner.y));
    return {c - 1, r - 1, c, r};
}

std::vector<StageProblem> findStageProblems(const StageData& stage) { return Checker(stage).run(); }

std::vector<std::string> checkStage(const StageData& stage) {
    // A stage without a file name gets the plain word "stage" in front of each message.
    std::string prefix = (stage.file.empty() ? std::string("stage") : stage.file) + ": ";
    std::vector<std::string> out;
    for (StageProblem& p : findStageProblems(stage)) out.push_back(prefix + p.what);
    return out;
}

std::vector<std::string> checkStageFile(const std::string& path) {
    std::string error;
    auto stage = loadStageFile(path, error);
    // A stage that fails to load gives one entry, the loader's own message with no prefix added
    // here. An empty result therefore means that it loaded and no check reported anything.
    if (!stage) return {error};
    return checkStage(*stage);
}
