/*
 * Follows a particle burst from creation until its object removes itself. The bursts are built
 * with their particle settings in place before the behaviour is created, then the tests advance
 * the engine in frames of 0.25 s and watch the object through a Ref. An object without a particle
 * system must survive the same treatment.
 */
#include "gameplay/splash_particles.h"

#include <gtest/gtest.h>

#include "engine/animation/particle_system.h"
#include "prop_test_support.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;

class SplashParticlesTest : public sctest::PropTest {
protected:
    // A one-shot burst as the level's template makes it: 12 particles living 0.5 s.
    SplashParticles& makeBurst() {
        GameObject& object = build([&]() -> GameObject& {
            GameObject& o = GameObject::create("Splash");
            auto& ps = o.addComponent<ParticleSystem>();
            ps.looping = false;
            ps.duration = 0.1f;
            // With a zero rate and no looping, the single burst at time 0 is the one source of
            // particles, which lets the test expect exactly 12.
            ps.rateOverTime = 0.0f;
            ps.bursts = {{0.0f, 12}};
            ps.startLifetime = 0.5f;
            o.addComponent<SplashParticles>();
            return o;
        });
        return *object.getComponent<SplashParticles>();
    }
};

TEST_F(SplashParticlesTest, TakesTheParticleSystemOfItsObject) {
    SplashParticles& burst = makeBurst();
    EXPECT_EQ(burst.particles.get(), burst.gameObject().getComponent<ParticleSystem>());
}

TEST_F(SplashParticlesTest, DestroysItsObjectOnceTheParticlesAreGone) {
    SplashParticles& burst = makeBurst();
    const engine::Ref<GameObject> object = &burst.gameObject();
    const engine::Ref<ParticleSystem> particles = burst.particles;
    step(0.25f);
    ASSERT_TRUE(object) << "particles are still alive";
    EXPECT_EQ(particles->particleCount(), 12);
    // These two frames bring the total to 0.75 s, past the 0.5 s lifetime. The Ref is needed
    // because `burst` may no longer exist afterwards.
    step(0.25f, 2);  // the particles' 0.5 s run out
    EXPECT_FALSE(object) << "the burst removes itself once its particles have died out";
}

TEST_F(SplashParticlesTest, WithoutParticleSystemItStays) {
    GameObject& object = build([&]() -> GameObject& {
        GameObject& o = GameObject::create("Bare");
        o.addComponent<SplashParticles>();
        return o;
    });
    const engine::Ref<GameObject> ref = &object;
    step(0.25f, 4);
    EXPECT_TRUE(ref) << "nothing to wait for, so nothing is destroyed";
}

}  // namespace
