// Base of everything that can be attached to an object.
#pragma once

class GameObject;
class Transform;

class Component {
public:
    virtual ~Component() = default;
    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    // A switched-off script gets no frame or fixed calls; a switched-off collider or renderer is
    // left out of the physics and the picture.
    void SetEnabled(bool on);

private:
    friend class GameObject;
    virtual void switched() {}  // told when SetEnabled turns the switch
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
};
