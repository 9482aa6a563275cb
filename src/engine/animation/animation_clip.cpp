/*
 * Turns keyframes and events into values and notifications for a given play time. The add
 * functions convert typed keys to four-component keyframes and pass through addTrack, which
 * validates and sorts them. For playback, clipTime folds an ever-growing play time into the clip,
 * apply samples each track there and writes the result through applyProperty, and eventsBetween
 * lists the events passed between two play times. Sampling and event order depend on keys and
 * events staying sorted by time, which addTrack and addEvent ensure. The clip stores no playback
 * position, so the caller keeps the play time.
 */
#include "engine/animation/animation_clip.h"

#include "engine/core/game_object.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

// A frame that spans more passes than this (a tiny looping clip after a stall) reports the
// events of the latest passes only.
constexpr long kMaxPassesPerStep = 1000;

const char* kindName(PropertyKind kind) {
    switch (kind) {
        case PropertyKind::Scalar:
            return "float";
        case PropertyKind::Vector3:
            return "vector";
        case PropertyKind::Color:
            return "colour";
        case PropertyKind::Switch:
            return "active";
    }
    return "?";
}

}  // namespace

Vec4 AnimationTrack::sample(float clipTime) const {
    // A track without keys yields zeros, and apply still writes them.
    if (keys.empty()) return Vec4(0.0f);
    // These two exits also guarantee that the search below lands strictly inside the list, so both
    // next and the key before it exist.
    if (clipTime <= keys.front().time) return keys.front().value;
    if (clipTime >= keys.back().time) return keys.back().value;
    // Finds the first key later than clipTime. The key before it is at or before clipTime, so
    // b.time is greater than a.time and the division below cannot be by zero, even with keys at
    // equal times.
    auto next = std::upper_bound(keys.begin(), keys.end(), clipTime,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    if (interpolation == Interpolation::Step) return a.value;
    float f = (clipTime - a.time) / (b.time - a.time);
    // Smoothstep bends the fraction and keeps 0, 0.5 and 1 in place: 0.25 becomes 0.0625 * 2.5 =
    // 0.15625.
    if (interpolation == Interpolation::EaseInOut) f = f * f * (3.0f - 2.0f * f);
    return a.value + (b.value - a.value) * f;
}

AnimationClip::AnimationClip(std::string name, float length, WrapMode wrapMode)
    : name_(std::move(name)), length_(std::max(0.0f, length)), wrapMode_(wrapMode) {}

// A clip without length counts as ended even when it loops, which keeps eventsBetween from
// dividing by a zero length.
bool AnimationClip::hasEnd() const {
    return length_ <= 0.0f || wrapMode_ == WrapMode::Once || wrapMode_ == WrapMode::ClampForever;
}

void AnimationClip::addTrack(AnimationTarget target, PropertyKind kind, std::vector<Keyframe> keys,
                             Interpolation interpolation) {
    // Both checks run before anything is stored, so a refused track leaves the clip unchanged.
    if (propertyKind(target.property) != kind) {
        throw std::invalid_argument("animation track of " + std::string(kindName(kind)) +
                                    " keys for a property that takes " +
                                    kindName(propertyKind(target.property)) + " values");
    }
    if (propertyNeedsName(target.property) && target.name.empty()) {
        throw std::invalid_argument("animation track for a material or channel property without its name");
    }
    // Stable, so keys at equal times keep the order given. Between other keys such a pair makes a
    // jump: the value heads for the first of them and continues from the second.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    tracks_.push_back({std::move(target), interpolation, std::move(keys)});
}

void AnimationClip::addFloatTrack(AnimationTarget target, std::vector<FloatKey> keys,
                                  Interpolation interpolation) {
    std::vector<Keyframe> frames;
    for (const auto& k : keys) frames.push_back({k.time, Vec4(k.value, 0.0f, 0.0f, 0.0f)});
    addTrack(std::move(target), PropertyKind::Scalar, std::move(frames), interpolation);
}

void AnimationClip::addVectorTrack(AnimationTarget target, std::vector<VectorKey> keys,
                                   Interpolation interpolation) {
    std::vector<Keyframe> frames;
    for (const auto& k : keys) frames.push_back({k.time, Vec4(k.value, 0.0f)});
    addTrack(std::move(target), PropertyKind::Vector3, std::move(frames), interpolation);
}

void AnimationClip::addColorTrack(AnimationTarget target, std::vector<ColorKey> keys,
                                  Interpolation interpolation) {
    std::vector<Keyframe> frames;
    for (const auto& k : keys) frames.push_back({k.time, Vec4(k.value.r, k.value.g, k.value.b, k.value.a)});
    addTrack(std::move(target), PropertyKind::Color, std::move(frames), interpolation);
}

void AnimationClip::addActiveTrack(std::string path, std::vector<SwitchKey> keys) {
    std::vector<Keyframe> frames;
    // 1 and 0 lie on either side of the 0.5 threshold that applyProperty tests.
    for (const auto& k : keys) frames.push_back({k.time, Vec4(k.active ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f)});
    addTrack({std::move(path), AnimatedProperty::Active, {}}, PropertyKind::Switch, std::move(frames),
             Interpolation::Step);
}

void AnimationClip::addEvent(float time, std::string name) {
    // An event past the end is moved onto the end; otherwise no pass would ever reach it.
    AnimationEvent event{std::clamp(time, 0.0f, length_), std::move(name)};
    auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(at, std::move(event));
}

float AnimationClip::clipTime(double playTime) const {
    if (length_ <= 0.0f || playTime <= 0.0) return 0.0f;
    const double length = length_;
    switch (wrapMode_) {
        case WrapMode::Loop:
            // The end of a pass is already the start of the next: with length 2, play time 2 gives
            // 0, not the last pose.
            return static_cast<float>(std::fmod(playTime, length));
        case WrapMode::PingPong: {
            // One full cycle is two lengths. With length 2, play time 3 is past the turn and gives
            // 4 - 3 = 1, and play time 5 wraps to 1 on the way forward.
            const double m = std::fmod(playTime, 2.0 * length);
            return static_cast<float>(m <= length ? m : 2.0 * length - m);
        }
        case WrapMode::Once:
        case WrapMode::ClampForever:
            break;
    }
    return static_cast<float>(std::min(playTime, length));
}

// The pointers appended to out lead into events_, so a later addEvent can invalidate them.
// Existing entries in out are kept.
void AnimationClip::eventsBetween(double from, double to, bool includeFrom,
                                  std::vector<const AnimationEvent*>& out) const {
    if (to < from || events_.empty()) return;
    // Leaving out from lets successive calls share a boundary without reporting its events twice.
    // includeFrom is for a first step, which would otherwise miss an event at time 0.
    auto reached = [&](double u) { return (includeFrom ? u >= from : u > from) && u <= to; };
    if (hasEnd()) {
        // With a single pass, event times are play times and can be compared directly.
        for (const auto& e : events_) {
            if (reached(e.time)) out.push_back(&e);
        }
        return;
    }
    const double length = length_;
    const long last = static_cast<long>(std::floor(to / length));
    // With length 2, going from 3.5 to 6.1 visits passes 1 to 3, which span 2 to 8; reached then
    // drops what lies outside the range. The zero keeps a negative from out of passes before the
    // start.
    const long first = std::max({0L, static_cast<long>(std::floor(from / length)), last - kMaxPassesPerStep});
    for (long pass = first; pass <= last; ++pass) {
        const double start = static_cast<double>(pass) * length;
        if (wrapMode_ == WrapMode::Loop) {
            for (const auto& e : events_) {
                // An event at the end of one pass and one at time 0 of the next fall on the same
                // play time; the earlier pass reports first.
                if (reached(start + e.time)) out.push_back(&e);
            }
        } else if (pass % 2 == 0) {
            // A forward leg after the first starts where the backward leg ended, at time 0,
            // whose events that leg has already reached.
            for (const auto& e : events_) {
                if (pass > 0 && e.time <= 0.0f) continue;
                if (reached(start + e.time)) out.push_back(&e);
            }
        } else {
            // Backward: events at the turning point were reached at the end of the forward leg.
            for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
                if (it->time >= length_) continue;
                // With length 2, the first backward leg starts at 2, so an event at 0.5 is reached
                // at 2 + 1.5 = 3.5.
                if (reached(start + (length - it->time))) out.push_back(&*it);
            }
        }
    }
}

void AnimationClip::apply(GameObject& root, float clipTime,
                          std::vector<const AnimationTrack*>* missing) const {
    // Tracks are written in the order they were added, so the later of two tracks on one property
    // wins. A track that cannot be applied does not stop the rest.
    for (const auto& track : tracks_) {
        GameObject* object = &root;
        if (!track.target.path.empty()) {
            Transform* found = root.transform().find(track.target.path);
            object = found ? &found->gameObject() : nullptr;
        }
        const bool applied = object && applyProperty(*object, track.target, track.sample(clipTime));
        // These pointers lead into tracks_ and may dangle once another track is added.
        if (!applied && missing) missing->push_back(&track);
    }
}

}  // namespace engine
