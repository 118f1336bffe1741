// The tile kinds of a map, one row each: the letter a stage file writes, the name messages use,
// the picture and the colour a stage picture falls back to without art. The loader, the checker,
// the tile templates and the stage pictures read this one table.
#pragma once
#include <array>
#include <cstdint>

// The side of one map tile in world units; the map definition's default tile width.
constexpr float kTileSize = 0.24f;
// The side of one map tile in pixels of its picture (data/art/tiles.art).
constexpr float kTileSourcePixels = 8;

struct TileKind {
    char letter;
    const char* name;
    const char* sprite;     // nullptr: open ground, drawn as the ground under every tile
    std::uint32_t colour;   // RGBA
};

inline constexpr std::array<TileKind, 5> kTileKinds{{
    {'.', "open ground", nullptr, 0x101010FF},
    {'B', "brick", "brick", 0xB04020FF},
    {'R', "rock", "rock", 0xA0A0B0FF},
    {'F', "forest", "forest", 0x207020FF},
    {'W', "water", "water_1", 0x2040C0FF},
}};

// The kind a stage file's letter stands for, or nullptr for a letter that is no tile.
constexpr const TileKind* tileKind(char letter) {
    for (const TileKind& k : kTileKinds)
        if (k.letter == letter) return &k;
    return nullptr;
}
