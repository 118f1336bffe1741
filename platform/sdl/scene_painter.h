// Draws one picture of the current scene into the game area: the main camera's background, every
// sprite renderer in drawing order, the overlay lines, then the UI (images, buttons, texts and the
// focus outline) in the UI's own order.
#pragma once
#include <string>
#include <vector>

#include "platform/sdl/game_area.h"
#include "platform/sdl/quad_batch.h"
#include "platform/sdl/sprite_atlas.h"

class SpriteRenderer;
class Text;
class UIRect;

class ScenePainter {
public:
    ScenePainter(const SpriteAtlas& atlas, QuadBatch& batch) : atlas_(atlas), batch_(batch), out_(&batch) {}
    // Kept: nothing is drawn by paint(); the ground, water and terrain (drawing orders below the
    // items) are gathered in stillLayer() and the rest in the batch, for the caller to draw what
    // changed. Otherwise paint() fills the background and puts every quad in the batch.
    void setKept(bool kept) { kept_ = kept; }
    // `focus`: outline the selected control (menus driven by keys or a gamepad).
    void paint(const PixelRect& area, bool focus);
    QuadBatch& stillLayer() { return stillLayer_; }
    // In place of the scene, over the whole window: a window held upright cannot show the game, so
    // the cover asks to turn it sideways (or widen it), a phone outline turning as it says so.
    // `seconds` is any running clock.
    void paintCover(const PixelRect& window, double seconds);
    Color background() const { return background_; }

    static constexpr Color kMissingSprite{1, 0, 1, 1};
    static constexpr Color kFocusOutline{1, 0.85f, 0.2f, 1};
    static constexpr float kPressedShade = 0.7f;
    static constexpr Color kCoverBackground{0.102f, 0.11f, 0.141f, 1};  // the web page's cover, #1a1c24
    static constexpr Color kCoverPhone{0.965f, 0.784f, 0.188f, 1};      // #f6c830
    static constexpr Color kCoverText{0.85f, 0.86f, 0.92f, 1};

private:
    void paintWorld(const PixelRect& area);
    void paintOverlay(const PixelRect& area, Vec3 cameraPos, float ppu, Vec2 origin);
    void paintUi(const PixelRect& area, bool focus);
    void paintText(const PixelRect& area, const UIRect& rect, const Text& text);
    // One line of the pixel font from its left end at `x`, its baseline at `baseline` (UI pixels),
    // `scale` screen pixels a font pixel, turned with the rectangle about `pivot`.
    void paintLine(const PixelRect& area, const std::string& line, float x, float baseline, float scale, Vec2 pivot,
                   float degrees, Color color);
    void paintOutline(const PixelRect& area, const UIRect& rect, float thickness, Color color);
    // A rectangle of UI pixels (origin bottom left) turned about a pivot, in window pixels.
    void uiQuad(const PixelRect& area, Vec2 min, Vec2 size, Vec2 pivot, float degrees, const AtlasPicture& pic, Color c,
                bool mirrorX, bool mirrorY);
    // A picture over four window-pixel corners (its top left, top right, bottom right, bottom left):
    // in a quarter-turn orientation as the upright copy of its turned picture.
    void place(const SDL_FPoint corners[4], const AtlasPicture& pic, int orientation, Color tint);
    const AtlasPicture& pictureOf(const std::string& sprite, Color& tint) const;

    const SpriteAtlas& atlas_;
    QuadBatch& batch_;
    QuadBatch* out_;  // where place() puts its quads
    bool kept_ = false;
    QuadBatch stillLayer_;
    Color background_{0, 0, 0, 1};
    struct Drawn {
        int order;
        std::size_t seq;
        const SpriteRenderer* renderer;
    };
    std::vector<Drawn> drawn_;
    // The last sprite looked up: a map draws the same few pictures many times in a row.
    mutable std::string lastSprite_;
    mutable const AtlasPicture* lastPicture_ = nullptr;
};
