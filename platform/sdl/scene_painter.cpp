/*
 * Turns the scene and the UI into textured quads for a QuadBatch, which puts them on screen later.
 * World sprites, overlay lines and UI rectangles are each worked out as four window-pixel corners
 * and end in place(), which passes them to the batch out_ points at. The world goes first and the
 * UI after it, since the batch draws in the order it is given. World and UI coordinates run
 * upwards and window pixels downwards, so the conversions subtract y.
 */
#include "platform/sdl/scene_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/overlay.h"
#include "platform/pixel_font.h"
#include "platform/sdl/pixel_scale.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace {
constexpr float kPi = 3.14159265358979f;

Color shaded(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
}  // namespace

// An empty name means a plain colour: the white picture under the given tint. For an unknown name
// the tint's colour is overwritten and only its alpha kept, so `tint` is an output too. Only found
// pictures are remembered, by a pointer that holds just until the atlas is rebuilt.
const AtlasPicture& ScenePainter::pictureOf(const std::string& sprite, Color& tint) const {
    if (sprite.empty()) return atlas_.white();
    if (lastPicture_ && sprite == lastSprite_) return *lastPicture_;
    if (const AtlasPicture* e = atlas_.sprite(sprite)) {
        lastSprite_ = sprite;
        lastPicture_ = e;
        return *e;
    }
    tint = {kMissingSprite.r, kMissingSprite.g, kMissingSprite.b, tint.a};
    return atlas_.white();
}

void ScenePainter::place(const SDL_FPoint q[4], const AtlasPicture& pic, int orientation, Color tint) {
    // A free angle, or a turn of a picture that is neither turnable nor of one colour, keeps its
    // own corners and the unturned picture. All else becomes an upright box.
    if (orientation == Orientation::kNone || !(pic.turnable || pic.uniform || orientation == 0)) {
        out_->quad(q, pic.turns[0], tint);
        return;
    }
    float minX = std::min({q[0].x, q[1].x, q[2].x, q[3].x}), maxX = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
    float minY = std::min({q[0].y, q[1].y, q[2].y, q[3].y}), maxY = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
    const SDL_FPoint box[4] = {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
    // The box no longer tells which corner was the picture's top left, so the turn has to come
    // from the picture chosen here. One of a single colour looks the same in every turn.
    out_->quad(box, pic.uniform ? pic.turns[0] : pic.turns[static_cast<std::size_t>(orientation)], tint);
}

void ScenePainter::paint(const PixelRect& area, bool focus) {
    lastPicture_ = nullptr;  // the atlas may have been built again since
    paintWorld(area);
    paintUi(area, focus);
}

void ScenePainter::paintWorld(const PixelRect& area) {
    Camera* cam = Camera::main();
    // The background is a plain fill: far cheaper than a stretched picture in the software renderer.
    // Without a camera the area is black.
    background_ = cam ? Color{cam->background.r, cam->background.g, cam->background.b, 1} : Color{0, 0, 0, 1};
    // When kept, the background is not filled here; the caller reads it from background(). The
    // still layer takes its renderer, texture, view and stretch cache from the batch, so the batch
    // must have begun first.
    if (kept_) {
        stillLayer_.begin(batch_.renderer(), batch_.texture(), batch_.view());
        stillLayer_.setStretchCache(batch_.stretchCache());
    } else {
        batch_.fill(background_);
    }
    if (!cam) return;

    Vec3 c = cam->gameObject()->transform().position();
    float ppu = cam->pixelsPerUnit() * static_cast<float>(area.h) / std::max(1.0f, Engine::get().ui().screenSize.y);
    // World (0, 0) on a whole pixel, so that tiles on the grid keep whole-pixel edges.
    Vec2 origin{std::round(area.x + area.w * 0.5f - c.x * ppu), std::round(area.y + area.h * 0.5f + c.y * ppu)};

    drawn_.clear();
    std::size_t seq = 0;
    for (GameObject* o : allObjects()) {
        if (!o->activeInHierarchy()) continue;
        for (auto& comp : o->components())
            if (auto* sr = comp->as<SpriteRenderer>(); sr && sr->enabled())
                drawn_.push_back({sr->order, seq++, sr});
    }
    // Stable, so that sprites of equal order stay in the order the scene lists them. The map cut
    // below relies on this sorting.
    std::stable_sort(drawn_.begin(), drawn_.end(), [](const Drawn& a, const Drawn& b) { return a.order < b.order; });

    const float left = float(area.x), right = float(area.x + area.w), top = float(area.y), bottom = float(area.y + area.h);
    // The map is what the still layers cover; what moves over it (tanks, shells, blasts, effects)
    // is cut to it, so that nothing bursting at the map's edge spills into the margin around it.
    float mapX0 = 1e30f, mapY0 = 1e30f, mapX1 = -1e30f, mapY1 = -1e30f;
    bool cutToMap = false;
    for (const Drawn& d : drawn_) {
        // Every still sprite has come before this one, so the map's bounds are complete when the
        // first moving sprite arrives. Without still sprites the bounds remain inverted (1e30
        // against -1e30) and no cut is set.
        if (!cutToMap && d.order >= kFirstMovingOrder) {
            cutToMap = true;
            if (mapX0 < mapX1 && mapY0 < mapY1) {
                int x0 = static_cast<int>(std::floor(mapX0)), y0 = static_cast<int>(std::floor(mapY0));
                SDL_Rect map{x0, y0, static_cast<int>(std::ceil(mapX1)) - x0, static_cast<int>(std::ceil(mapY1)) - y0};
                batch_.setCut(&map);
            }
        }
        out_ = kept_ && d.order < kFirstMovingOrder ? &stillLayer_ : &batch_;
        const SpriteRenderer& sr = *d.renderer;
        const Transform& t = sr.gameObject()->transform();
        Mat3 m = t.worldLinear();
        Vec3 p = t.position();
        float hx = sr.size.x * 0.5f, hy = sr.size.y * 0.5f;
        const float local[4][2] = {{-hx, hy}, {hx, hy}, {hx, -hy}, {-hx, -hy}};
        SDL_FPoint q[4];
        int orientation = Orientation::of(m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1]);
        // Tiles that share an edge round it to the same pixel, leaving neither gap nor overlap.
        // Rounding the corners of a freely turned sprite would bend its shape, so those are left
        // alone.
        bool snap = orientation != Orientation::kNone;
        float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
        for (int i = 0; i < 4; ++i) {
            float wx = p.x + m.m[0][0] * local[i][0] + m.m[0][1] * local[i][1];
            float wy = p.y + m.m[1][0] * local[i][0] + m.m[1][1] * local[i][1];
            // For an 800 by 600 area at (0, 0), a camera at (2, 1) and 32 pixels per unit, the
            // origin is (336, 332), and the camera's own point lands on (400, 300), the middle.
            float sx = origin.x + wx * ppu, sy = origin.y - wy * ppu;
            if (snap) { sx = std::round(sx); sy = std::round(sy); }
            q[i] = {sx, sy};
            minX = std::min(minX, sx); maxX = std::max(maxX, sx);
            minY = std::min(minY, sy); maxY = std::max(maxY, sy);
        }
        // Done before the tests below, so that still sprites outside the area count as map too and
        // the cut does not depend on what is in sight.
        if (!cutToMap) {
            mapX0 = std::min(mapX0, minX); mapX1 = std::max(mapX1, maxX);
            mapY0 = std::min(mapY0, minY); mapY1 = std::max(mapY1, maxY);
        }
        if (maxX <= left || minX >= right || maxY <= top || minY >= bottom) continue;
        if (maxX - minX < 0.5f && maxY - minY < 0.5f) continue;
        Color tint = sr.color;
        place(q, pictureOf(sr.sprite, tint), orientation, tint);
    }
    batch_.setCut(nullptr);
    out_ = &batch_;
    if (Overlay::enabled) paintOverlay(area, c, ppu, origin);
}

void ScenePainter::paintOverlay(const PixelRect&, Vec3 cameraPos, float ppu, Vec2 origin) {
    Overlay overlay = Overlay::collect(cameraPos);
    for (const OverlayLine& l : overlay.lines()) {
        SDL_FPoint a{origin.x + l.a.x * ppu, origin.y - l.a.y * ppu};
        SDL_FPoint b{origin.x + l.b.x * ppu, origin.y - l.b.y * ppu};
        float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
        if (len < 1e-3f) continue;
        // One pixel wide, centred on the line.
        float nx = -dy / len * 0.5f, ny = dx / len * 0.5f;
        SDL_FPoint q[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
        // Lines along an axis go in as upright, so place() boxes them: from (10, 20) to (30, 20)
        // the quad spans 10 to 30 by 19.5 to 20.5. Slanting ones keep their four corners.
        place(q, atlas_.white(), std::fabs(dx) < 1e-3f || std::fabs(dy) < 1e-3f ? 0 : Orientation::kNone, l.color);
    }
}

void ScenePainter::uiQuad(const PixelRect& area, Vec2 min, Vec2 size, Vec2 pivot, float degrees, const AtlasPicture& pic,
                          Color c, bool mirrorX, bool mirrorY) {
    // Corners top left, top right, bottom right, bottom left in UI pixels (y up).
    Vec2 ui[4] = {{min.x, min.y + size.y}, {min.x + size.x, min.y + size.y}, {min.x + size.x, min.y}, {min.x, min.y}};
    // The first corner is where the picture's top left goes, so swapping corners mirrors the
    // picture while the rectangle covered stays the same.
    if (mirrorX) { std::swap(ui[0], ui[1]); std::swap(ui[2], ui[3]); }
    if (mirrorY) { std::swap(ui[0], ui[3]); std::swap(ui[1], ui[2]); }
    float ca = 1, sa = 0;
    bool turned = std::fabs(degrees) > 1e-3f;
    if (turned) { ca = std::cos(degrees * kPi / 180); sa = std::sin(degrees * kPi / 180); }
    // Quarter turns come out exact, so that they stay upright rectangles.
    if (std::fabs(ca) < 1e-5f) ca = 0;
    if (std::fabs(sa) < 1e-5f) sa = 0;
    float mx = mirrorX ? -1.0f : 1.0f, my = mirrorY ? -1.0f : 1.0f;
    int orientation = Orientation::of(ca * mx, -sa * my, sa * mx, ca * my);
    bool snap = orientation != Orientation::kNone;
    SDL_FPoint q[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 d = ui[i] - pivot;
        // Anticlockwise with y up: at 90 degrees a corner 10 to the right of the pivot moves to 10
        // above it.
        Vec2 r = turned ? Vec2{pivot.x + d.x * ca - d.y * sa, pivot.y + d.x * sa + d.y * ca} : ui[i];
        float sx = area.x + r.x, sy = area.y + area.h - r.y;
        if (snap) { sx = std::round(sx); sy = std::round(sy); }
        q[i] = {sx, sy};
    }
    place(q, pic, orientation, c);
}

void ScenePainter::paintUi(const PixelRect& area, bool focus) {
    UISystem& ui = Engine::get().ui();
    const UIRect* cutBy = nullptr;
    for (GameObject* o : ui.drawOrder()) {
        const UIRect* r = o->uiRect();
        if (!r) continue;
        if (const UIRect* c = cuttingRect(o); c != cutBy) {
            cutBy = c;
            if (c) {
                // Every cutting rectangle above, each to its own screen rectangle.
                SDL_Rect cut{area.x, area.y, area.w, area.h};
                for (; c; c = cuttingRect(c->gameObject())) {
                    Vec2 cm = c->screenMin(), cs = c->screenSize();
                    // Both edges are rounded and the size is taken between them, as uiQuad rounds
                    // upright corners: from 10.4 with a width of 20.3 the edges are 10 and 31, so
                    // 21 wide.
                    int x0 = static_cast<int>(std::round(area.x + cm.x)), y0 = static_cast<int>(std::round(area.y + area.h - cm.y - cs.y));
                    SDL_Rect own{x0, y0, static_cast<int>(std::round(area.x + cm.x + cs.x)) - x0,
                                 static_cast<int>(std::round(area.y + area.h - cm.y)) - y0};
                    // SDL reports false when nothing overlaps. The cut then has no size and stays
                    // empty through the remaining rectangles above, so nothing of the element
                    // shows.
                    if (!SDL_IntersectRect(&cut, &own, &cut)) cut = {area.x, area.y, 0, 0};
                }
                batch_.setCut(&cut);
            } else {
                batch_.setCut(nullptr);
            }
        }
        Vec2 mn = r->screenMin(), sz = r->screenSize(), ws = r->worldScale();
        Vec3 pv = o->transform().position();
        if (const Image* img = o->GetComponent<Image>(); img && img->enabled()) {
            Color tint = img->color;
            if (const Button* b = o->GetComponent<Button>(); b && b->enabled() && b->pressed()) tint = shaded(tint, kPressedShade);
            // Kept apart from the uiQuad call, since pictureOf may rewrite the tint that call
            // passes on.
            const AtlasPicture& pic = pictureOf(img->sprite, tint);
            uiQuad(area, mn, sz, pv.xy(), r->rotation, pic, tint, ws.x < 0, ws.y < 0);
        }
        if (const Text* t = o->GetComponent<Text>(); t && t->enabled() && !t->text.empty()) paintText(area, *r, *t);
    }
    // The outline reaches outside its control, so the last element's cut must not apply to it.
    batch_.setCut(nullptr);
    if (!focus) return;
    GameObject* sel = ui.selected();
    if (!sel || !sel->activeInHierarchy() || !sel->uiRect() || !sel->GetComponent<Button>()) return;
    float thickness = std::max(2.0f, std::round(area.h / 240.0f));
    paintOutline(area, *sel->uiRect(), thickness, kFocusOutline);
}

// Four strips just outside the rectangle, turned about the object's position so that they follow
// it as one frame. Bottom and top hold the corners, so no strips overlap: with `k` 3, a 100 by 40
// rectangle at (10, 10) gets a 106 by 3 bottom at (7, 7) and a 3 by 40 left side at (7, 10).
void ScenePainter::paintOutline(const PixelRect& area, const UIRect& rect, float k, Color color) {
    Vec2 mn = rect.screenMin(), sz = rect.screenSize();
    Vec2 pv = rect.gameObject()->transform().position().xy();
    Vec2 o{mn.x - k, mn.y - k};
    Vec2 full{sz.x + 2 * k, sz.y + 2 * k};
    const AtlasPicture& w = atlas_.white();
    uiQuad(area, o, {full.x, k}, pv, rect.rotation, w, color, false, false);                      // bottom
    uiQuad(area, {o.x, mn.y + sz.y}, {full.x, k}, pv, rect.rotation, w, color, false, false);     // top
    uiQuad(area, {o.x, mn.y}, {k, sz.y}, pv, rect.rotation, w, color, false, false);              // left
    uiQuad(area, {mn.x + sz.x, mn.y}, {k, sz.y}, pv, rect.rotation, w, color, false, false);      // right
}

void ScenePainter::paintText(const PixelRect& area, const UIRect& rect, const Text& text) {
    Vec2 mn = rect.screenMin(), sz = rect.screenSize();
    Vec2 pv = rect.gameObject()->transform().position().xy();
    float capPixels = text.fontSize * std::fabs(rect.worldScale().y);
    // Whole screen pixels per font pixel keep the letters crisp.
    float scale = std::max(1.0f, std::round(capPixels / PixelFont::kCapHeight));
    auto lines = PixelFont::lines(text.text);
    // From the top of the first line's capitals to the last baseline: three lines take two line
    // heights and one capital height. Descenders of the last line are not counted in the centring.
    float block = ((static_cast<float>(lines.size()) - 1) * PixelFont::kLineHeight + PixelFont::kCapHeight) * scale;
    float top = std::round(mn.y + sz.y * 0.5f + block * 0.5f);
    bool turned = std::fabs(rect.rotation) > 1e-3f;

    auto drawPass = [&](Vec2 offset, Color color) {
        for (std::size_t li = 0; li < lines.size(); ++li) {
            const std::string& line = lines[li];
            float width = PixelFont::lineWidth(line) * scale;
            float x = mn.x;
            if (text.align == Text::Align::Center) x = mn.x + (sz.x - width) * 0.5f;
            else if (text.align == Text::Align::Right) x = mn.x + sz.x - width;
            if (!turned) x = std::round(x);
            float baseline = top - (static_cast<float>(li) * PixelFont::kLineHeight + PixelFont::kCapHeight) * scale;
            paintLine(area, line, x + offset.x, baseline + offset.y, scale, pv, rect.rotation, color);
        }
    };
    // One font pixel right and down, before uiQuad turns the cells, so the shadow turns with the
    // text. The whole shadow goes first, so that it never covers a letter.
    if (text.shadow) drawPass({scale, -scale}, {0, 0, 0, text.color.a * 0.75f});
    drawPass({0, 0}, text.color);
}

void ScenePainter::paintLine(const PixelRect& area, const std::string& line, float x, float baseline, float scale, Vec2 pivot,
                             float degrees, Color color) {
    for (std::size_t ci = 0; ci < line.size(); ++ci) {
        // A space still takes up its cell, as each letter's place comes from its index in the
        // line.
        if (line[ci] == ' ') continue;
        Vec2 cellMin{x + static_cast<float>(ci) * PixelFont::kAdvance * scale, baseline - PixelFont::kDescent * scale};
        uiQuad(area, cellMin, {PixelFont::kGlyphWidth * scale, PixelFont::kGlyphHeight * scale}, pivot, degrees,
               atlas_.glyph(line[ci]), color, false, false);
    }
}

void ScenePainter::paintCover(const PixelRect& window, double seconds) {
    out_ = &batch_;
    const float w = static_cast<float>(window.w), h = static_cast<float>(window.h);
    const AtlasPicture& white = atlas_.white();
    uiQuad(window, {0, 0}, {w, h}, {0, 0}, 0, white, kCoverBackground, false, false);

    // The phone, 44 by 76 with a border of 4 at 360 pixels across, turns a quarter left between 30 %
    // and 60 % of every 2.4 seconds, as the page's does.
    float k = std::max(1.0f, std::round(std::min(w, h) / 360));
    const char* const lines[] = {"TURN SIDEWAYS TO PLAY", "OR MAKE THE WINDOW WIDER"};
    // The second line is the longer one and is fitted into 80 % of the width; if the words change,
    // the longest must be measured here. The scale is a whole number from 1 to twice `k`.
    float text = std::max(1.0f, std::min(std::floor(w * 0.8f / static_cast<float>(PixelFont::lineWidth(lines[1]))), 2 * k));
    float textBlock = (PixelFont::kLineHeight + PixelFont::kCapHeight) * text;
    Vec2 phone{44 * k, 76 * k};
    float gap = 1.2f * 16 * k;
    // Phone, gap and text are centred as one block, so the phone's centre sits above the middle by
    // half of the gap and text.
    Vec2 centre{std::round(w / 2), std::round(h / 2 + (textBlock + gap) / 2)};
    // A negative clock counts as zero. At 1.08 seconds the phase is 0.45, half way through the
    // turn, so 45 degrees; from 0.6 on it stays at 90 until the next round starts upright.
    double phase = std::fmod(std::max(0.0, seconds), 2.4) / 2.4;
    float degrees = static_cast<float>(phase < 0.3 ? 0 : phase < 0.6 ? 90 * (phase - 0.3) / 0.3 : 90);
    Vec2 mn{centre.x - phone.x / 2, centre.y - phone.y / 2};
    float b = 4 * k;
    uiQuad(window, mn, {phone.x, b}, centre, degrees, white, kCoverPhone, false, false);
    uiQuad(window, {mn.x, mn.y + phone.y - b}, {phone.x, b}, centre, degrees, white, kCoverPhone, false, false);
    uiQuad(window, {mn.x, mn.y + b}, {b, phone.y - 2 * b}, centre, degrees, white, kCoverPhone, false, false);
    uiQuad(window, {mn.x + phone.x - b, mn.y + b}, {b, phone.y - 2 * b}, centre, degrees, white, kCoverPhone, false, false);

    // Measured from the upright phone, so the text keeps still while the phone turns.
    float baseline = mn.y - gap - PixelFont::kCapHeight * text;
    for (const char* line : lines) {
        float x = std::round((w - static_cast<float>(PixelFont::lineWidth(line)) * text) / 2);
        paintLine(window, line, x, baseline, text, {0, 0}, 0, kCoverText);
        baseline -= PixelFont::kLineHeight * text;
    }
}
