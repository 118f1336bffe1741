/*
 * Gives game code free functions to make, find and remove objects of the current scene. Most pass
 * the call straight on to Engine or EngineAccess; Instantiate alone puts several steps together,
 * and the functions that destroy or keep an object do nothing when given null.
 */
#include "platform/scene_objects.h"

#include "platform/engine_access.h"

GameObject* CreateObject(const std::string& name, GameObject* parent) { return EngineAccess::createObject(name, parent); }

GameObject* Instantiate(const TemplateRef& tmpl, Vec3 position, const Mat3& rotation, GameObject* parent) {
    static const std::string kNoTemplate = "(no template)";
    GameObject* obj = EngineAccess::createObject(tmpl ? tmpl->name : kNoTemplate, nullptr);
    if (tmpl && tmpl->build) tmpl->build(*obj);
    obj->transform().setPosition(position);
    obj->transform().setRotation(rotation);
    if (parent) obj->transform().SetParent(&parent->transform(), true);
    // Waking comes last, so that by then the object is built, placed and under its parent; while a
    // scene is being built, the object is not woken here.
    if (!EngineAccess::buildingScene()) Engine::get().Awaken(obj);
    return obj;
}

void Destroy(GameObject* obj) { if (obj) EngineAccess::destroyLater(obj); }
void DestroyImmediate(GameObject* obj) { if (obj) EngineAccess::destroyNow(obj); }
void DontDestroyOnLoad(GameObject* obj) { if (obj) EngineAccess::markPersistent(obj); }

GameObject* FindByName(const std::string& name) {
    return Engine::get().firstObject([&name](GameObject* o) { return o->name == name && o->activeInHierarchy(); });
}

GameObject* firstActiveObject(bool (*has)(const GameObject&)) {
    return Engine::get().firstObject([has](GameObject* o) { return has(*o) && o->activeInHierarchy(); });
}

std::vector<GameObject*> allObjects() { return Engine::get().objects(); }

void forEachActiveComponentOf(int wanted, bool (*is)(Component&), bool (*visit)(Component&, void*), void* context) {
    Engine::get().forEachActiveComponentOf(wanted, is, visit, context);
}
