/*
 * Takes a snapshot of the cloud colliders in a scene and tests a straight shot against it.
 * observe() replaces the stored list, and blocks() then works from that list alone, so it has to
 * be refreshed as the clouds move. A cloud is carried ahead in a straight line along x at the
 * speed its clip gives at the snapshot, while its y and z stay as observed.
 */
#include "app/pilot/cloud_forecast.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "gameplay/cloud.h"

namespace app {
namespace {

// How far ahead the clip is read to measure the cloud's speed.
constexpr float kSpeedProbe = 0.1f;

// The speed along x that the object's own clip gives it now (0 when it has none).
float clipSpeedX(const engine::GameObject& object) {
    const auto* animator = object.getComponent<engine::Animator>();
    const engine::AnimatorState* state = animator ? animator->findState(animator->currentStateName()) : nullptr;
    // A switched-off animator holds its object where it is.
    if (!state || !state->clip || !animator->isActiveAndEnabled() || !animator->isPlaying()) return 0.0f;
    const engine::AnimationClip& clip = *state->clip;
    const double playTime = static_cast<double>(animator->normalizedTime()) * clip.length();
    for (const engine::AnimationTrack& track : clip.tracks()) {
        // An empty path means the animator's own object; tracks that move children are passed
        // over.
        if (!track.target.path.empty() || track.target.property != engine::AnimatedProperty::LocalPositionX)
            continue;
        const float now = track.sample(clip.clipTime(playTime)).x;
        const float later = track.sample(clip.clipTime(playTime + kSpeedProbe)).x;
        // The slope is per clip second, so both speeds scale it: x going from 2.0 to 1.7 gives -3,
        // or -6 at double speed.
        return (later - now) / kSpeedProbe * state->speed * animator->speed;
    }
    return 0.0f;
}

}  // namespace

void CloudForecast::observe(const engine::Scene& scene) {
    flyers_.clear();
    for (engine::GameObject* root : scene.rootObjects()) {
        if (!root->activeInHierarchy() || !root->getComponent<Cloud>()) continue;
        const auto* box = root->getComponentInChildren<engine::BoxCollider>();
        if (!box) continue;
        const engine::Transform& t = box->transform();
        const engine::Vec3 scale = t.lossyScale();
        // A mirrored (negative) scale must not give a negative half size, which would shrink the
        // box in meets().
        const engine::Vec3 half = glm::abs(box->size * scale) * 0.5f;
        flyers_.push_back({t.transformPoint(box->center), half, clipSpeedX(*root)});
    }
}

bool CloudForecast::blocks(const Shot& shot) const {
    return std::any_of(flyers_.begin(), flyers_.end(), [&](const Flyer& f) { return meets(f, shot); });
}

bool CloudForecast::meets(const Flyer& flyer, const Shot& shot) {
    const float vz = shot.velocity.z;
    if (vz <= 0.0f) return false;
    const float reach = shot.radius + kMargin;
    // The stretch of the flight where the ball is level with the cloud's depth.
    const float t0 = (flyer.centre.z - flyer.half.z - reach - shot.from.z) / vz;
    const float t1 = (flyer.centre.z + flyer.half.z + reach - shot.from.z) / vz;
    // The ball starts beyond the cloud's far side and moves away from it.
    if (t1 < 0.0f) return false;
    constexpr int kSamples = 4;
    for (int i = 0; i <= kSamples; ++i) {
        const float t = std::max(0.0f, t0 + (t1 - t0) * static_cast<float>(i) / kSamples);
        const engine::Vec3 ball = shot.from + shot.velocity * t;
        // The cloud also moves while the shot waits: speed -3, delay 0.5 and t 0.2 shift it by
        // -2.1.
        const float cloudX = flyer.centre.x + flyer.speedX * static_cast<float>(shot.delay + t);
        if (std::fabs(ball.x - cloudX) <= flyer.half.x + reach && std::fabs(ball.y - flyer.centre.y) <= flyer.half.y + reach)
            return true;
    }
    return false;
}

}  // namespace app
