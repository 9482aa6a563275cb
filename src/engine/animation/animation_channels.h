// Named animatable values of components the engine's core does not know (interface images and
// texts, ...). A component family registers a setter under a name such as "Image.alpha"; clips
// write it through FloatChannel or ColorChannel tracks. A setter gets the track's target object,
// finds its component there and returns false when the object has none. Main thread only.
#pragma once

#include "engine/core/color.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

class AnimationChannels final {
public:
    using FloatSetter = std::function<bool(GameObject&, float)>;
    using ColorSetter = std::function<bool(GameObject&, const Color&)>;

    // Registering a name again replaces its setter.
    static void registerFloat(std::string name, FloatSetter setter);
    static void registerColor(std::string name, ColorSetter setter);
    static void unregister(std::string_view name);

    // Null when no setter of that kind has the name.
    static const FloatSetter* findFloat(std::string_view name);
    static const ColorSetter* findColor(std::string_view name);
};

}  // namespace engine
