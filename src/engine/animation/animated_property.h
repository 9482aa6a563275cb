// The properties an animation track can write on a scene object: its transform, its active
// switch, a renderer's material colour, a sprite renderer's colour, and named channels that
// other component families register (AnimationChannels).
#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <string>
#include <utility>

namespace engine {

class GameObject;

enum class AnimatedProperty : std::uint8_t {
    LocalPosition,  // the whole vector
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalScale,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    LocalEulerAngles,  // degrees
    LocalEulerAnglesX,
    LocalEulerAnglesY,
    LocalEulerAnglesZ,
    Active,         // on while the value is above 0.5; always stepped
    MaterialColor,  // named colour property of the first renderer's material
    MaterialAlpha,  // alpha of that property only
    SpriteColor,    // the sprite renderer's colour
    SpriteAlpha,
    FloatChannel,  // a registered float channel, by name
    ColorChannel,  // a registered colour channel, by name
};

// The shape of a property's value: how many of a keyframe's four components it reads.
enum class PropertyKind : std::uint8_t { Scalar, Vector3, Color, Switch };

PropertyKind propertyKind(AnimatedProperty property);
// Whether the property needs a name (a material property or a channel).
bool propertyNeedsName(AnimatedProperty property);

// What a track writes: a child of the animator's object found by its path of names ("a/b"; ""
// for the object itself), a property and, where the property takes one, its name.
struct AnimationTarget {
    AnimationTarget() = default;
    AnimationTarget(std::string childPath, AnimatedProperty animated, std::string propertyName = {})
        : path(std::move(childPath)), property(animated), name(std::move(propertyName)) {}

    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::string name;
};

// Writes `value` (a float in x, a vector in xyz, a colour in xyzw) into the property of
// `object`. Returns false when the object lacks what the property needs (no renderer, no such
// channel), and then changes nothing.
bool applyProperty(GameObject& object, const AnimationTarget& target, const Vec4& value);

}  // namespace engine
