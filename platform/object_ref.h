// A weak reference to an object that reads as null once its object is gone.
#pragma once
#include <cstdint>

#include "platform/game_object.h"

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(GameObject* o) : obj_(o), id_(o ? o->id() : 0) {}  // NOLINT: a reference is made from an object
    GameObject* get() const;
    explicit operator bool() const { return get() != nullptr; }
    GameObject* operator->() const { return get(); }

private:
    GameObject* obj_ = nullptr;
    std::uint64_t id_ = 0;
};
