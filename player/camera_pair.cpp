/*
 * Fits the camera each frame to the two tanks: Update picks the points to show, viewFor turns them
 * into a centre and half height, and the result goes to the camera and its transform. Until both
 * tanks and a camera are found, the view is left untouched.
 */
#include "player/camera_pair.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "player/player.h"

void CameraPair::Start() {
    for (Player* p : FindObjectsOfType<Player>()) (p->number == 2 ? second_ : first_) = p->gameObject();
    camera_ = gameObject()->GetComponent<Camera>();
}

CameraPair::View CameraPair::viewFor(Vec2 a, Vec2 b, float aspect) const {
    aspect = std::max(aspect, 0.1f);
    const float wholeMap = std::max(mapHalf.y, mapHalf.x / aspect) + 0.18f;
    float need = std::max(std::fabs(a.y - b.y) / 2 + margin, (std::fabs(a.x - b.x) / 2 + margin) / aspect);
    // The upper limit is never below the standard view, as clamp needs its limits in order. With
    // mapHalf {8, 6}, aspect 2 and tanks 10 apart sideways, need is (5 + 0.6) / 2 = 2.8, between a
    // standard 2 and the whole map's 6.18.
    float half = std::clamp(need, normalHalfHeight, std::max(wholeMap, normalHalfHeight));
    half = std::min(half, std::max(wholeMap, normalHalfHeight));
    // The centre keeps the view inside the map along each axis where the map is the larger.
    auto inside = [](float c, float halfView, float halfMap) {
        return halfView >= halfMap ? 0.0f : std::clamp(c, -halfMap + halfView, halfMap - halfView);
    };
    Vec2 mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    return {{inside(mid.x, half * aspect, mapHalf.x), inside(mid.y, half, mapHalf.y)}, half};
}

void CameraPair::Update() {
    GameObject* a = first_.get();
    GameObject* b = second_.get();
    if (!a || !b || !camera_) return;
    // A tank out of play (between lives, or out of lives) leaves the view to the other.
    auto playing = [](GameObject* o) {
        auto* p = o->GetComponent<Player>();
        return p && p->alive();
    };
    if (!playing(a) && !playing(b)) return;
    // At least one tank plays here, so both pointers end on a playing tank and the distance
    // between them becomes zero.
    if (!playing(a)) a = b;
    if (!playing(b)) b = a;
    float aspect = Screen::height() > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()) : 16.0f / 9.0f;
    View v = viewFor(a->transform().position().xy(), b->transform().position().xy(), aspect);
    camera_->orthographicSize = v.halfHeight;
    transform().setPosition({v.centre.x, v.centre.y, transform().position().z});
}
