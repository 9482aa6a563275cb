/*
 * Owns the objects of the active scene and of a second scene that outlives scene changes, and
 * drives behaviours from awake to onDestroy. Attaching registers a behaviour; it is woken and
 * enabled at once or when the build ends, and enabling queues its start, without which the
 * per-frame passes skip it. requestDestroy and loadScene only take note, and endOfFrame carries
 * them out. Handlers run through guarded and may change the world under a running loop, so
 * behaviours_ keeps null slots until the destroy queues are processed, and state flags are set
 * before the handler they stand for is called.
 */
#include "engine/core/world.h"

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {

// Pre-order list of an object and its descendants.
void collectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    // A with children B and D, where B has a child C, gives A, B, C, D: a parent always precedes
    // its descendants, which destroyNow relies on.
    for (Transform* c : object.transform().children()) collectSubtree(c->gameObject(), out);
}

}  // namespace

World::World(Engine& engine)
    : engine_(engine),
      active_(std::make_unique<Scene>("Untitled")),
      survivors_(std::make_unique<Scene>("DontDestroyOnLoad")) {}

World::~World() {
    tearingDown_ = true;
    // The active scene goes first, so its onDestroy handlers can still reach the survivors. The
    // engine's routine scheduler must still exist here, because unregister calls it.
    for (Scene* scene : {active_.get(), survivors_.get()}) {
        for (GameObject* root : scene->rootObjects()) destroyNow(*root);
    }
}

template <typename Fn>
void World::guarded(const char* handler, Fn fn) {
    // An exception ends only the handler that threw it: it is logged under the handler's name and
    // the calling loop goes on.
    try {
        fn();
    } catch (const std::exception& e) {
        Log::exception(concat(handler, ": ", e.what()));
    } catch (...) {
        Log::exception(concat(handler, ": unknown exception"));
    }
}

GameObject& World::createObject(std::string name) {
    ++structureVersion_;
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject& object = *owned;
    object.world_ = this;
    object.scene_ = active_.get();
    // The scene takes ownership; the reference stays valid because only the pointer moves.
    active_->objects_.push_back(std::move(owned));
    object.transform_ = &object.addComponent<Transform>();
    return object;
}

void World::componentAttached(Component& component) {
    ++structureVersion_;
    auto* b = dynamic_cast<Behaviour*>(&component);
    if (!b) return;
    // The order of attaching is the order in which the per-frame handlers run.
    behaviours_.push_back(b);
    if (buildDepth_ > 0) {
        awakeQueue_.push_back(b);
    } else if (b->gameObject().activeInHierarchy()) {
        awaken(*b);
    }
}

void World::endBuild() {
    // Builds may nest; only the outermost end wakes the queue.
    if (--buildDepth_ > 0) return;
    buildDepth_ = 0;
    // Taken out first, so that a build started by an awake handler fills a fresh queue.
    auto queue = std::move(awakeQueue_);
    awakeQueue_.clear();
    // Behaviours of objects destroyed during the build are gone from behaviours_.
    for (Behaviour* b : queue) {
        if (std::find(behaviours_.begin(), behaviours_.end(), b) == behaviours_.end()) continue;
        // A behaviour on an inactive object is left out here and woken by activeChanging when the
        // object first becomes active.
        if (!b->isBeingDestroyed() && b->gameObject().activeInHierarchy()) awaken(*b);
    }
}

void World::awaken(Behaviour& b) {
    if (!b.awakened_) {
        b.awakened_ = true;
        guarded("awake", [&] { b.awake(); });
    }
    // Checked after awake, which may itself have disabled the behaviour, deactivated its object or
    // asked for its destruction.
    if (b.enabled_ && !b.isBeingDestroyed() && b.gameObject().activeInHierarchy()) enable(b);
}

void World::enable(Behaviour& b) {
    if (b.enableCalled_) return;
    b.enableCalled_ = true;
    guarded("onEnable", [&] { b.onEnable(); });
    // Start is queued once: disabling and enabling again before it has run adds no second entry.
    if (!b.started_ && !b.startQueued_) {
        b.startQueued_ = true;
        pendingStarts_.push_back(&b);
    }
}

void World::disable(Behaviour& b) {
    if (!b.enableCalled_) return;
    b.enableCalled_ = false;
    guarded("onDisable", [&] { b.onDisable(); });
}

void World::activeChanging(GameObject& object, bool active) {
    std::vector<GameObject*> subtree;
    collectSubtree(object, subtree);
    std::vector<bool> before;
    before.reserve(subtree.size());
    // Recorded before the switch, since the state of every descendant depends on activeSelf_ of
    // this object.
    for (GameObject* o : subtree) before.push_back(o->activeInHierarchy());
    object.activeSelf_ = active;
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        GameObject* o = subtree[i];
        const bool now = o->activeInHierarchy();
        // A child that is switched off itself is inactive both before and after, so it gets no
        // handler call.
        if (now == before[i]) continue;
        for (Behaviour* b : o->getComponents<Behaviour>()) {
            if (now) {
                // Behaviours still waiting for the end of a build are created there.
                if (!b->awakened_ && buildDepth_ > 0) continue;
                awaken(*b);
            } else {
                disable(*b);
                // Routines stop when the object goes inactive; behaviourEnabledChanged, which
                // turns off just the behaviour, leaves them running.
                engine_.routines().stopAllOf(b);
            }
        }
    }
}

void World::behaviourEnabledChanged(Behaviour& b) {
    // Before awake the flag alone is enough, as awaken reads enabled_ later.
    if (!b.awakened_) return;
    if (b.enabled_ && b.gameObject().activeInHierarchy()) {
        enable(b);
    } else {
        disable(b);
    }
}

void World::runPendingStarts() {
    // A start handler may create further behaviours; their starts form the next batch and still
    // run in this call.
    while (!pendingStarts_.empty()) {
        auto batch = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (Behaviour* b : batch) {
            // The batch holds plain pointers, so each is looked up in behaviours_ before it is
            // read.
            if (std::find(behaviours_.begin(), behaviours_.end(), b) == behaviours_.end()) continue;
            b->startQueued_ = false;
            // A behaviour disabled in the meantime loses its place here, and the next enable
            // queues it again.
            if (b->started_ || !b->enableCalled_ || b->isBeingDestroyed()) continue;
            b->started_ = true;
            guarded("start", [&] { b->start(); });
        }
    }
}

void World::fixedUpdate() {
    // The count is fixed up front, so behaviours attached by a handler wait for the next pass.
    // Indexing, unlike iterators, survives the list growing meanwhile.
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Null marks a behaviour destroyed since the list was last compacted.
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->enableCalled_) guarded("fixedUpdate", [&] { b->fixedUpdate(); });
    }
}

void World::update() {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->enableCalled_) guarded("update", [&] { b->update(); });
    }
}

void World::lateUpdate() {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->enableCalled_) guarded("lateUpdate", [&] { b->lateUpdate(); });
    }
}

void World::broadcastApplicationPause(bool paused) {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        // Does not wait for start, unlike the update passes.
        if (b && b->enableCalled_) guarded("onApplicationPause", [&] { b->onApplicationPause(paused); });
    }
}

std::size_t World::deliverMessage(GameObject& object, const std::string& method, const std::string& argument) {
    std::size_t received = 0;
    // Disabled behaviours receive messages too; only their object has to be active.
    for (Behaviour* b : object.getComponents<Behaviour>()) {
        if (!b->awakened_ || b->isBeingDestroyed()) continue;
        // A handler that throws is not counted as having received the message.
        guarded("onMessage", [&] { received += b->onMessage(method, argument) ? 1 : 0; });
    }
    return received;
}

void World::broadcastApplicationQuit() {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        // Disabled behaviours are told as well, as long as awake has run.
        if (b && b->awakened_) guarded("onApplicationQuit", [&] { b->onApplicationQuit(); });
    }
}

void World::requestDestroy(GameObject& object) {
    ++structureVersion_;
    if (object.destroyPending_) return;
    std::vector<GameObject*> subtree;
    collectSubtree(object, subtree);
    // The whole subtree is marked, so a later request for a descendant returns early and only the
    // top object is queued.
    for (GameObject* o : subtree) o->destroyPending_ = true;
    destroyQueue_.push_back(&object);
}

void World::requestDestroy(Component& component) {
    ++structureVersion_;
    // The transform cannot be removed alone, since walking the hierarchy needs one on every
    // object.
    if (component.destroyPending_ || dynamic_cast<Transform*>(&component)) return;
    component.destroyPending_ = true;
    componentDestroyQueue_.push_back(&component);
}

void World::unregister(Behaviour& b) {
    auto it = std::find(behaviours_.begin(), behaviours_.end(), &b);
    // Cleared rather than erased, so that loops indexing behaviours_ do not skip a neighbour.
    if (it != behaviours_.end()) *it = nullptr;
    engine_.routines().stopAllOf(&b);
}

void World::destroyNow(GameObject& root) {
    ++structureVersion_;
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    for (GameObject* o : subtree) o->destroyPending_ = true;
    for (GameObject* o : subtree) {
        // Every onDisable in the subtree runs before the first onDestroy, while all its objects
        // still exist.
        for (Behaviour* b : o->getComponents<Behaviour>()) disable(*b);
    }
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b) continue;
            // Pairs with awake: a behaviour that was never woken gets no onDestroy.
            if (b->awakened_) guarded("onDestroy", [&] { b->onDestroy(); });
            unregister(*b);
        }
        for (auto& c : o->components_) c->onDetaching();
    }
    root.transform().detachFromParent();
    // Children first, so no object outlives the parent it points at.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* o = *it;
        auto& list = o->scene_->objects_;
        auto found = std::find_if(list.begin(), list.end(), [o](const auto& p) { return p.get() == o; });
        if (found == list.end()) continue;
        // Moved out and erased from the list before deletion, so the list never holds an object
        // that is half destroyed.
        std::unique_ptr<GameObject> doomed = std::move(*found);
        list.erase(found);
        doomed.reset();
    }
}

void World::destroyComponentNow(Component& component) {
    ++structureVersion_;
    GameObject& owner = component.gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        disable(*b);
        if (b->awakened_) guarded("onDestroy", [&] { b->onDestroy(); });
        unregister(*b);
    }
    component.onDetaching();
    auto& list = owner.components_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; }),
               list.end());
}

void World::processDestroyQueues() {
    // Handlers may request more destruction while a batch runs, so this repeats until both queues
    // stay empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Components go before objects: deleting an object deletes its components, and the
        // pointers in this batch would dangle.
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Component* c : components) {
            // A component whose object is going too goes with it.
            if (!c->gameObject().isBeingDestroyed()) destroyComponentNow(*c);
        }
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        // One queued object may have been moved under another and go with it; its weak reference
        // then reads null and it is skipped.
        std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
        for (auto& ref : refs) {
            if (GameObject* o = ref.get()) destroyNow(*o);
        }
    }
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
}

void World::loadScene(const std::string& name) {
    // The last call before the end of the frame wins.
    pendingScene_ = name;
}

void World::changeSceneIfPending() {
    if (!pendingScene_) return;
    ++structureVersion_;
    const std::string name = *pendingScene_;
    // Cleared before the builder and handlers run, so a scene they request is kept for the next
    // change.
    pendingScene_.reset();
    const SceneBuilder* builder = registry_.find(name);
    if (!builder) {
        Log::error(
            concat("Scene '", name, "' couldn't be loaded because it has not been added to the build"));
        // An unknown name leaves the current scene running.
        return;
    }
    for (GameObject* root : active_->rootObjects()) destroyNow(*root);
    // Carries out what the onDestroy handlers requested and compacts behaviours_ before the old
    // scene is replaced.
    processDestroyQueues();
    active_ = std::make_unique<Scene>(name);
    // Holds back awake until the builder is done, so handlers find the whole scene in place.
    beginBuild();
    try {
        (*builder)(engine_);
    } catch (const std::exception& e) {
        Log::exception(concat("Building scene ", name, ": ", e.what()));
    }
    endBuild();
    engine_.notifySceneChanged();
    Log::info(concat("Scene loaded: ", name));
    sceneLoaded_.raise(name);
}

void World::endOfFrame() {
    // Must come before the scene change, which deletes objects directly and would leave queued
    // pointers dangling.
    processDestroyQueues();
    changeSceneIfPending();
    // Takes what was marked for destruction while the new scene was built and announced.
    processDestroyQueues();
}

void World::makeSurvivor(GameObject& object) {
    ++structureVersion_;
    // The whole tree moves from its root, so a parent and its children stay in one scene.
    Transform* root = object.transform().root();
    moveSubtreeTo(root->gameObject(), *survivors_);
}

void World::parentChanged(GameObject& object) {
    ++structureVersion_;
    Transform* parent = object.transform().parent();
    // Runs after the link has changed. An object detached to no parent stays in the scene it is
    // in.
    if (parent && parent->gameObject().scene_ != object.scene_)
        moveSubtreeTo(object, *parent->gameObject().scene_);
}

void World::moveSubtreeTo(GameObject& object, Scene& scene) {
    ++structureVersion_;
    std::vector<GameObject*> subtree;
    collectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        if (o->scene_ == &scene) continue;
        auto& from = o->scene_->objects_;
        auto found = std::find_if(from.begin(), from.end(), [o](const auto& p) { return p.get() == o; });
        if (found == from.end()) continue;
        // Only ownership moves, to the end of the target's list, so pointers to the object stay
        // valid.
        scene.objects_.push_back(std::move(*found));
        from.erase(found);
        o->scene_ = &scene;
    }
}

std::size_t World::behaviourCount() const {
    // Skips the null slots, so the count is right between compactions.
    return static_cast<std::size_t>(
        std::count_if(behaviours_.begin(), behaviours_.end(), [](auto* b) { return b; }));
}

std::vector<GameObject*> World::allObjects() const {
    std::vector<GameObject*> out;
    for (const Scene* s : {active_.get(), survivors_.get()}) {
        for (const auto& o : s->objects_) out.push_back(o.get());
    }
    return out;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (!o->transform().parent()) out.push_back(o.get());
    }
    return out;
}

}  // namespace engine
