// Creating, finding and destroying objects of the current scene.
#pragma once
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object_template.h"

GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
GameObject* Instantiate(const TemplateRef& tmpl, Vec3 position, const Mat3& rotation, GameObject* parent = nullptr);
inline GameObject* Instantiate(const TemplateRef& tmpl, Vec3 position, GameObject* parent = nullptr) {
    return Instantiate(tmpl, position, Mat3::identity(), parent);
}
void Destroy(GameObject* obj);           // at the end of the frame
void DestroyImmediate(GameObject* obj);  // now
void DontDestroyOnLoad(GameObject* obj);
GameObject* FindByName(const std::string& name);  // active objects only

std::vector<GameObject*> allObjects();  // live objects in creation order
// The same walk without the copy (objects made during it are not reached).
void forEachLiveObject(void (*visit)(GameObject*, void*), void* context);

// The first active object, in creation order, that `has` accepts; null when none does.
GameObject* firstActiveObject(bool (*has)(const GameObject&));

// The first active object's component of class T (or of a class derived from it), in creation order.
template <class T>
T* FindObjectOfType() {
    GameObject* o = firstActiveObject([](const GameObject& g) { return g.GetComponent<T>() != nullptr; });
    return o ? o->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    forEachLiveObject(
        [](GameObject* o, void* found) {
            if (o->activeInHierarchy())
                for (auto& c : o->components())
                    if (auto* t = c->template as<T>()) static_cast<std::vector<T*>*>(found)->push_back(t);
        },
        &out);
    return out;
}
