// The physics layer's grid of cells: a walk over a block meets what stands in its cells, in the
// order of the cells, passing over the empty ones by their rows' bits, across the bits' words
// and after things came and went.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/physics_grid.h"

namespace {
using physics_grid::Block;
using physics_grid::Grid;

// What a walk over the block meets, in its order.
std::string walk(const Grid<const char>& g, const Block& k) {
    std::string seen;
    g.forEach(k, [&](const char* what) { seen += std::string(what) + " "; });
    return seen;
}

// The same, cell by cell, with no bits: the reference.
std::string walkEveryCell(const Grid<const char>& g, const Block& k) {
    std::string seen;
    for (int r = k.r0; r < k.r1; ++r)
        for (int c = k.c0; c < k.c1; ++c) g.forCell(c, r, [&](const char* what) { seen += std::string(what) + " "; });
    return seen;
}
}  // namespace

TEST(PhysicsGrid, AWalkOverABlockMeetsWhatItsCellsHoldInTheirOrder) {
    // 150 columns: three words of bits a row, the last one part used.
    Grid<const char> g;
    g.reset({0, 0}, 1, 150, 4);
    const char* a = "a";
    const char* b = "b";
    const char* c = "c";
    const char* d = "d";
    g.add(a, {62, 0, 66, 2});    // across the first two words
    g.add(b, {64, 1, 65, 3});    // on a's cells and under them
    g.add(c, {127, 3, 129, 4});  // across the second and third
    g.add(d, {149, 0, 150, 4});  // the last column
    const Block blocks[] = {
        {0, 0, 150, 4}, {60, 0, 70, 4}, {64, 0, 65, 4}, {63, 1, 64, 2}, {66, 0, 127, 4}, {128, 3, 150, 4}, {149, 2, 150, 3},
    };
    auto same = [&](const char* when) {
        for (const Block& k : blocks)
            EXPECT_EQ(walk(g, k), walkEveryCell(g, k)) << when << ": columns " << k.c0 << "-" << k.c1 << ", rows " << k.r0 << "-" << k.r1;
    };
    same("all four");
    EXPECT_EQ(walk(g, {64, 1, 65, 2}), "b a ") << "the last come first in a cell";
    g.remove(a, {62, 0, 66, 2});
    same("a gone");
    EXPECT_EQ(walk(g, {60, 0, 70, 4}), "b b ");
    g.remove(b, {64, 1, 65, 3});
    same("a and b gone");
    EXPECT_EQ(walk(g, {60, 0, 70, 4}), "");
    g.add(a, {64, 1, 65, 2});  // comes back where b was: the freed links are used again
    same("a back");
    EXPECT_EQ(walk(g, {0, 0, 150, 4}), "d a d d c c d ");
    EXPECT_EQ(walk(g, {70, 0, 60, 4}), "") << "an empty block";
}

// The first cell that holds something along a row or a column, either way, is the one a walk
// cell by cell finds, across the bits' words and up to where the walk is told to stop.
TEST(PhysicsGrid, TheNextHeldCellAlongALineIsTheOneACellByCellWalkFinds) {
    Grid<const char> g;
    g.reset({0, 0}, 1, 140, 130);
    const char* a = "a";
    for (Block k : {Block{0, 0, 1, 1}, Block{63, 5, 65, 6}, Block{127, 64, 129, 66}, Block{139, 129, 140, 130}, Block{70, 0, 71, 130}})
        g.add(a, k);
    auto held = [&](bool alongRow, int line, int at) {
        bool any = false;
        g.forCell(alongRow ? at : line, alongRow ? line : at, [&](const char*) { any = true; });
        return any;
    };
    auto byWalk = [&](bool alongRow, int line, int from, int stepBy, int to) {
        for (int at = from; at != to; at += stepBy)
            if (held(alongRow, line, at)) return at;
        return to;
    };
    for (bool alongRow : {true, false}) {
        int length = alongRow ? 140 : 130, lines = alongRow ? 130 : 140;
        for (int line : {0, 5, 64, 65, 100, lines - 1})
            for (int from : {0, 1, 62, 63, 64, 65, 70, 71, 127, 128, length - 1})
                for (int stepBy : {1, -1})
                    for (int to : {stepBy > 0 ? length : -1, stepBy > 0 ? std::min(from + 3, length) : std::max(from - 3, -1)}) {
                        if (from >= length || (stepBy > 0 ? from > to : from < to)) continue;
                        EXPECT_EQ(g.nextHeld(alongRow, line, from, stepBy, to), byWalk(alongRow, line, from, stepBy, to))
                            << (alongRow ? "row " : "column ") << line << " from " << from << " by " << stepBy << " to " << to;
                    }
    }
}
