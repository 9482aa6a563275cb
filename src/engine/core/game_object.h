// A scene object: a name, an active switch, a transform and components found by type.
// Objects are owned by their scene; destruction is deferred to the end of the frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/component_cast.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;
class World;
class Engine;

class GameObject final : public Object {
public:
    // Creates an active object at the scene root of the current engine's active scene.
    static GameObject& create(std::string name = "GameObject");
    // Finds an active object by name in every loaded scene, or null.
    static GameObject* find(std::string_view name);

    ~GameObject() override;

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }
    Engine& engine() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    template <typename T, typename... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }

    template <typename T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (c->isBeingDestroyed()) continue;
            if (auto* t = cachedDynamicCast<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (c->isBeingDestroyed()) continue;
            if (auto* t = cachedDynamicCast<T>(c.get())) out.push_back(t);
        }
        return out;
    }
    // Depth first, this object first; inactive objects only when asked for.
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* c : transform_->children()) {
            if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its parents.
    template <typename T>
    T* getComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent()) {
            if (T* c = t->gameObject().getComponent<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Destroys this object and its children at the end of the frame.
    void destroy();
    bool isBeingDestroyed() const { return destroyPending_; }
    // Keeps this object (a root object) when the scene changes.
    void dontDestroyOnLoad();

private:
    friend class World;
    friend class Transform;
    friend class Component;
    explicit GameObject(std::string name);

    void attach(std::unique_ptr<Component> component);
    void onParentChanged();
    template <typename T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (Transform* c : transform_->children())
            c->gameObject().collectInChildren<T>(out, includeInactive);
    }

    World* world_ = nullptr;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
};

}  // namespace engine
