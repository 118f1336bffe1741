#include "platform/game_object.h"

#include "platform/engine_access.h"
#include "platform/physics.h"
#include "platform/ui.h"

GameObject::GameObject(std::string n) : name(std::move(n)), id_(EngineAccess::nextObjectId()), transform_(this) {}
GameObject::~GameObject() = default;

void GameObject::SetActive(bool on) {
    if (active_ == on) return;
    active_ = on;
    transform_.Touch();
    // Children change with their parent; the physics layer reads their chains.
    std::vector<Transform*> stack(transform_.children().begin(), transform_.children().end());
    // Walks all descendants with an explicit stack instead of recursion, switched-off ones
    // included.
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->Touch();
        stack.insert(stack.end(), t->children().begin(), t->children().end());
    }
}

void GameObject::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    if (auto* r = c->as<UIRect>()) uiRect_ = r;
    if (c->as<BoxCollider2D>() || c->as<Rigidbody2D>()) Engine::get().physics().noteObject(this);
    Component* raw = c.get();
    // Most objects carry a few components (a shell four, a blast two): room for them at once
    // rather than a list grown one, two, four.
    if (components_.empty()) components_.reserve(4);
    components_.push_back(std::move(c));
    EngineAccess::noteComponent(raw);
    // A script added to an object that already exists at run time is created at once.
    if (awoken_ && !EngineAccess::buildingScene())
        if (auto* s = raw->as<Script>()) s->Awake();
}

void GameObject::SendMessage(const std::string& operation) {
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (auto* s = components_[i]->as<Script>()) s->CallOperation(operation);
}
