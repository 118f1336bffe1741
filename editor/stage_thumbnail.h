// A small picture of a stage's map for the list of the player's stages: the map in at most
// kMaxCells cells each way, each cell the tile that covers most of its block of tiles, and the
// marks. Its size is bounded whatever the map's, so a page of 256-by-256 stages draws as fast as
// one of standard fields (which keep a cell a tile).
#pragma once
#include <string>
#include <vector>

#include "editor/stage_draft.h"

struct StageThumbnail {
    static constexpr int kMaxCells = 32;
    struct Mark {
        Brush mark;
        float col, row;  // the mark's tile corner, in cells
    };
    int cols = 0, rows = 0;
    std::string cells;  // cols x rows tile characters, the top row first
    std::vector<Mark> marks;

    static StageThumbnail of(const StageDraft& draft);
    char cellAt(int col, int row) const { return cells[static_cast<std::size_t>(row * cols + col)]; }
};
