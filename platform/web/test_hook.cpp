// What the browser tests ask the running game, through functions the wasm exports: where a named
// object stands on the canvas (so that a test taps the real button wherever the layout put it),
// the scene, the frame count and saved values. They only read.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>

#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/sdl/game_area.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "platform/ui.h"

namespace {
std::string g_reply;

// A rectangle in the canvas's pixels (origin top left, y down) from game-area pixels (origin
// bottom left, y up), as the front end letterboxes the canvas, with the object's world position.
const char* canvasRect(const GameObject& o, Vec2 min, Vec2 size) {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    PixelRect area = GameArea::fit(w, h);
    Vec2 screen = Engine::get().ui().screenSize;
    float sx = screen.x > 0 ? area.w / screen.x : 1, sy = screen.y > 0 ? area.h / screen.y : 1;
    Vec3 world = o.transform().position();
    char text[256];
    std::snprintf(text, sizeof text,
                  "{\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f,\"canvasW\":%d,\"canvasH\":%d,\"worldX\":%.4f,\"worldY\":%.4f}",
                  area.x + min.x * sx, area.y + area.h - (min.y + size.y) * sy, size.x * sx, size.y * sy, w, h, world.x, world.y);
    g_reply = text;
    return g_reply.c_str();
}
}  // namespace

extern "C" {
// The named active object's rectangle as JSON: a UI control's own, a world object's picture as the
// main camera shows it; empty when there is no such object or it has neither.
EMSCRIPTEN_KEEPALIVE const char* brigfort_object_rect(const char* name) {
    GameObject* o = FindByName(name);
    if (!o) return "";
    if (auto* r = o->GetComponent<UIRect>()) return canvasRect(*o, r->screenMin(), r->screenSize());
    auto* sprite = o->GetComponent<SpriteRenderer>();
    Camera* camera = Camera::main();
    if (!sprite || !camera) return "";
    Vec2 c = sprite->boundsCenter(), s = sprite->boundsSize();
    Vec2 a = camera->WorldToScreenPoint({c.x - s.x / 2, c.y - s.y / 2, 0});
    Vec2 b = camera->WorldToScreenPoint({c.x + s.x / 2, c.y + s.y / 2, 0});
    return canvasRect(*o, a, {b.x - a.x, b.y - a.y});
}

EMSCRIPTEN_KEEPALIVE const char* brigfort_scene_name() { return Engine::get().sceneName().c_str(); }

EMSCRIPTEN_KEEPALIVE double brigfort_frame_count() { return static_cast<double>(Engine::get().frameCount); }

EMSCRIPTEN_KEEPALIVE int brigfort_saved_int(const char* key) { return PlayerPrefs::GetInt(key); }
}
