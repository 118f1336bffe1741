// The physics layer's grid of cells: a walk over a block meets what stands in its cells, in the
// order of the cells, passing over the empty ones by their rows' bits, across the bits' words
// and after things came and went.
#include <gtest/gtest.h>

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
