// Overlay drawing of lines over the world, used while a map is being made (the grid).
#pragma once
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

struct OverlayLine {
    Vec3 a, b;
    Color color;
};

class Overlay {
public:
    void setColor(Color c) { color_ = c; }
    void drawLine(Vec3 a, Vec3 b) { lines_.push_back({a, b, color_}); }
    Vec3 cameraPosition() const { return camera_; }
    const std::vector<OverlayLine>& lines() const { return lines_; }

    // Collects the lines of every OverlayDrawer of the scene for one picture.
    static Overlay collect(Vec3 cameraPosition);
    static bool enabled;  // the game runs with --grid

private:
    Color color_{1, 1, 1, 1};
    Vec3 camera_{};
    std::vector<OverlayLine> lines_;
};

class OverlayDrawer {
public:
    virtual ~OverlayDrawer() = default;
    virtual void OnDrawOverlay(Overlay& overlay) = 0;
};
