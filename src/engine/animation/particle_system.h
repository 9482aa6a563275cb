// A particle system on its scene object: bursts and a rate of emission over a duration (once
// or looping), start lifetime, speed, size and colour picked from ranges with the engine's
// random source (so runs repeat), gravity, a sphere or cone shape, and local or world
// simulation. With playOnAwake it starts whenever its object is switched on; switching the
// object off clears it. ParticleSystemRenderer draws what it holds.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/color.h"
#include "engine/core/math.h"

#include <cstdint>
#include <vector>

namespace engine {

class Random;

// A value picked uniformly between min and max (one value when they are equal).
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;
    constexpr FloatRange(float value = 0.0f)
        : min(value), max(value) {}  // NOLINT(google-explicit-constructor)
    constexpr FloatRange(float low, float high) : min(low), max(high) {}
    float pick(Random& random) const;
};

// A colour picked between two colours (one colour when they are equal).
struct ColorRange {
    Color min = Color::white();
    Color max = Color::white();
    constexpr ColorRange(Color value = Color::white())
        : min(value), max(value) {}  // NOLINT(google-explicit-constructor)
    constexpr ColorRange(Color low, Color high) : min(low), max(high) {}
    Color pick(Random& random) const;
};

struct ParticleBurst {
    float time = 0.0f;  // seconds into each cycle of the duration
    int count = 0;
};

enum class ParticleShape : std::uint8_t {
    Sphere,  // from inside a ball of shapeRadius, outwards in every direction
    Cone,    // from a disc of shapeRadius, within coneAngle of coneDirection
};

enum class SimulationSpace : std::uint8_t {
    Local,  // particles move with the object
    World,  // particles stay where they were emitted
};

// Position and velocity in the simulation space.
struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    Color color = Color::white();
    float size = 1.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSystem final : public Behaviour {
public:
    static constexpr float kGravity = -9.81f;  // along world y, times gravityModifier

    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    FloatRange startLifetime{5.0f};
    FloatRange startSpeed{5.0f};
    FloatRange startSize{1.0f};
    ColorRange startColor{Color::white()};
    float gravityModifier = 0.0f;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;

    float rateOverTime = 10.0f;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;

    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 1.0f;
    float coneAngle = 25.0f;      // degrees
    Vec3 coneDirection{0, 1, 0};  // in the object's space

    // Starts a cycle (bursts at time 0 come out at once). A system still emitting goes on;
    // one whose duration has run out starts a new cycle, keeping its live particles.
    void play();
    // Stops emitting; live particles run out their lives unless `clearParticles`.
    void stop(bool clearParticles = false);
    void clear() { particles_.clear(); }
    // Emits `count` particles now, playing or not.
    void emit(int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Emitting or still holding live particles.
    bool isAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    Vec3 worldPosition(const Particle& particle) const;

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void simulate(float dt);
    void advanceEmission(float dt);
    void emitBurstsBetween(double from, double to);
    void spawn(Random& random);

    std::vector<Particle> particles_;
    float time_ = 0.0f;
    double rateCarry_ = 0.0;
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace engine
