// A clip of keyframed property tracks and named events, as an Animator plays it: a length, a
// wrap mode, tracks that each write one property of the animator's object or of a child, and
// events at times (a clip names its end event, e.g. "onAnimationComplete").
#pragma once

#include "engine/animation/animated_property.h"
#include "engine/core/color.h"
#include "engine/core/math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class GameObject;

enum class WrapMode : std::uint8_t {
    Once,          // one pass; then the animator stops writing and leaves the last pose in place
    Loop,          // starts over at the end
    PingPong,      // forward, then backward, then forward again
    ClampForever,  // one pass, then keeps writing the last pose
};

enum class Interpolation : std::uint8_t {
    Linear,
    Step,       // holds each key's value until the next key
    EaseInOut,  // slow out of each key and slow into the next (smoothstep)
};

struct Keyframe {
    float time = 0.0f;
    Vec4 value{0.0f};
};

struct FloatKey {
    float time;
    float value;
};
struct VectorKey {
    float time;
    Vec3 value;
};
struct ColorKey {
    float time;
    Color value;
};
struct SwitchKey {
    float time;
    bool active;
};

struct AnimationTrack {
    AnimationTarget target;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Keyframe> keys;  // by time

    // Before the first key its value, after the last key its value.
    Vec4 sample(float clipTime) const;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string name;
};

class AnimationClip final {
public:
    explicit AnimationClip(std::string name = "Clip", float length = 1.0f,
                           WrapMode wrapMode = WrapMode::Once);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    WrapMode wrapMode() const { return wrapMode_; }
    // Whether the clip has an end (Once, ClampForever, or no length).
    bool hasEnd() const;

    // Tracks; the kind of keys must fit the property (std::invalid_argument otherwise), and
    // material and channel properties need target.name.
    void addFloatTrack(AnimationTarget target, std::vector<FloatKey> keys,
                       Interpolation interpolation = Interpolation::Linear);
    void addVectorTrack(AnimationTarget target, std::vector<VectorKey> keys,
                        Interpolation interpolation = Interpolation::Linear);
    void addColorTrack(AnimationTarget target, std::vector<ColorKey> keys,
                       Interpolation interpolation = Interpolation::Linear);
    // Switches the object at `path` on and off (always stepped).
    void addActiveTrack(std::string path, std::vector<SwitchKey> keys);
    // Events at equal times keep the order they were added in. Times are clamped to the clip.
    void addEvent(float time, std::string name);

    const std::vector<AnimationTrack>& tracks() const { return tracks_; }
    const std::vector<AnimationEvent>& events() const { return events_; }

    // Where a play time (seconds since the clip began, growing without bound) falls in the clip.
    float clipTime(double playTime) const;
    // Appends the events reached while the play time goes from `from` to `to` (from < t <= to,
    // or from <= t <= to with includeFrom), in the order they are reached. Each event is reached
    // once per pass; a ping-pong turn counts an event at the turning point once.
    void eventsBetween(double from, double to, bool includeFrom,
                       std::vector<const AnimationEvent*>& out) const;

    // Writes every track's value at `clipTime` into `root` and its children. Tracks whose
    // target is missing are appended to `missing` when given.
    void apply(GameObject& root, float clipTime, std::vector<const AnimationTrack*>* missing = nullptr) const;

private:
    void addTrack(AnimationTarget target, PropertyKind kind, std::vector<Keyframe> keys,
                  Interpolation interpolation);

    std::string name_;
    float length_;
    WrapMode wrapMode_;
    std::vector<AnimationTrack> tracks_;
    std::vector<AnimationEvent> events_;
};

}  // namespace engine
