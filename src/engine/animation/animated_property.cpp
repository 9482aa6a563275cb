/*
 * Writes one sampled keyframe value into a live scene object, and tells what shape of value and
 * whether a name each property takes. applyProperty is the entry: it handles transform and active
 * properties itself and hands material, sprite and channel properties to helpers, which look up
 * the component or setter first and return false before writing if there is none. The clip code
 * asks propertyKind and propertyNeedsName when a track is added, so by the time a value arrives
 * here its components are laid out as the property expects. Nothing is kept between calls.
 */
#include "engine/animation/animated_property.h"

#include "engine/animation/animation_channels.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"

namespace engine {
namespace {

Color toColor(const Vec4& v) {
    return {v.x, v.y, v.z, v.w};
}

// Replaces one component (0..2) of a vector, or the whole vector when axis is negative.
Vec3 withAxis(Vec3 current, int axis, const Vec4& value) {
    if (axis < 0) return Vec3(value);
    // A single-component track carries its number in x whichever axis it drives, so y and z of the
    // value are ignored. The other two components keep what the caller read from the transform.
    current[axis] = value.x;
    return current;
}

bool applyMaterial(GameObject& object, const AnimationTarget& target, const Vec4& value) {
    Renderer* renderer = object.getComponent<Renderer>();
    if (!renderer) return false;
    Material& material = renderer->material();
    if (target.property == AnimatedProperty::MaterialColor) {
        material.setColor(target.name, toColor(value));
    } else {
        // The colour is read back so that only its alpha changes: (1, 0.5, 0, 1) with a value of
        // 0.25 becomes (1, 0.5, 0, 0.25).
        Color c = material.getColor(target.name);
        c.a = value.x;
        material.setColor(target.name, c);
    }
    return true;
}

// The else branch stands for SpriteAlpha, the one other property applyProperty sends here, and
// leaves red, green and blue as they are.
bool applySprite(GameObject& object, const AnimationTarget& target, const Vec4& value) {
    auto* sprite = object.getComponent<SpriteRenderer>();
    if (!sprite) return false;
    if (target.property == AnimatedProperty::SpriteColor) {
        sprite->color = toColor(value);
    } else {
        sprite->color.a = value.x;
    }
    return true;
}

bool applyChannel(GameObject& object, const AnimationTarget& target, const Vec4& value) {
    if (target.property == AnimatedProperty::FloatChannel) {
        const auto* setter = AnimationChannels::findFloat(target.name);
        // False has two sources: no setter is registered under the name, or the setter ran and
        // found no fitting component on the object.
        return setter && (*setter)(object, value.x);
    }
    // Anything but FloatChannel is treated as a colour channel, so callers must pass only the two
    // channel properties.
    const auto* setter = AnimationChannels::findColor(target.name);
    return setter && (*setter)(object, toColor(value));
}

}  // namespace

PropertyKind propertyKind(AnimatedProperty property) {
    switch (property) {
        case AnimatedProperty::LocalPosition:
        case AnimatedProperty::LocalScale:
        case AnimatedProperty::LocalEulerAngles:
            return PropertyKind::Vector3;
        case AnimatedProperty::Active:
            return PropertyKind::Switch;
        case AnimatedProperty::MaterialColor:
        case AnimatedProperty::SpriteColor:
        case AnimatedProperty::ColorChannel:
            return PropertyKind::Color;
        // Covers the single axes, the two alphas and FloatChannel. A property added to the enum
        // also counts as a scalar until it gets its own case, and addTrack would then refuse
        // vector or colour keys for it.
        default:
            return PropertyKind::Scalar;
    }
}

bool propertyNeedsName(AnimatedProperty property) {
    switch (property) {
        case AnimatedProperty::MaterialColor:
        case AnimatedProperty::MaterialAlpha:
        case AnimatedProperty::FloatChannel:
        case AnimatedProperty::ColorChannel:
            return true;
        default:
            return false;
    }
}

bool applyProperty(GameObject& object, const AnimationTarget& target, const Vec4& value) {
    Transform& t = object.transform();
    switch (target.property) {
        case AnimatedProperty::LocalPosition:
        case AnimatedProperty::LocalPositionX:
        case AnimatedProperty::LocalPositionY:
        case AnimatedProperty::LocalPositionZ: {
            // Relies on the enum order, with the whole vector directly before X, Y and Z:
            // LocalPosition gives -1, which withAxis takes as all components, X gives 0 and Z
            // gives 2. Scale and angles below work the same way, so these groups must not be
            // reordered or split.
            const int axis =
                static_cast<int>(target.property) - static_cast<int>(AnimatedProperty::LocalPositionX);
            t.setLocalPosition(withAxis(t.localPosition(), axis, value));
            return true;
        }
        case AnimatedProperty::LocalScale:
        case AnimatedProperty::LocalScaleX:
        case AnimatedProperty::LocalScaleY:
        case AnimatedProperty::LocalScaleZ: {
            const int axis =
                static_cast<int>(target.property) - static_cast<int>(AnimatedProperty::LocalScaleX);
            t.setLocalScale(withAxis(t.localScale(), axis, value));
            return true;
        }
        case AnimatedProperty::LocalEulerAngles:
        case AnimatedProperty::LocalEulerAnglesX:
        case AnimatedProperty::LocalEulerAnglesY:
        case AnimatedProperty::LocalEulerAnglesZ: {
            const int axis =
                static_cast<int>(target.property) - static_cast<int>(AnimatedProperty::LocalEulerAnglesX);
            // A single angle is read back first; the whole vector is written as given.
            const Vec3 current = axis < 0 ? Vec3(0) : t.localEulerAngles();
            t.setLocalEulerAngles(withAxis(current, axis, value));
            return true;
        }
        case AnimatedProperty::Active:
            // The comparison is strict, so exactly 0.5 switches the object off.
            object.setActive(value.x > 0.5f);
            return true;
        case AnimatedProperty::MaterialColor:
        case AnimatedProperty::MaterialAlpha:
            return applyMaterial(object, target, value);
        case AnimatedProperty::SpriteColor:
        case AnimatedProperty::SpriteAlpha:
            return applySprite(object, target, value);
        case AnimatedProperty::FloatChannel:
        case AnimatedProperty::ColorChannel:
            return applyChannel(object, target, value);
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // warn when a new property is left out.
    return false;
}

}  // namespace engine
