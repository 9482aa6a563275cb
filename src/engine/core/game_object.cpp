/*
 * Implements scene objects and the component and behaviour calls that need the engine. Little is
 * decided here: activation, destruction, reparenting and enabling go to the World, and routines go
 * to the scheduler of the engine that owns the object. The object itself holds its component list
 * and its own active switch.
 */
#include "engine/core/game_object.h"

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() {
    // Components go in reverse order so the Transform, added first, goes last.
    while (!components_.empty()) components_.pop_back();
}

GameObject& GameObject::create(std::string name) {
    return Engine::current().world().createObject(std::move(name));
}

// Returns the first match in the order the world lists its objects; inactive objects and those
// awaiting destruction are passed over.
GameObject* GameObject::find(std::string_view name) {
    for (GameObject* o : Engine::current().world().allObjects()) {
        if (o->name() == name && o->activeInHierarchy() && !o->isBeingDestroyed()) return o;
    }
    return nullptr;
}

Engine& GameObject::engine() const {
    return world_ ? world_->engineRef() : Engine::current();
}

// One switched-off ancestor is enough: a child whose own switch is on still reads inactive under
// it.
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        if (!t->gameObject().activeSelf_) return false;
    }
    return true;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    world_->activeChanging(*this, active);
}

// The back pointer and the list entry are set before onAttached, so that hook can already reach
// its object and sibling components. The world hears of the component last.
void GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    c.onAttached();
    if (world_) world_->componentAttached(c);
}

void GameObject::destroy() {
    world_->requestDestroy(*this);
}

void GameObject::dontDestroyOnLoad() {
    world_->makeSurvivor(*this);
}

void GameObject::onParentChanged() {
    if (world_) world_->parentChanged(*this);
}

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}

void Component::destroy() {
    if (gameObject_ && gameObject_->world_) gameObject_->world_->requestDestroy(*this);
}

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the world is told, so isActiveAndEnabled already gives the new answer during
    // that call.
    enabled_ = enabled;
    gameObject().engine().world().behaviourEnabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject().activeInHierarchy();
}

RoutineHandle Behaviour::startRoutine(Routine routine) {
    return gameObject().engine().routines().start(this, std::move(routine));
}

void Behaviour::stopRoutine(const RoutineHandle& handle) {
    gameObject().engine().routines().stop(handle);
}

void Behaviour::stopAllRoutines() {
    gameObject().engine().routines().stopAllOf(this);
}

}  // namespace engine
