// brigfort --stage-picture N FILE: a PNG of a stage's map, 8 pixels a tile, drawn from the game's
// own tile pictures, with the spawn points and the base marked.
#include <cstdint>
#include <vector>

#include "app/options.h"
#include "vocabulary/tile_kinds.h"
#include "platform/art.h"
#include "platform/png.h"
#include "scenes/game_config.h"
#include "stage/stage_file.h"

// Paints in layers, each over the one before: ground, tile pictures, then the marks. main must
// have set stagesDir and loaded the art first. Returns 0, or 2 with a message on stderr.
int runStagePicture(const Options& o) {
    std::string error;
    auto stage = loadStageFile(stageFilePath(gameConfig().stagesDir, o.stagePicture), error);
    if (!stage) {
        std::fprintf(stderr, "brigfort: %s\n", error.c_str());
        return 2;
    }
    const int px = 8;
    int w = stage->width * px, h = stage->height * px;
    // Four bytes a pixel: a stage of 10 by 10 tiles gives 80 by 80 pixels and 25600 bytes.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 0);
    // Colours are packed as 0xRRGGBBAA. Alpha 0 keeps the pixel below and any other alpha is
    // written as opaque, with no blending. Points outside the picture are dropped, so marks may
    // overhang its edge.
    auto put = [&](int x, int y, std::uint32_t c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
        std::uint8_t a = c & 0xFF;
        if (a == 0) return;
        p[0] = c >> 24; p[1] = (c >> 16) & 0xFF; p[2] = (c >> 8) & 0xFF; p[3] = 255;
    };
    // Copies the top left 8 by 8 pixels of the picture; a missing or smaller one becomes a plain
    // square of `fallback`.
    auto blit = [&](const char* name, int x0, int y0, std::uint32_t fallback) {
        const SpriteImage* s = Art::find(name);
        for (int y = 0; y < px; ++y)
            for (int x = 0; x < px; ++x)
                put(x0 + x, y0 + y, s && s->width >= px && s->height >= px ? s->rgba[static_cast<std::size_t>(y) * s->width + x] : fallback);
    };
    for (int r = 0; r < stage->height; ++r)
        for (int c = 0; c < stage->width; ++c) {
            blit("ground", c * px, r * px, tileKind('.')->colour);
            const TileKind* kind = tileKind(stage->tileAt(c, r));
            if (kind && kind->sprite) blit(kind->sprite, c * px, r * px, kind->colour);
        }
    // Draws a one-pixel square outline centred on the point. With `half` 8, x = 3 gives centre 24
    // and columns 16 to 31.
    auto mark = [&](Vec2 corner, std::uint32_t colour, int half) {
        int cx = static_cast<int>(corner.x * px), cy = static_cast<int>(corner.y * px);
        for (int y = -half; y < half; ++y)
            for (int x = -half; x < half; ++x)
                if (x == -half || y == -half || x == half - 1 || y == half - 1) put(cx + x, cy + y, colour);
    };
    mark(stage->playerSpawn, 0xF0D020FF, px);
    for (const Vec2& s : stage->botSpawns) mark(s, 0xF04040FF, px);
    mark(stage->base, 0x40F0F0FF, px + px / 4);
    if (!writePng(o.stagePictureFile, w, h, rgba.data(), &error)) {
        std::fprintf(stderr, "brigfort: %s\n", error.c_str());
        return 2;
    }
    return 0;
}
