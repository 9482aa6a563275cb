/*
 * Holds two process-wide tables from channel name to setter, one for floats and one for colours.
 * Components fill them through the register functions, and applyChannel looks a setter up each
 * time it writes a channel track, so a change takes effect at the next write. The tables are
 * separate, so one name may have a setter in both. Nothing is locked.
 */
#include "engine/animation/animation_channels.h"

#include <map>

namespace engine {
namespace {

// Function-local so components may register from static initialisers in any library.
std::map<std::string, AnimationChannels::FloatSetter, std::less<>>& floatSetters() {
    // The transparent comparator std::less<> lets find take a string_view without building a
    // string for each lookup.
    static std::map<std::string, AnimationChannels::FloatSetter, std::less<>> setters;
    return setters;
}

std::map<std::string, AnimationChannels::ColorSetter, std::less<>>& colorSetters() {
    static std::map<std::string, AnimationChannels::ColorSetter, std::less<>> setters;
    return setters;
}

// The pointer leads into the map's own node. It survives other registrations, but registering the
// same name again changes the setter behind it and unregister leaves it dangling, so callers
// should use it at once and not store it.
template <typename Map>
auto* findIn(Map& map, std::string_view name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

void AnimationChannels::registerFloat(std::string name, FloatSetter setter) {
    floatSetters().insert_or_assign(std::move(name), std::move(setter));
}

void AnimationChannels::registerColor(std::string name, ColorSetter setter) {
    colorSetters().insert_or_assign(std::move(name), std::move(setter));
}

// Removes the name from both tables, so a float and a colour channel that share it go together. An
// unknown name is ignored.
void AnimationChannels::unregister(std::string_view name) {
    if (auto it = floatSetters().find(name); it != floatSetters().end()) floatSetters().erase(it);
    if (auto it = colorSetters().find(name); it != colorSetters().end()) colorSetters().erase(it);
}

const AnimationChannels::FloatSetter* AnimationChannels::findFloat(std::string_view name) {
    return findIn(floatSetters(), name);
}

const AnimationChannels::ColorSetter* AnimationChannels::findColor(std::string_view name) {
    return findIn(colorSetters(), name);
}

}  // namespace engine
