// Scene objects of the services that register themselves in a class-wide field when created:
// the first one registers, a later one removes itself, and a lookup with none registered writes
// the same error line for every such service.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace services {

// The registered object, or none after the error line.
template <typename T>
T* registeredOrNone(const engine::Ref<T>& instance) {
    if (!instance) {
        engine::Log::error("InterstitialManager instance is null, is this an error?");
        return nullptr;
    }
    return instance.get();
}

// Registers `self` unless another one is registered, in which case `self` removes itself.
// Returns whether `self` is the registered one.
template <typename T>
bool registerOrRemove(engine::Ref<T>& instance, T& self) {
    if (instance && instance.get() != &self) {
        self.destroy();
        return false;
    }
    instance = &self;
    return true;
}

// The registered object outlives scene changes (called from its start).
template <typename T>
void keepIfRegistered(const engine::Ref<T>& instance, T& self) {
    if (instance.get() == &self) self.gameObject().dontDestroyOnLoad();
}

}  // namespace services
