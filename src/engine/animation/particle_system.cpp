/*
 * Spawns, moves and retires particles held in one vector. Each update first ages and moves the
 * live particles and then emits new ones, from timed bursts and from a rate whose fractions are
 * carried between frames. play() resets the cycle clock and the carry, while playing_ outlasts
 * emitting_ until the last particle is gone. New particles come from spawn() by way of emit(),
 * which enforces maxParticles.
 */
#include "engine/animation/particle_system.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;
// A frame that spans more cycles than this (a tiny looping duration) bursts for the latest only.
constexpr long kMaxCyclesPerStep = 1000;

// Two unit vectors perpendicular to `axis` and to each other.
void basisAround(const Vec3& axis, Vec3& u, Vec3& v) {
    // The helper must not be parallel to `axis`, or the cross product would vanish. For the axis
    // (0, 1, 0) the x axis is used, giving u = (0, 0, 1) and v = (1, 0, 0).
    const Vec3 helper = std::abs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    u = glm::normalize(glm::cross(helper, axis));
    v = glm::cross(axis, u);
}

}  // namespace

// Equal bounds draw no random number, so making a range constant, or no longer so, shifts every
// later draw from the same source.
float FloatRange::pick(Random& random) const {
    return min == max ? min : random.range(min, max);
}

Color ColorRange::pick(Random& random) const {
    return min == max ? min : Color::lerp(min, max, random.value());
}

void ParticleSystem::play() {
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0.0f;
    rateCarry_ = 0.0;
    // emitBurstsBetween() leaves out the start of its interval, so bursts at time 0 of the first
    // cycle have to come out here.
    for (const auto& b : bursts) {
        if (b.time <= 0.0f) emit(b.count);
    }
}

void ParticleSystem::stop(bool clearParticles) {
    playing_ = false;
    emitting_ = false;
    if (clearParticles) particles_.clear();
}

void ParticleSystem::emit(int count) {
    Random& random = gameObject().engine().random();
    // Particles beyond the limit are dropped, not queued for later.
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) spawn(random);
}

Vec3 ParticleSystem::worldPosition(const Particle& particle) const {
    return simulationSpace == SimulationSpace::Local ? transform().transformPoint(particle.position)
                                                     : particle.position;
}

void ParticleSystem::onEnable() {
    if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
    stop(true);
    time_ = 0.0f;
}

void ParticleSystem::update() {
    const float dt = std::max(0.0f, gameObject().engine().clock().deltaTime());
    // Runs before emission, so new particles are first shown at age 0 in their starting position.
    simulate(dt);
    if (emitting_) advanceEmission(dt);
    // A finished cycle ends the play once its last particle has gone.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::simulate(float dt) {
    if (particles_.empty()) return;
    for (auto& p : particles_) p.age += dt;
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    Vec3 gravity(0.0f, kGravity * gravityModifier, 0.0f);
    // Gravity points down in the world, so for local particles it is turned back by the object's
    // rotation.
    if (simulationSpace == SimulationSpace::Local) gravity = glm::inverse(transform().rotation()) * gravity;
    for (auto& p : particles_) {
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
}

void ParticleSystem::advanceEmission(float dt) {
    const double from = time_;
    double to = from + static_cast<double>(dt);
    const bool cycles = looping && duration > 0.0f;
    // A play that does not cycle is cut at its duration, so a long last frame emits no extra. With
    // a duration of 0 or less, emission ends at the first update even when looping.
    if (!cycles) to = std::min(to, static_cast<double>(std::max(0.0f, duration)));
    emitBurstsBetween(from, to);
    // At 10 per second and 0.016 s a frame the carry grows by 0.16. It reaches 1.12 in the seventh
    // frame, which emits one particle and keeps 0.12.
    rateCarry_ += static_cast<double>(std::max(0.0f, rateOverTime)) * (to - from);
    const double whole = std::floor(rateCarry_);
    rateCarry_ -= whole;
    emit(static_cast<int>(std::min(whole, static_cast<double>(maxParticles))));
    if (cycles) {
        time_ = static_cast<float>(std::fmod(to, static_cast<double>(duration)));
    } else {
        time_ = static_cast<float>(to);
        if (to >= duration) emitting_ = false;
    }
}

void ParticleSystem::emitBurstsBetween(double from, double to) {
    if (bursts.empty()) return;
    if (!looping || duration <= 0.0f) {
        for (const auto& b : bursts) {
            if (b.time > from && b.time <= to) emit(b.count);
        }
        return;
    }
    // The bursts of each cycle the step reaches, by their time since this cycle began.
    const double length = duration;
    // With a duration of 2 and a step from 1.9 to 4.1, `last` is 2, and a burst at time 0 comes
    // out twice, at 2.0 and at 4.0.
    const long last = static_cast<long>(std::floor(to / length));
    for (long cycle = std::max(0L, last - kMaxCyclesPerStep); cycle <= last; ++cycle) {
        for (const auto& b : bursts) {
            const double at = static_cast<double>(cycle) * length + b.time;
            if (at > from && at <= to) emit(b.count);
        }
    }
}

void ParticleSystem::spawn(Random& random) {
    Particle p;
    p.lifetime = std::max(0.0f, startLifetime.pick(random));
    const float speed = startSpeed.pick(random);
    p.size = std::max(0.0f, startSize.pick(random));
    p.color = startColor.pick(random);

    Vec3 direction(0, 1, 0);
    Vec3 position(0.0f);
    if (shape == ParticleShape::Sphere) {
        const float z = random.range(-1.0f, 1.0f);
        const float phi = random.range(0.0f, kTwoPi);
        const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = {ring * std::cos(phi), ring * std::sin(phi), z};
        // The cube root spreads positions evenly through the volume: half the radius holds an
        // eighth of the ball, and a draw of 0.125 gives 0.5.
        position = direction * (shapeRadius * std::cbrt(random.value()));
    } else {
        const float axisLength = glm::length(coneDirection);
        const Vec3 axis = axisLength > 1e-6f ? coneDirection / axisLength : Vec3(0, 1, 0);
        Vec3 u;
        Vec3 v;
        basisAround(axis, u, v);
        // Uniform over the cap of directions within the cone's angle.
        const float cosAngle = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
        const float cosTheta = random.range(cosAngle, 1.0f);
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = random.range(0.0f, kTwoPi);
        direction = axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
        // The square root does the same for the disc's area: a quarter of the draws fall within
        // half the radius.
        const float r = shapeRadius * std::sqrt(random.value());
        const float at = random.range(0.0f, kTwoPi);
        position = (u * std::cos(at) + v * std::sin(at)) * r;
    }

    if (simulationSpace == SimulationSpace::World) {
        p.position = transform().transformPoint(position);
        p.velocity = transform().transformDirection(direction) * speed;
    } else {
        p.position = position;
        p.velocity = direction * speed;
    }
    particles_.push_back(p);
}

}  // namespace engine
