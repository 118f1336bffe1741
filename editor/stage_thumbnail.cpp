/*
 * Shrinks a stage draft to a bounded grid by letting the tiles of each square block vote for one
 * character, then places the marks on the same scale.
 */
#include "editor/stage_thumbnail.h"

#include <algorithm>

StageThumbnail StageThumbnail::of(const StageDraft& d) {
    StageThumbnail t;
    int side = std::max(d.width(), d.height());
    // Rounded up, and shared by both axes to keep the map's proportions: a longer side of 33 gives
    // 2 tiles a cell, so 17 cells.
    int tilesPerCell = (side + kMaxCells - 1) / kMaxCells;
    t.cols = (d.width() + tilesPerCell - 1) / tilesPerCell;
    t.rows = (d.height() + tilesPerCell - 1) / tilesPerCell;
    t.cells.assign(static_cast<std::size_t>(t.cols * t.rows), '.');
    // Order matters: on equal counts the later kind wins, so two 'B' and two 'R' give 'R'.
    static constexpr char kKinds[] = {'.', 'B', 'R', 'F', 'W'};
    for (int cr = 0; cr < t.rows; ++cr)
        for (int cc = 0; cc < t.cols; ++cc) {
            int count[5] = {0, 0, 0, 0, 0};
            for (int r = cr * tilesPerCell; r < std::min(d.height(), (cr + 1) * tilesPerCell); ++r)
                for (int c = cc * tilesPerCell; c < std::min(d.width(), (cc + 1) * tilesPerCell); ++c) {
                    char tile = d.tileAt(c, r);
                    for (int k = 0; k < 5; ++k)
                        if (kKinds[k] == tile) ++count[k];
                }
            int best = 0;
            for (int k = 1; k < 5; ++k)
                if (count[k] >= count[best]) best = k;  // a tie goes to a wall or forest rather than ground
            t.cells[static_cast<std::size_t>(cr * t.cols + cc)] = kKinds[best];
        }
    // Unplaced marks are skipped; positions stay fractional, so column 4 at 2 tiles a cell gives
    // 2.5.
    for (Brush m : {'P', '1', '2', '3', '4', '5', 'H', 'Q'})
        if (auto at = d.markPos(m))
            t.marks.push_back({m, static_cast<float>(at->col + 1) / static_cast<float>(tilesPerCell),
                               static_cast<float>(at->row + 1) / static_cast<float>(tilesPerCell)});
    return t;
}
