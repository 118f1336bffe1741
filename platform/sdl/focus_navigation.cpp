#include "platform/sdl/focus_navigation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/ui.h"

namespace {
Vec2 centreOf(const GameObject* o) {
    const UIRect* r = o->uiRect();
    Vec2 mn = r->screenMin(), sz = r->screenSize();
    return {mn.x + sz.x * 0.5f, mn.y + sz.y * 0.5f};
}

bool within(const GameObject* o, const GameObject* root) {
    for (const Transform* t = &o->transform(); t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}
}  // namespace

namespace FocusNavigation {
std::vector<GameObject*> candidates() {
    std::vector<GameObject*> out;
    const UISystem& ui = Engine::get().ui();
    const GameObject* scope = ui.focusScope();
    for (GameObject* o : ui.drawOrder())
        if (ui.reachable(o) && (!scope || within(o, scope))) out.push_back(o);
    // Top to bottom; buttons whose centres stand within a quarter of a button's height of the row's
    // first read as one row, left to right.
    std::stable_sort(out.begin(), out.end(), [](const GameObject* a, const GameObject* b) { return centreOf(a).y > centreOf(b).y; });
    for (std::size_t start = 0; start < out.size();) {
        float rowY = centreOf(out[start]).y, tolerance = out[start]->uiRect()->screenSize().y * 0.25f;
        std::size_t end = start + 1;
        while (end < out.size() && rowY - centreOf(out[end]).y <= tolerance) ++end;
        std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(start), out.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const GameObject* a, const GameObject* b) { return centreOf(a).x < centreOf(b).x; });
        start = end;
    }
    return out;
}

GameObject* first(const std::vector<GameObject*>& list) {
    for (GameObject* o : list)
        if (o->GetComponent<Button>()->focusFirst) return o;
    return list.empty() ? nullptr : list.front();
}

GameObject* next(GameObject* from, bool backwards) {
    auto list = candidates();
    if (list.empty()) return nullptr;
    auto it = std::find(list.begin(), list.end(), from);
    if (it == list.end()) return backwards ? list.back() : first(list);
    std::ptrdiff_t i = it - list.begin(), n = static_cast<std::ptrdiff_t>(list.size());
    return list[static_cast<std::size_t>(((i + (backwards ? -1 : 1)) % n + n) % n)];
}

GameObject* toward(GameObject* from, Vec2 direction) {
    auto list = candidates();
    if (list.empty()) return nullptr;
    if (std::find(list.begin(), list.end(), from) == list.end()) return first(list);
    Vec2 c0 = centreOf(from), half = from->uiRect()->screenSize() * 0.5f;
    // Buttons that do not get clear of this one that way (the rest of its row, for up and down)
    // are not on that side.
    float clear = std::fabs(direction.x) * half.x + std::fabs(direction.y) * half.y;
    GameObject* best = from;
    float bestScore = 1e30f;
    for (GameObject* o : list) {
        if (o == from) continue;
        Vec2 d = centreOf(o) - c0;
        float along = d.x * direction.x + d.y * direction.y;
        if (along <= clear) continue;
        float across = std::fabs(d.x * direction.y - d.y * direction.x);
        // Off to the side counts double, so that the button straight ahead wins over a nearer one
        // on a diagonal.
        float score = along + 2 * across;
        if (score < bestScore) { bestScore = score; best = o; }
    }
    return best;
}
}  // namespace FocusNavigation
