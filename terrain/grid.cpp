/*
 * Draws horizontal, then vertical overlay lines around the camera's position, moving each onto a
 * multiple of the cell size.
 */
#include <cmath>

#include "terrain/tiles.h"

void Grid::OnDrawOverlay(Overlay& overlay) {
    Vec3 p = overlay.cameraPosition();
    overlay.setColor(color);
    // With a step of zero the loop would never end.
    if (height > 0)
        for (float y = p.y - mapHeight / 2; y < p.y + mapHeight / 2; y += height) {
            // With height 0.48, y = -9.84 goes down to -10.08.
            float yl = std::floor(y / height) * height;
            overlay.drawLine({-mapHeight / 2, yl, 0}, {mapHeight / 2, yl, 0});
        }
    if (width > 0)
        for (float x = p.x - mapWidth / 2; x < p.x + mapWidth / 2; x += width) {
            float xl = std::floor(x / width) * width;
            overlay.drawLine({xl, -mapWidth / 2, 0}, {xl, mapWidth / 2, 0});
        }
}
