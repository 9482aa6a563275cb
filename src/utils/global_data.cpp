/*
 * Every object that wakes registers under its name in a map local to the current engine.
 */
#include "utils/global_data.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

#include <map>
#include <string>

namespace utils {
namespace {

// The kept objects of one engine, by name.
struct KeptObjects {
    std::map<std::string, engine::Ref<engine::GameObject>> byName;
};

}  // namespace

void GlobalData::awake() {
    engine::GameObject& object = gameObject();
    object.dontDestroyOnLoad();
    auto& kept = engine::Engine::current().local<KeptObjects>().byName;
    auto it = kept.find(object.name());
    // The reference reads as none once its object is destroyed, so the name can be taken again. An
    // object that wakes twice is not treated as its own duplicate.
    if (it != kept.end() && it->second && it->second.get() != &object) {
        object.destroy();
        return;
    }
    kept[object.name()] = &object;
}

bool GlobalData::IsKept(const std::string& name) {
    auto& kept = engine::Engine::current().local<KeptObjects>().byName;
    auto it = kept.find(name);
    return it != kept.end() && it->second;
}

}  // namespace utils
