/*
 * Works out where UI rectangles stand on the screen and turns pointer input into calls on the
 * objects that catch it. Input is only queued as it arrives; dispatch() later plays the queue in
 * order, and a press or scroll finds its object by a hit test that walks the drawing order
 * backwards. A pressed object stays the target of that pointer until it lifts, wherever the
 * pointer goes. layout() fits the screen-filling rectangles, whose scale and size the measurements
 * of everything under them build on. Callbacks may destroy objects, so targets are kept as
 * ObjectRef between calls.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

// Multiplies the local scales from this rectangle upwards and stops at the first ancestor without
// a rectangle, whose scale does not count. A rectangle scaled 0.5 under a canvas scaled 1.5 gives
// 0.75.
Vec2 UIRect::worldScale() const {
    Vec2 s{1, 1};
    for (const Transform* t = &gameObject()->transform(); t; t = t->parent()) {
        if (!t->gameObject()->uiRect()) break;
        s = {s.x * t->localScale().x, s.y * t->localScale().y};
    }
    return s;
}

// The scale's sign is dropped, so a mirrored rectangle (scale -1) still has a positive size.
Vec2 UIRect::screenSize() const {
    Vec2 s = worldScale();
    return {size.x * std::fabs(s.x), size.y * std::fabs(s.y)};
}

// The transform's position is where the pivot stands. With size 100 by 40, pivot (0.5, 0.5) and
// position (200, 100) the result is (150, 80). Rotation is not taken into account here, unlike in
// contains().
Vec2 UIRect::screenMin() const {
    Vec3 p = gameObject()->transform().position();
    Vec2 sz = screenSize();
    return {p.x - pivot.x * sz.x, p.y - pivot.y * sz.y};
}

// Tests in the rectangle's own unscaled units around its pivot, so that rotation and mirroring are
// already undone. Width 100 with pivot 0.25 accepts local x from -25 to 75, edges included.
bool UIRect::contains(Vec2 pt) const {
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(*this, pt, local)) return false;
    return local.x >= -pivot.x * size.x && local.x <= (1 - pivot.x) * size.x && local.y >= -pivot.y * size.y &&
           local.y <= (1 - pivot.y) * size.y;
}

// Transform asks the parent's rectangle for this point to place a child, and screenMin() asks for
// the parent's own position in turn, so one call climbs the whole chain of UI parents.
Vec2 UIRect::anchorPoint(Vec2 childAnchor) const {
    Vec2 mn = screenMin();
    Vec2 sz = screenSize();
    return {mn.x + childAnchor.x * sz.x, mn.y + childAnchor.y * sz.y};
}

bool UIRect::catchesPointers() const {
    const GameObject& o = *gameObject();
    // The component scan is kept and repeated only when the owner or its number of components
    // differs. The switches interactable, raycastTarget and enabled can change without either, so
    // they are read afresh below on each call.
    if (catchers_.object != &o || catchers_.components != o.components().size()) {
        catchers_ = Catchers{&o, o.components().size()};
        for (const auto& c : o.components()) {
            if (!catchers_.button) catchers_.button = c->as<Button>();
            if (!catchers_.image) catchers_.image = c->as<Image>();
            catchers_.handlers |= c->as<PointerHandler>() != nullptr;
        }
    }
    if (catchers_.button && catchers_.button->interactable) return true;
    if (catchers_.image && catchers_.image->raycastTarget) return true;
    if (!catchers_.handlers) return false;
    for (const auto& c : o.components())
        if (c->as<PointerHandler>()) {
            // A handler that is no Script has no enabled switch to ask and counts as it is.
            const Script* s = c->as<Script>();
            if (!s || s->enabled()) return true;
        }
    return false;
}

// The walk starts at the parent, so a rectangle's own cutsChildren does not cut itself. Calling it
// again on the result gives the next cutting view outwards, as hitTest() does for nested views.
const UIRect* cuttingRect(const GameObject* o) {
    for (const Transform* t = o->transform().parent(); t; t = t->parent()) {
        const UIRect* r = t->gameObject()->uiRect();
        if (!r) return nullptr;
        if (r->cutsChildren) return r;
    }
    return nullptr;
}

bool ScreenPointToLocalPointInRectangle(const UIRect& rect, Vec2 screenPoint, Vec2& local) {
    Vec3 p = rect.gameObject()->transform().position();
    Vec2 s = rect.worldScale();
    // A scale near zero cannot be divided out; `local` is then left as it was.
    if (std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f) return false;
    Vec2 d{screenPoint.x - p.x, screenPoint.y - p.y};
    if (rect.rotation != 0) {
        // Turning by the negative angle undoes the rotation. For a rectangle turned 90 degrees, an
        // offset of (0, 10) becomes (10, 0), and a scale of 2 then makes it (5, 0).
        float a = -rect.rotation * 3.14159265f / 180.0f;
        d = {d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
    }
    local = {d.x / s.x, d.y / s.y};
    return true;
}

namespace Screen {
int width() { return static_cast<int>(Engine::get().ui().screenSize.x); }
int height() { return static_cast<int>(Engine::get().ui().screenSize.y); }
}  // namespace Screen

void UISystem::pointerDown(int id, Vec2 pos) { queue_.push_back({Raw::Down, id, pos}); }
void UISystem::pointerMove(int id, Vec2 pos) { queue_.push_back({Raw::Move, id, pos}); }
void UISystem::pointerUp(int id, Vec2 pos) { queue_.push_back({Raw::Up, id, pos}); }
void UISystem::scroll(const ScrollEvent& e) { queue_.push_back({Raw::Scroll, 0, e.position, e}); }

// Forgets input, selection, focus scopes and the click hook, but leaves the lists of rectangles
// and canvases alone.
void UISystem::clear() {
    queue_.clear();
    pointers_.clear();
    touches_.clear();
    selected_ = ObjectRef();
    scopes_.clear();
    focusOutsidePanels = true;
    onButtonClick = nullptr;
}

bool UISystem::reachable(const GameObject* o) const {
    if (!o || !o->uiRect() || !o->activeInHierarchy()) return false;
    const Button* b = o->GetComponent<Button>();
    if (!b || !b->enabled() || !b->interactable) return false;
    const UIRect* r = o->uiRect();
    Vec2 mn = r->screenMin(), sz = r->screenSize();
    // Any overlap with the screen is enough; a button that merely touches an edge from outside is
    // not reachable. Being covered or cut by a view is not considered.
    return sz.x > 0 && sz.y > 0 && mn.x < screenSize.x && mn.y < screenSize.y && mn.x + sz.x > 0 && mn.y + sz.y > 0;
}

void UISystem::pushFocusScope(GameObject* root, GameObject* back) {
    // Removing the root first keeps it in the list once and moves it to the top when it is pushed
    // again.
    popFocusScope(root);
    scopes_.push_back({ObjectRef(root), ObjectRef(back)});
    if (back) selected_ = back;
}

void UISystem::popFocusScope(GameObject* root) {
    // Also sweeps out scopes whose root no longer exists.
    std::erase_if(scopes_, [root](const FocusScope& s) { return !s.root || s.root.get() == root; });
}

// A scope whose root is hidden is passed over but keeps its place, so it counts again once shown.
// The pointer returned holds only until scopes_ changes.
const UISystem::FocusScope* UISystem::topScope() const {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it)
        if (GameObject* r = it->root.get(); r && r->activeInHierarchy()) return &*it;
    return nullptr;
}

GameObject* UISystem::focusScope() const {
    const FocusScope* s = topScope();
    return s ? s->root.get() : nullptr;
}

bool UISystem::back() {
    const FocusScope* s = topScope();
    if (!s) return false;
    GameObject* b = s->back.get();
    return b && click(b);
}

namespace {
// `o` is active in the hierarchy; its children are when they are themselves (and not destroyed).
void collectShown(GameObject* o, std::vector<GameObject*>& out) {
    // A parent goes in before its children, so that they are drawn over it.
    out.push_back(o);
    for (Transform* t : o->transform().children()) {
        GameObject* c = t->gameObject();
        if (c->uiRect() && c->activeSelf() && !c->isDestroyed()) collectShown(c, out);
    }
}
void collect(GameObject* root, std::vector<GameObject*>& out) {
    if (root->activeInHierarchy()) collectShown(root, out);
}
template <class F>
void forEachHandler(GameObject* o, F f) {
    // Goes by index and reads the size each round, because a handler may add components and so
    // move the vector's storage.
    for (std::size_t i = 0; i < o->components().size(); ++i)
        if (auto* h = o->components()[i]->as<PointerHandler>()) {
            auto* s = o->components()[i]->as<Script>();
            if (s && (!s->enabled())) continue;
            f(h);
        }
}
}  // namespace

void UISystem::rectGone(GameObject* o) {
    rects_.erase(std::remove(rects_.begin(), rects_.end(), o), rects_.end());
    std::erase(canvases_, o);
}

// Clears out many ended objects in one pass instead of one search per object. It reads
// isDestroyed() on each entry, so the objects must still be in memory when it is called.
void UISystem::endedTogether() {
    auto ended = [](const GameObject* o) { return o->isDestroyed(); };
    std::erase_if(rects_, ended);
    std::erase_if(canvases_, ended);
}

namespace {
// A reference height of 720 on a 1080 pixel high screen gives 1.5. Without a reference height, or
// with a screen of no height, the scale is 1, so that fit() never divides by zero.
float canvasScale(const UIRect& r, Vec2 screen) {
    float k = r.referenceHeight > 0 ? screen.y / r.referenceHeight : 1.0f;
    return k <= 0 ? 1 : k;
}
}  // namespace

void UISystem::fit(GameObject* o, UIRect& r) {
    float k = canvasScale(r, screenSize);
    o->transform().setLocalScale({k, k, 1});
    // The size is in canvas units: 1920 by 1080 pixels at scale 1.5 become 1280 by 720, which
    // scaled again cover the screen exactly.
    r.size = {screenSize.x / k, screenSize.y / k};
    r.anchor = {0, 0};
    r.pivot = {0, 0};
    o->transform().setLocalPosition({0, 0, 0});
}

// Whether the canvas stands as fitting it to this screen would leave it.
bool UISystem::fitted(const GameObject* o, const UIRect& r) const {
    // Exact comparison of floats works because these are the same expressions fit() stores.
    // Skipping a needless fit matters, since each write to the transform stamps it as changed and
    // outdates what is kept about it.
    Vec2 screen = screenSize;
    float k = canvasScale(r, screen);
    const Transform& t = o->transform();
    return t.localScale() == Vec3{k, k, 1} && t.localPosition() == Vec3{0, 0, 0} && r.size == Vec2{screen.x / k, screen.y / k} &&
           r.anchor == Vec2{0, 0} && r.pivot == Vec2{0, 0};
}

void UISystem::layout() {
    // The full walk rebuilds canvases_ and runs on request or when the screen size changes. Other
    // calls look only at the canvases already found and refit those that something has altered.
    if (walkAll_ || !(fittedScreen_ == screenSize)) {
        walkAll_ = false;
        fittedScreen_ = screenSize;
        canvases_.clear();
        for (GameObject* o : rects_) {
            UIRect* r = o->uiRect();
            if (!r || !r->fillsScreen()) continue;
            if (!fitted(o, *r)) fit(o, *r);
            canvases_.push_back(o);
        }
        return;
    }
    for (GameObject* o : canvases_) {
        UIRect* r = o->uiRect();
        if (r && !fitted(o, *r)) fit(o, *r);
    }
}

std::vector<GameObject*> UISystem::roots() const {
    // The roots among the live rectangles rather than among all objects (a battle's map has thousands);
    // objects are numbered as they are made, so equal orders keep the order of making.
    std::vector<GameObject*> roots;
    for (GameObject* o : rects_) {
        Transform* p = o->transform().parent();
        if (p && p->gameObject()->uiRect()) continue;
        roots.push_back(o);
    }
    std::sort(roots.begin(), roots.end(), [](GameObject* a, GameObject* b) {
        // The id settles ties, since std::sort does not keep equal elements in order by itself.
        int sa = a->uiRect()->sortOrder, sb = b->uiRect()->sortOrder;
        return sa != sb ? sa < sb : a->id() < b->id();
    });
    return roots;
}

std::vector<GameObject*> UISystem::drawOrder() const {
    std::vector<GameObject*> out;
    for (GameObject* r : roots()) collect(r, out);
    return out;
}

namespace {
// The last of `o`'s shown subtree in drawing order that `wanted` accepts: later children (each
// with its descendants) before earlier ones, and `o` itself, drawn under them all, last. The hit
// test stops at the first it meets, so that the controls drawn over the rest are reached without
// walking what lies beneath them (a battle's hundreds of reserve icons).
template <class F>
GameObject* lastShown(GameObject* o, const F& wanted) {
    const std::vector<Transform*>& children = o->transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        GameObject* c = (*it)->gameObject();
        if (!c->uiRect() || !c->activeSelf() || c->isDestroyed()) continue;
        if (GameObject* found = lastShown(c, wanted)) return found;
    }
    return wanted(o) ? o : nullptr;
}
}  // namespace

// A child reaching outside its parent can still be hit, as bounds are tested per object; only a
// cutting view limits it. An object that does not catch pointers lets the point through to what
// lies under it.
GameObject* UISystem::hitTest(Vec2 pt) const {
    auto catches = [pt](GameObject* o) {
        if (!o->uiRect()->catchesPointers() || !o->uiRect()->contains(pt)) return false;
        // Not outside a view that shows only part of what it holds.
        for (const UIRect* c = cuttingRect(o); c; c = cuttingRect(c->gameObject()))
            if (!c->contains(pt)) return false;
        return true;
    };
    const std::vector<GameObject*> order = roots();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->activeInHierarchy())
            if (GameObject* found = lastShown(*it, catches)) return found;
    return nullptr;
}

void UISystem::handleDown(int id, Vec2 pos) {
    touches_.push_back(Touch{id, pos, Touch::Phase::Began});
    GameObject* target = hitTest(pos);
    // Recorded even without a target, so that the lift finds its entry and removes it.
    pointers_.push_back(Pointer{id, target, pos});
    if (!target) return;
    ObjectRef ref(target);
    if (auto* b = target->GetComponent<Button>()) {
        if (b->interactable) {
            selected_ = target;
            // Stored as id + 1 because 0 means not pressed: finger 0 is kept as 1.
            b->pressedBy_ = id + 1;
            // A copy, since a callback may change the list or destroy the button while it runs;
            // the reference is checked after each call for that reason.
            auto handlers = b->onDown;
            for (auto& h : handlers) { h(); if (!ref) return; }
        }
    }
    forEachHandler(target, [&](PointerHandler* h) { if (ref) h->OnPointerDown(PointerEvent{id, pos}); });
}

void UISystem::handleMove(int id, Vec2 pos) {
    // A touch that began in this dispatch stays Began when it also moves, so its start is not
    // lost; only its position follows.
    for (auto& t : touches_)
        if (t.fingerId == id && t.phase != Touch::Phase::Ended) { t.position = pos; if (t.phase != Touch::Phase::Began) t.phase = Touch::Phase::Moved; }
    for (auto& p : pointers_) {
        if (p.id != id) continue;
        p.pos = pos;
        if (GameObject* target = p.target.get())
            forEachHandler(target, [&](PointerHandler* h) { h->OnDrag(PointerEvent{id, pos}); });
    }
}

void UISystem::handleUp(int id, Vec2 pos) {
    for (auto& t : touches_)
        if (t.fingerId == id) { t.position = pos; t.phase = Touch::Phase::Ended; }
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == id; });
    if (it == pointers_.end()) return;
    GameObject* target = it->target.get();
    // Removed before any callback runs, as a callback may change pointers_, for instance through
    // clear().
    pointers_.erase(it);
    if (!target) return;
    ObjectRef ref(target);
    forEachHandler(target, [&](PointerHandler* h) { if (ref) h->OnPointerUp(PointerEvent{id, pos}); });
    if (!ref) return;
    if (auto* b = target->GetComponent<Button>()) {
        bool wasPressed = b->pressedBy_ == id + 1;
        b->pressedBy_ = 0;
        auto ups = b->onUp;
        for (auto& h : ups) { h(); if (!ref) return; }
        // A click needs the finger that pressed the button and a lift inside its bounds. The state
        // is read after the onUp callbacks, so one that disables or hides the button prevents the
        // click.
        if (wasPressed && b->interactable && target->activeInHierarchy() && target->uiRect()->contains(pos)) {
            if (onButtonClick) onButtonClick(target);
            if (!ref) return;
            auto clicks = b->onClick;
            for (auto& h : clicks) { h(); if (!ref) return; }
        }
    }
}

// Only the topmost catching object gets the scroll; it is not handed on to a parent.
void UISystem::handleScroll(const ScrollEvent& e) {
    GameObject* target = hitTest(e.position);
    if (!target) return;
    ObjectRef ref(target);
    forEachHandler(target, [&](PointerHandler* h) { if (ref) h->OnScroll(e); });
}

void UISystem::dispatch() {
    if (queue_.empty() && touches_.empty()) return;  // no finger down and none coming: nothing to do
    // Touches that ended last frame are gone; the others stand still unless moved this frame.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [](const Touch& t) { return t.phase == Touch::Phase::Ended; }),
                   touches_.end());
    // Done before the queue is played, so that this frame's events overwrite it. A finger pressed
    // in one frame, held in the next and lifted in a third reads Began, Stationary, Ended; a press
    // and lift in one dispatch leave only Ended.
    for (auto& t : touches_) t.phase = Touch::Phase::Stationary;
    // Events queued by callbacks land in the emptied queue_ and wait for the next dispatch, while
    // the loop runs over a list that cannot change.
    auto q = std::move(queue_);
    queue_.clear();
    for (auto& r : q) {
        switch (r.kind) {
            case Raw::Down: handleDown(r.id, r.pos); break;
            case Raw::Move: handleMove(r.id, r.pos); break;
            case Raw::Up: handleUp(r.id, r.pos); break;
            case Raw::Scroll: handleScroll(r.scroll); break;
        }
    }
}

bool UISystem::click(GameObject* obj) {
    if (!obj || !obj->uiRect() || !obj->activeInHierarchy()) return false;
    UIRect* r = obj->uiRect();
    Vec2 mn = r->screenMin(), sz = r->screenSize();
    Vec2 c{mn.x + sz.x / 2, mn.y + sz.y / 2};
    // A finger of its own, pressed and lifted at the control's centre; the hit test decides, as for
    // a real finger, unless something covers the control.
    int id = 900 + static_cast<int>(queue_.size());
    // This path runs the button's callbacks at once, before returning, and calls no
    // PointerHandler; without a Button nothing can be delivered.
    if (hitTest(c) != obj) {
        // Covered or not catching pointers: deliver to the control itself.
        if (auto* b = obj->GetComponent<Button>()) {
            if (!b->interactable) return false;
            selected_ = obj;
            for (auto& h : b->onDown) h();
            for (auto& h : b->onUp) h();
            if (onButtonClick) onButtonClick(obj);
            for (auto& h : b->onClick) h();
            return true;
        }
        return false;
    }
    // Only queued: the callbacks run at the next dispatch, and true means the press was accepted.
    // Each click adds two events, so on an empty queue the first gets id 900 and a second one 902.
    pointerDown(id, c);
    pointerUp(id, c);
    return true;
}

void UIRect::setFillScreen(bool on) {
    if (fillScreen_ == on) return;
    fillScreen_ = on;
    // The short path of layout() neither finds new canvases nor asks whether a known one still
    // fills the screen, so its list has to be rebuilt after this switch.
    Engine::get().ui().relayout();
}
