/*
 * Packs images into one texture by laying them in rows, called shelves, tallest first. It starts
 * from a width whose square holds the total padded area and doubles it until the height fits as
 * well, or gives up at the side limit. Places come back in the caller's order.
 */
#include "platform/sdl/atlas_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Atlas {
namespace {
// Shelf packing at a fixed width; the height it needs, or -1 when an image is wider than the row.
int packAt(int width, const std::vector<ImageSize>& sizes, const std::vector<std::size_t>& order, int padding,
           std::vector<PixelRect>& places) {
    int x = 0, y = 0, shelf = 0;
    for (std::size_t i : order) {
        int w = sizes[i].w + 2 * padding, h = sizes[i].h + 2 * padding;
        if (w > width) return -1;
        // Closes the shelf when the next image does not fit. At width 64 and padding 1, images
        // 30x20, 30x10 and 10x5 take cells 32x22, 32x12 and 12x7: two fill the first shelf, the
        // third lands at (1, 23), and the height is 29.
        if (x + w > width) { y += shelf; x = 0; shelf = 0; }
        places[i] = {x + padding, y + padding, sizes[i].w, sizes[i].h};
        x += w;
        shelf = std::max(shelf, h);
    }
    return y + shelf;
}
}  // namespace

std::optional<AtlasLayout> pack(const std::vector<ImageSize>& sizes, int padding, int maxSide, std::string* error) {
    AtlasLayout out;
    out.places.resize(sizes.size());
    long long area = 0;
    int widest = 1;
    for (auto& s : sizes) {
        if (s.w < 0 || s.h < 0) {
            if (error) *error = "an image of the atlas has a negative size";
            return std::nullopt;
        }
        area += static_cast<long long>(s.w + 2 * padding) * (s.h + 2 * padding);
        widest = std::max(widest, s.w + 2 * padding);
    }
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    // Tall images first keep shelves evenly filled; the stable sort leaves equal sizes in input
    // order, so the same input gives the same layout.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return sizes[a].h != sizes[b].h ? sizes[a].h > sizes[b].h : sizes[a].w > sizes[b].w;
    });
    // Start at a square's side and widen until the height fits too.
    int width = 64;
    while (width < widest || static_cast<long long>(width) * width < area) width *= 2;
    for (; width <= std::max(maxSide, 64); width *= 2) {
        // The clamp matters for a maxSide below 64, where the only try is at maxSide itself.
        int w = std::min(width, maxSide);
        int h = packAt(w, sizes, order, padding, out.places);
        if (h >= 0 && h <= maxSide) {
            out.width = w;
            out.height = std::max(h, 1);
            return out;
        }
        if (w == maxSide) break;
    }
    if (error) *error = "the sprites do not fit in a texture of " + std::to_string(maxSide) + " pixels a side";
    return std::nullopt;
}
}  // namespace Atlas
