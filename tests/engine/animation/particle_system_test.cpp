/*
 * Drives particle systems through short fixed time steps and checks how many particles are alive,
 * where they are and which state the system reports. The fixture configures each system inside a
 * build, so play-on-awake emission already sees the final settings. Most tests start from one
 * shared one-shot preset and override a few fields after it. Steps of 0.25 s are exact in binary,
 * so their sums land precisely on the 0.5 s cycle end and the 1 s lifetime. The last test adds a
 * behaviour that watches the particle count and destroys its own object, which makes component
 * order within a frame matter.
 */
#include "engine/animation/particle_system.h"
#include "animation_test_support.h"
#include "engine/core/object_template.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::GameObject;
using engine::ParticleSystem;
using engine::Vec3;

class ParticleSystemTest : public sctest::AnimationTest {
protected:
    // A system configured before it is created, as a scene or an object template sets it.
    ParticleSystem& makeSystem(const std::function<void(ParticleSystem&)>& setup, bool active = true) {
        // The zero rate comes before `setup`, so a test sees nothing but its bursts unless it sets
        // a rate itself.
        GameObject& object = build([&]() -> GameObject& {
            GameObject& o = GameObject::create("Particles");
            auto& ps = o.addComponent<ParticleSystem>();
            ps.rateOverTime = 0.0f;
            setup(ps);
            // Switching off within the build, before the system has started, keeps the time-0
            // burst from coming out at all.
            if (!active) o.setActive(false);
            return o;
        });
        return *object.getComponent<ParticleSystem>();
    }
};

// A one-shot splash: one burst, one-second lives, no further emission.
void splash(ParticleSystem& ps) {
    ps.looping = false;
    // The cycle is shorter than the particles' lives. From 0.5 s to 1 s the system no longer emits
    // but is still alive, and several tests rely on that gap.
    ps.duration = 0.5f;
    ps.bursts = {{0.0f, 30}};
    ps.rateOverTime = 0.0f;
    ps.startLifetime = 1.0f;
    ps.startSpeed = {1.0f, 3.0f};
}

TEST_F(ParticleSystemTest, BurstAtStartComesOutWhenCreated) {
    ParticleSystem& ps = makeSystem(splash);
    EXPECT_EQ(ps.particleCount(), 30) << "the time-0 burst of a play-on-awake system, before any frame";
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_TRUE(ps.isAlive());
}

TEST_F(ParticleSystemTest, ParticlesDieAfterTheirLifetime) {
    ParticleSystem& ps = makeSystem(splash);
    step(0.25f, 3);
    EXPECT_EQ(ps.particleCount(), 30) << "0.75 s into one-second lives";
    EXPECT_FALSE(ps.isEmitting()) << "the 0.5 s duration is over";
    EXPECT_TRUE(ps.isAlive()) << "alive while particles live";
    // This step brings every age to exactly 1.0, equal to the lifetime, so a particle dies on
    // reaching its lifetime and not only on passing it. The system then stops playing by itself,
    // without a call to stop().
    step(0.25f);
    EXPECT_EQ(ps.particleCount(), 0) << "all gone after their one-second lifetime";
    EXPECT_FALSE(ps.isAlive());
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, LifetimesFromARangeEndOneByOne) {
    ParticleSystem& ps = makeSystem([](ParticleSystem& p) {
        // The preset goes first, since it would overwrite a lifetime range set before it.
        splash(p);
        p.startLifetime = {0.2f, 1.2f};
    });
    int previous = ps.particleCount();
    for (int i = 0; i < 6; ++i) {
        step(0.25f);
        EXPECT_LE(ps.particleCount(), previous) << "no emission after the burst";
        previous = ps.particleCount();
        // Dead particles must be gone by the end of the step that kills them, so nobody reading
        // the list meets an expired one.
        for (const auto& p : ps.particles()) EXPECT_LT(p.age, p.lifetime);
    }
    EXPECT_EQ(ps.particleCount(), 0) << "1.5 s outlives the longest life of 1.2 s";
}

// Positions and velocities of a splash run in a fresh engine with the given seed.
std::vector<float> splashRun(engine::Engine& engine, std::uint64_t seed) {
    // The seed has to be set before the build, because the burst draws its random speeds, sizes
    // and positions when the object is created.
    engine.random().setSeed(seed);
    // Between beginBuild and endBuild the component can be added and then configured before it
    // starts to play.
    engine.world().beginBuild();
    GameObject& o = GameObject::create("Splash");
    auto& ps = o.addComponent<ParticleSystem>();
    splash(ps);
    ps.shape = engine::ParticleShape::Sphere;
    ps.startSize = {0.1f, 0.3f};
    ps.gravityModifier = 1.0f;
    engine.world().endBuild();
    // The frames must add up to less than the one-second lifetime, or particles would be missing
    // from the result and the caller's count of 150 values would not hold.
    engine.runFrames(10);
    std::vector<float> out;
    for (const auto& p : ps.particles()) {
        out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.velocity.x, p.size});
    }
    return out;
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    restartEngine();  // every run on a fresh engine, whose clock starts at its first frame
    // The run returns plain floats by value, so they outlive the engine that the next restart
    // replaces.
    const auto first = splashRun(engine(), 7);
    restartEngine();
    const auto again = splashRun(engine(), 7);
    restartEngine();
    const auto other = splashRun(engine(), 8);
    // Checking the size first also rules out two empty runs passing as equal.
    ASSERT_EQ(first.size(), 150u) << "30 particles, 5 values each";
    EXPECT_EQ(first, again) << "a run with the same seed repeats exactly";
    EXPECT_NE(first, other) << "another seed gives other particles";
}

TEST_F(ParticleSystemTest, SwitchingTheObjectOnRestartsAPlayOnAwakeSystem) {
    ParticleSystem& ps = makeSystem(splash, /*active=*/false);
    EXPECT_EQ(ps.particleCount(), 0) << "an inactive object does not play";
    step(0.25f);
    ps.gameObject().setActive(true);
    EXPECT_EQ(ps.particleCount(), 30) << "switched on: the burst";
    // The particles are only 0.25 s into their one-second lives here, so the zero count that
    // follows comes from switching off and not from age.
    step(0.25f);
    ps.gameObject().setActive(false);
    EXPECT_EQ(ps.particleCount(), 0) << "switching off clears the particles";
    EXPECT_FALSE(ps.isPlaying());
    ps.gameObject().setActive(true);
    EXPECT_EQ(ps.particleCount(), 30) << "switched on again: a new burst";
}

TEST_F(ParticleSystemTest, WithoutPlayOnAwakeNothingUntilPlay) {
    ParticleSystem& ps = makeSystem([](ParticleSystem& p) {
        splash(p);
        p.playOnAwake = false;
    });
    step(0.25f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    // The burst comes out within play() itself; no step is needed before the count is read.
    ps.play();
    EXPECT_EQ(ps.particleCount(), 30);
}

TEST_F(ParticleSystemTest, PlayAfterTheCycleEndedBurstsAgainKeepingLiveParticles) {
    ParticleSystem& ps = makeSystem([](ParticleSystem& p) {
        splash(p);
        p.bursts = {{0.0f, 4}};
    });
    // The system has been playing since it was created, so a second start here would show as 8
    // particles.
    ps.play();
    EXPECT_EQ(ps.particleCount(), 4) << "play() while still emitting changes nothing";
    step(0.25f, 3);  // the 0.5 s cycle has ended; particles live on
    // The first 4 particles are 0.75 s old and the cycle is over, so play() begins a new one and
    // adds 4 without clearing the old.
    ps.play();
    EXPECT_EQ(ps.particleCount(), 8) << "a muzzle flash on every shot";
}

TEST_F(ParticleSystemTest, RateOverTimeEmitsWholeParticlesAndCarriesTheRest) {
    ParticleSystem& ps = makeSystem([](ParticleSystem& p) {
        p.rateOverTime = 10.0f;
        p.startLifetime = 10.0f;
    });
    // The half particle left over at 2.5 is kept and makes the next step's total 5. Dropping it
    // would give 2, 4, 6, 8. The ten-second lifetime keeps deaths out of the count.
    const int expected[] = {2, 5, 7, 10};  // 2.5, 5, 7.5 and 10 particles due
    for (int count : expected) {
        step(0.25f);
        EXPECT_EQ(ps.particleCount(), count) << "10 per second at " << ps.time() << " s";
    }
}

TEST_F(ParticleSystemTest, LoopingBurstsRepeatEachCycle) {
    ParticleSystem& ps = makeSystem([](ParticleSystem& p) {
        p.duration = 0.5f;
        p.bursts = {{0.0f, 5}, {0.25f, 1}};
        p.startLifetime = 10.0f;
    });
    EXPECT_EQ(ps.particleCount(), 5);
    // A step that lands exactly on the cycle's end already fires the next cycle's time-0 burst,
    // and does so once: 0.25 s adds 1, 0.5 s adds 5, 0.75 s adds 1, 1.0 s adds 5, for 17 with the
    // first 5.
    step(0.25f, 4);  // reaches 0.25, 0.5 (new cycle), 0.75, 1.0 (new cycle)
    EXPECT_EQ(ps.particleCount(), 5 + 1 + 5 + 1 + 5);
    EXPECT_TRUE(ps.isEmitting()) << "a looping system goes on";
}

TEST_F(ParticleSystemTest, StopLetsParticlesLiveOnAndStopTrueClears) {
    ParticleSystem& ps = makeSystem([](ParticleSystem& p) {
        splash(p);
        // Looping makes stop() the only thing that can end emission here; otherwise the 0.5 s
        // duration would end it in the second step anyway.
        p.looping = true;
        p.rateOverTime = 100.0f;
    });
    step(0.25f);
    const int count = ps.particleCount();
    ps.stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isAlive());
    // This reaches 0.5 s, where a system still running would emit at its rate and burst again,
    // while no particle is yet old enough to die.
    step(0.25f);
    EXPECT_EQ(ps.particleCount(), count) << "stopped: no new particles, the old ones live";
    ps.emit(3);
    EXPECT_EQ(ps.particleCount(), count + 3) << "emit works while stopped";
    ps.stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsTheCount) {
    ParticleSystem& ps = makeSystem([](ParticleSystem& p) {
        p.maxParticles = 12;
        p.bursts = {{0.0f, 50}};
        p.startLifetime = 10.0f;
    });
    // The burst of 50 is cut to the 12 places free rather than refused as a whole, and emit()
    // obeys the same cap.
    EXPECT_EQ(ps.particleCount(), 12);
    ps.emit(5);
    EXPECT_EQ(ps.particleCount(), 12);
}

TEST_F(ParticleSystemTest, GravityPullsDownByItsModifier) {
    ParticleSystem& ps = makeSystem([](ParticleSystem& p) {
        splash(p);
        p.startSpeed = 0.0f;
        p.shapeRadius = 0.0f;
        p.gravityModifier = 0.5f;
        p.bursts = {{0.0f, 1}};
    });
    step(0.25f, 2);
    ASSERT_EQ(ps.particleCount(), 1);
    // The particle starts at rest, so its speed is all gravity: 9.81 x 0.5 (modifier) x 0.5 s =
    // 2.4525 downward.
    EXPECT_NEAR(ps.particles()[0].velocity.y, -9.81f * 0.5f * 0.5f, 1e-4f);
    EXPECT_LT(ps.particles()[0].position.y, 0.0f);
}

TEST_F(ParticleSystemTest, ConeEmitsWithinItsAngleOfTheDirection) {
    ParticleSystem& ps = makeSystem([](ParticleSystem& p) {
        splash(p);
        p.bursts = {{0.0f, 200}};
        p.coneAngle = 10.0f;
        p.coneDirection = {1, 0, 0};
        p.shapeRadius = 0.5f;
    });
    // For unit vectors, an angle of at most 10 degrees means a dot product of at least cos 10,
    // about 0.985; the small slack absorbs rounding. The preset's speeds of 1 to 3 keep the
    // velocity from being zero, which could not be normalized.
    const float minCos = std::cos(glm::radians(10.0f)) - 1e-5f;
    for (const auto& p : ps.particles()) {
        EXPECT_GE(glm::dot(glm::normalize(p.velocity), Vec3(1, 0, 0)), minCos);
        EXPECT_LE(glm::length(p.position), 0.5f + 1e-5f);
        // No step has run, so these are still the emission points. The cone points along x, which
        // puts its disc in the YZ plane.
        EXPECT_NEAR(p.position.x, 0.0f, 1e-5f) << "the cone's base disc is across its direction";
    }
}

TEST_F(ParticleSystemTest, SphereEmitsOutwardFromInsideItsRadius) {
    ParticleSystem& ps = makeSystem([](ParticleSystem& p) {
        splash(p);
        p.bursts = {{0.0f, 200}};
        p.shape = engine::ParticleShape::Sphere;
        p.shapeRadius = 2.0f;
    });
    // Even spreading over the sphere sends about 100 of 200 particles down, with a standard
    // deviation near 7, so limits of 50 and 150 leave ample room for chance.
    int downward = 0;
    for (const auto& p : ps.particles()) {
        EXPECT_LE(glm::length(p.position), 2.0f + 1e-4f);
        if (p.velocity.y < 0.0f) ++downward;
    }
    EXPECT_GT(downward, 50) << "every direction, so many go down";
    EXPECT_LT(downward, 150);
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheObjectAndWorldParticlesStay) {
    auto setup = [](engine::SimulationSpace space) {
        // The space is captured by value because the returned function is called after this
        // parameter is gone.
        return [space](ParticleSystem& p) {
            splash(p);
            p.startSpeed = 0.0f;
            p.shapeRadius = 0.0f;
            p.bursts = {{0.0f, 1}};
            p.simulationSpace = space;
        };
    };
    ParticleSystem& local = makeSystem(setup(engine::SimulationSpace::Local));
    ParticleSystem& world = makeSystem(setup(engine::SimulationSpace::World));
    // Both particles were emitted at the origin before the move, so any difference afterwards
    // comes from the simulation space alone.
    local.transform().setPosition({5, 0, 0});
    world.transform().setPosition({5, 0, 0});
    step(0.25f);
    EXPECT_EQ(local.worldPosition(local.particles()[0]), Vec3(5, 0, 0));
    EXPECT_EQ(world.worldPosition(world.particles()[0]), Vec3(0, 0, 0));
}

TEST_F(ParticleSystemTest, ColourAndSizeRangesStayWithinTheirBounds) {
    ParticleSystem& ps = makeSystem([](ParticleSystem& p) {
        splash(p);
        p.startColor = {engine::Color(1, 0, 0, 1), engine::Color(0, 0, 1, 1)};
        p.startSize = {0.5f, 1.0f};
    });
    for (const auto& p : ps.particles()) {
        // One blend factor t serves all channels: red is 1 - t and blue is t, which sum to 1.
        // Channels drawn independently would break the sum.
        EXPECT_NEAR(p.color.r + p.color.b, 1.0f, 1e-5f) << "between red and blue";
        EXPECT_GE(p.size, 0.5f);
        EXPECT_LE(p.size, 1.0f);
    }
}

// As a splash burst does it: destroy its own object once no particle is alive.
class SelfRemover final : public engine::Behaviour {
public:
    ParticleSystem* particles = nullptr;
    int framesSeen = 0;
    // The system is added to the object after this component, so it is looked up in awake, once
    // the whole object is built, and not at the time of adding.
    void awake() override { particles = gameObject().getComponent<ParticleSystem>(); }
    void update() override {
        ++framesSeen;
        // A count of zero before the first burst would also match, so the burst must be out before
        // the first update. Clearing the pointer makes sure that destroy() is requested once.
        if (particles && particles->particleCount() == 0) {
            gameObject().destroy();
            particles = nullptr;
        }
    }
};

TEST_F(ParticleSystemTest, ABurstFromATemplateLivesUntilItsParticlesAreGone) {
    engine::ObjectTemplate splashTemplate("Splash", []() -> GameObject& {
        GameObject& o = GameObject::create("Splash");
        // The checker comes first, so it runs before the system in each frame.
        o.addComponent<SelfRemover>();
        splash(o.addComponent<ParticleSystem>());
        return o;
    });
    GameObject* made = splashTemplate.instantiate({1, 2, 17});
    ASSERT_NE(made, nullptr);
    // The reference turns false once the object is destroyed, whereas the raw pointer could no
    // longer be used to find that out.
    engine::Ref<GameObject> ref(made);
    step(0.25f);
    ASSERT_TRUE(ref) << "the burst is there from the first frame";
    // At the fourth frame the checker still sees particles aged 0.75 s; the system then ages them
    // to 1 s and removes them. The checker first sees zero in the fifth frame.
    step(0.25f, 3);
    ASSERT_TRUE(ref) << "the last particles die at 1 s, after the checker's turn in that frame";
    EXPECT_EQ(ref->getComponent<ParticleSystem>()->particleCount(), 0);
    step(0.25f);
    EXPECT_FALSE(ref) << "the next frame the burst destroys its own object";
}

}  // namespace
