// Base of everything that can be attached to an object.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

class GameObject;
class Transform;

// Finding a component by its class, or by a base of it, is the object model's most frequent
// question. Each class gets a small number the first time it is asked about, and whether a class
// is (or derives from) another is learnt once per pair of numbers and kept, so that the answer is
// a look-up of two integers instead of dynamic_cast's walk over the classes' names.
namespace ComponentClass {
int newNumber();
template <class T>
int number() {
    static const int n = newNumber();
    return n;
}
enum class Kinship : signed char { Unknown, Is, IsNot };
// The kept answers: row by the actual class's number, column by the wanted class's.
struct Answers {
    std::vector<Kinship> cells;
    std::size_t width = 0;
};
inline Answers answers;
inline Kinship known(int actual, int wanted) {
    auto a = static_cast<std::size_t>(actual), w = static_cast<std::size_t>(wanted);
    return w < answers.width && a * answers.width + w < answers.cells.size() ? answers.cells[a * answers.width + w]
                                                                              : Kinship::Unknown;
}
void keep(int actual, int wanted, Kinship kinship);
}  // namespace ComponentClass

class Component {
public:
    virtual ~Component() = default;
    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    // A switched-off script gets no frame or fixed calls; a switched-off collider or renderer is
    // left out of the physics and the picture.
    void SetEnabled(bool on);

    // This component as a T (of T's class or one derived from it, or, for a T that is no
    // component, of a class that also derives from T), or null.
    template <class T>
    T* as() {
        if constexpr (std::is_base_of_v<Component, T>) {
            if (class_ == ComponentClass::number<T>()) return static_cast<T*>(this);
        }
        if (class_ == 0) return dynamic_cast<T*>(this);  // made outside an object
        ComponentClass::Kinship kin = ComponentClass::known(class_, ComponentClass::number<T>());
        if (kin == ComponentClass::Kinship::Unknown) {
            kin = dynamic_cast<T*>(this) ? ComponentClass::Kinship::Is : ComponentClass::Kinship::IsNot;
            ComponentClass::keep(class_, ComponentClass::number<T>(), kin);
        }
        if (kin == ComponentClass::Kinship::IsNot) return nullptr;
        // A base class is reached by a fixed step; an interface beside the component's own line
        // of classes is reached by dynamic_cast, only once it is known to be there.
        if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(this);
        else return dynamic_cast<T*>(this);
    }
    template <class T>
    const T* as() const {
        return const_cast<Component*>(this)->as<T>();
    }

private:
    friend class GameObject;
    friend class Engine;
    virtual void switched() {}  // told when SetEnabled turns the switch
    GameObject* owner_ = nullptr;
    int class_ = 0;  // the number of the class it was made as, once attached to an object
    std::uint64_t attachedAt_ = 0;  // counts attachments: an object's components in the order of its list
    bool enabled_ = true;
};
