// Base of single-instance behaviours: the one T of the running application, bound to a scene
// object that is found, or else created as "[@T]", on first use. Main thread only.
#pragma once

#include "engine/core/application.h"
#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "utils/type_name.h"

#include <string>

namespace utils {

// Use as `class Service final : public utils::SingletonMono<Service>` with a public
// parameterless constructor (the engine's addComponent makes it).
template <typename T>
class SingletonMono : public engine::Behaviour {
public:
    // The stored T if its object still exists; else an active T already in a loaded scene; else
    // a T on a new scene object named "[@" + type name + "]". Needs a current engine.
    static T& Instance() {
        if (!IsInstanceValid()) singleton = findOrCreate();
        return *singleton;
    }
    // The same, but none while the application is not playing (no current engine).
    static T* instance() {
        if (!engine::Application::isPlaying()) return nullptr;
        return &Instance();
    }
    // Whether a T is stored and its scene object still exists.
    static bool IsInstanceValid() { return static_cast<bool>(singleton); }
    // The stored T, else an active T already in a loaded scene, else none: never makes one.
    static T* Existing() {
        if (IsInstanceValid()) return singleton.get();
        engine::Engine* current = engine::Engine::currentOrNull();
        if (!current) return nullptr;
        if (T* found = findActive(*current)) singleton = found;
        return singleton.get();
    }

    // The name a T created by Instance gets, from the type name alone.
    static std::string objectName() { return "[@" + readableTypeName<T>() + "]"; }

    // What a scene editor's reset does: the object takes the type's name.
    void Reset() { gameObject().setName(readableTypeName<T>()); }

protected:
    SingletonMono() = default;

    // Weak, so that it reads as none once the object is destroyed (also with its engine).
    static inline engine::Ref<T> singleton{};

private:
    static T* findActive(engine::Engine& current) {
        for (engine::GameObject* object : current.world().allObjects()) {
            if (!object->activeInHierarchy()) continue;
            if (T* found = object->getComponent<T>()) return found;
        }
        return nullptr;
    }
    static T* findOrCreate() {
        if (T* found = findActive(engine::Engine::current())) return found;
        return &engine::GameObject::create(objectName()).template addComponent<T>();
    }
};

}  // namespace utils
