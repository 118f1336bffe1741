// Creating, finding and destroying objects of the current scene.
#pragma once
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object_template.h"

GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
// Position and rotation are in world space even when a parent is given. They are set after the
// template's build, so they replace whatever build gave the object itself.
GameObject* Instantiate(const TemplateRef& tmpl, Vec3 position, const Mat3& rotation, GameObject* parent = nullptr);
inline GameObject* Instantiate(const TemplateRef& tmpl, Vec3 position, GameObject* parent = nullptr) {
    return Instantiate(tmpl, position, Mat3::identity(), parent);
}
void Destroy(GameObject* obj);           // at the end of the frame
void DestroyImmediate(GameObject* obj);  // now
void DontDestroyOnLoad(GameObject* obj);
GameObject* FindByName(const std::string& name);  // active objects only

// Returned by value, so the caller walks its own list even if objects are created meanwhile.
std::vector<GameObject*> allObjects();  // live objects in creation order

// The first active object, in creation order, that `has` accepts; null when none does.
GameObject* firstActiveObject(bool (*has)(const GameObject&));

// The walk over the components of class T (or of classes derived from it) of active objects, in
// creation order, without visiting every object (defined with the engine).
void forEachActiveComponentOf(int wanted, bool (*is)(Component&), bool (*visit)(Component&, void*), void* context);
template <class T>
bool isOfClass(Component& c) {
    return c.as<T>() != nullptr;
}

// The first active object's component of class T (or of a class derived from it), in creation order.
template <class T>
T* FindObjectOfType() {
    GameObject* first = nullptr;
    forEachActiveComponentOf(
        ComponentClass::number<T>(), isOfClass<T>,
        [](Component& c, void* found) {
            *static_cast<GameObject**>(found) = c.gameObject();
            return false;
        },
        &first);
    return first ? first->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    forEachActiveComponentOf(
        ComponentClass::number<T>(), isOfClass<T>,
        [](Component& c, void* found) {
            static_cast<std::vector<T*>*>(found)->push_back(c.as<T>());
            return true;
        },
        &out);
    return out;
}
