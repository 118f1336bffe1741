// brigfort_icon ART_FOLDER OUT.png SIZE: the game's icon (the home screen's and the desktop's),
// drawn from our own art: the player's tank on a field of brick, enlarged with square pixels. The
// tank keeps to the middle 60%, inside the safe zone of a maskable icon, so a phone's round or
// squircle mask never cuts it. Sizes below 96 are drawn four times larger and averaged down, since
// a 16-pixel tank cannot shrink by whole pixels.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/art.h"
#include "platform/png.h"

namespace {
int fail(const std::string& message) {
    std::fprintf(stderr, "brigfort_icon: %s\n", message.c_str());
    return 2;
}

struct Canvas {
    int size;
    std::vector<std::uint8_t> rgba;
    explicit Canvas(int s) : size(s), rgba(static_cast<std::size_t>(s) * s * 4, 0) {}
    void put(int x, int y, std::uint32_t c) {
        if (x < 0 || y < 0 || x >= size || y >= size || (c & 0xFF) == 0) return;
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
        p[0] = c >> 24; p[1] = (c >> 16) & 0xFF; p[2] = (c >> 8) & 0xFF; p[3] = 255;
    }
    // The sprite with each of its pixels `scale` canvas pixels a side, its top left at x0, y0.
    void draw(const SpriteImage& s, int x0, int y0, int scale) {
        for (int y = 0; y < s.height * scale; ++y)
            for (int x = 0; x < s.width * scale; ++x)
                put(x0 + x, y0 + y, s.rgba[static_cast<std::size_t>(y / scale) * s.width + x / scale]);
    }
};

// The icon at `size` pixels a side, drawn with whole pixels of the art.
Canvas drawIcon(int size, const SpriteImage& tank, const SpriteImage* brick) {
    Canvas icon(size);
    for (int y = 0; y < icon.size; ++y)
        for (int x = 0; x < icon.size; ++x) icon.put(x, y, 0x1A1C24FF);
    if (brick && brick->width > 0) {
        int scale = icon.size / (brick->width * 6) > 0 ? icon.size / (brick->width * 6) : 1;
        int step = brick->width * scale;
        for (int y = icon.size - step; y > -step; y -= step)
            for (int x = 0; x < icon.size; x += step)
                if (y < icon.size / 5 || y >= icon.size * 4 / 5 - step / 2 || x < icon.size / 5 || x >= icon.size * 4 / 5 - step / 2)
                    icon.draw(*brick, x, y, scale);
    }
    int scale = size * 6 / 10 / tank.width;
    if (scale < 1) scale = 1;
    int side = tank.width * scale;
    icon.draw(tank, (icon.size - side) / 2, (icon.size - tank.height * scale) / 2, scale);
    return icon;
}

// Each pixel the average of a `factor` x `factor` block of the larger canvas.
Canvas shrink(const Canvas& big, int factor) {
    Canvas small(big.size / factor);
    for (int y = 0; y < small.size; ++y)
        for (int x = 0; x < small.size; ++x)
            for (int c = 0; c < 4; ++c) {
                unsigned sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += big.rgba[(static_cast<std::size_t>(y * factor + dy) * big.size + x * factor + dx) * 4 + c];
                small.rgba[(static_cast<std::size_t>(y) * small.size + x) * 4 + c] = static_cast<std::uint8_t>(sum / (factor * factor));
            }
    return small;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: brigfort_icon ART_FOLDER OUT.png SIZE");
    char* end = nullptr;
    long size = std::strtol(argv[3], &end, 10);
    if (end == argv[3] || *end != '\0' || size < 16 || size > 1024) return fail(std::string("SIZE must be 16 to 1024, not ") + argv[3]);
    std::string error;
    if (!Art::load(argv[1], &error)) return fail(error);
    const SpriteImage* tank = Art::find("player_l1_a");
    const SpriteImage* brick = Art::find("brick");
    if (!tank || tank->width <= 0) return fail(std::string("no sprite player_l1_a in ") + argv[1]);

    const int factor = size < 96 ? 4 : 1;
    Canvas drawn = drawIcon(static_cast<int>(size) * factor, *tank, brick);
    Canvas icon = factor > 1 ? shrink(drawn, factor) : drawn;
    if (!writePng(argv[2], icon.size, icon.size, icon.rgba.data(), &error)) return fail(error);
    return 0;
}
