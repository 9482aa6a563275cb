// The scene objects of one engine: the active scene, the survivors of scene changes, the
// behaviours in creation order, and the lifecycle rules that call their handlers.
#pragma once

#include <cstdint>

#include "engine/core/event.h"
#include "engine/core/scene.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Behaviour;
class Component;
class Engine;
class GameObject;

class World final {
public:
    explicit World(Engine& engine);
    Engine& engineRef() const { return engine_; }
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    GameObject& createObject(std::string name);

    Scene& activeScene() { return *active_; }
    Scene& survivors() { return *survivors_; }
    SceneRegistry& registry() { return registry_; }
    // Replaces the active scene at the end of the frame; survivors stay.
    void loadScene(const std::string& name);
    bool sceneChangePending() const { return pendingScene_.has_value(); }
    Event<const std::string&>& sceneLoaded() { return sceneLoaded_; }

    // While a build runs (a scene builder, an object template), new behaviours wait to be
    // created until the whole build is done, so their fields are set first.
    void beginBuild() { ++buildDepth_; }
    void endBuild();

    // Frame phases, called by Engine in this order.
    void runPendingStarts();
    void fixedUpdate();
    void update();
    void lateUpdate();
    void endOfFrame();

    void broadcastApplicationPause(bool paused);
    void broadcastApplicationQuit();
    // Calls fn(behaviour) for every live behaviour on the object (for contacts, animation events).
    template <typename Fn>
    void forEachBehaviourOn(GameObject& object, Fn fn);
    // Hands a named message to every behaviour on the object now; returns how many received it.
    std::size_t deliverMessage(GameObject& object, const std::string& method, const std::string& argument);
    std::size_t behaviourCount() const;
    std::vector<GameObject*> allObjects() const;
    // Grows whenever an object or component is added, marked for removal or removed, an object
    // changes parent or scene, or the scene changes: a module that keeps an index of the
    // objects holding some component can reuse it while this stays the same.
    std::uint64_t structureVersion() const { return structureVersion_; }

    // Internal: used by GameObject and Component.
    void componentAttached(Component& component);
    void activeChanging(GameObject& object, bool active);
    void behaviourEnabledChanged(Behaviour& behaviour);
    void requestDestroy(GameObject& object);
    void requestDestroy(Component& component);
    void makeSurvivor(GameObject& object);
    void parentChanged(GameObject& object);

private:
    std::uint64_t structureVersion_ = 0;
    void awaken(Behaviour& b);
    void enable(Behaviour& b);
    void disable(Behaviour& b);
    void destroyNow(GameObject& root);
    void destroyComponentNow(Component& component);
    void processDestroyQueues();
    void changeSceneIfPending();
    void unregister(Behaviour& b);
    void moveSubtreeTo(GameObject& object, Scene& scene);
    template <typename Fn>
    void guarded(const char* handler, Fn fn);

    Engine& engine_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> survivors_;
    SceneRegistry registry_;
    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> pendingStarts_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<Behaviour*> awakeQueue_;
    int buildDepth_ = 0;
    std::optional<std::string> pendingScene_;
    Event<const std::string&> sceneLoaded_;
    bool tearingDown_ = false;
};

}  // namespace engine

#include "engine/core/world_inl.h"
