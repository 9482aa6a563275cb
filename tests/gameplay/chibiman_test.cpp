/*
 * Checks what one call to shoot does to the objects linked to the character: it sets the
 * animator's trigger, tints the muzzle's renderer and starts the muzzle's particles. The fixture
 * builds the character with two children and links them by hand. Some results are read straight
 * after the call and others after a step of time, which separates what shoot does itself from what
 * the animator does later.
 */
#include "gameplay/chibiman.h"

#include <gtest/gtest.h>

#include "engine/animation/particle_system.h"
#include "engine/animation/particle_system_renderer.h"
#include "prop_test_support.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;
using engine::ParticleSystemRenderer;

class ChibimanTest : public sctest::PropTest {
protected:
    // The character with its backfire effect and its muzzle burst, as the scene holds them.
    Chibiman& makeChibiman() {
        // The component is looked up on the object that build returns, not carried out of the
        // lambda, so the tests work on that object whatever build does with it.
        GameObject& root = build([&]() -> GameObject& {
            GameObject& character = GameObject::create("Chibiman");
            GameObject& backfire = GameObject::create("Backfire");
            backfire.transform().setParent(&character.transform());
            auto& animator = backfire.addComponent<engine::Animator>();
            // A state without a clip, for the animator to rest in until the trigger arrives.
            animator.addState("Idle", nullptr);
            animator.addState("Backfire", sctest::endingClip("onBackfireComplete"));
            animator.addAnyStateTransition("shoot", "Backfire");

            GameObject& muzzle = GameObject::create("Muzzle");
            muzzle.transform().setParent(&character.transform());
            auto& particles = muzzle.addComponent<ParticleSystem>();
            // With no automatic start, no loop and no steady rate, the burst of 8 at time 0 is the
            // only source of particles, and each count below can be traced to shots. The lifetime
            // of 0.5 s outlasts the 0.2 s duration on purpose, so particles remain after the
            // system has run out.
            particles.playOnAwake = false;
            particles.looping = false;
            particles.duration = 0.2f;
            particles.rateOverTime = 0.0f;
            particles.bursts = {{0.0f, 8}};
            particles.startLifetime = 0.5f;
            muzzle.addComponent<ParticleSystemRenderer>();

            auto& chibiman = character.addComponent<Chibiman>();
            chibiman.backfireAnimator = &animator;
            chibiman.shootParticleSystem = &muzzle;
            return character;
        });
        return *root.getComponent<Chibiman>();
    }
};

TEST_F(ChibimanTest, ShootSetsTheTriggerTintsTheMuzzleAndStartsIt) {
    Chibiman& chibiman = makeChibiman();
    GameObject& muzzle = *chibiman.shootParticleSystem;
    auto& particles = *muzzle.getComponent<ParticleSystem>();
    step(0.1f);
    ASSERT_EQ(particles.particleCount(), 0) << "the muzzle waits for the first shot";

    const Color paint{0.2f, 0.6f, 0.9f, 1.0f};
    chibiman.shoot(paint);
    // Has to be read before the next step, in which the animator acts on the trigger and changes
    // state.
    EXPECT_TRUE(chibiman.backfireAnimator->isTriggerSet("shoot"));
    EXPECT_EQ(muzzle.getComponent<ParticleSystemRenderer>()->material().getColor("_TintColor"), paint);
    EXPECT_TRUE(particles.isPlaying()) << "the muzzle burst was started";
    EXPECT_EQ(particles.particleCount(), 8) << "its burst at time 0 comes out at once";

    step(0.1f);
    EXPECT_EQ(chibiman.backfireAnimator->currentStateName(), "Backfire") << "the backfire plays";
}

TEST_F(ChibimanTest, EveryShotRestartsTheBurstInTheNewColour) {
    Chibiman& chibiman = makeChibiman();
    auto& particles = *chibiman.shootParticleSystem->getComponent<ParticleSystem>();
    chibiman.shoot({1, 0, 0, 1});
    // 0.25 s lies between the 0.2 s duration and the 0.5 s lifetime: the first burst is over but
    // its 8 particles still live, so the second shot makes 8 + 8 = 16.
    step(0.25f);  // past the duration of the first burst
    chibiman.shoot({0, 1, 0, 1});
    EXPECT_EQ(particles.particleCount(), 16) << "a second burst joins the first one's live particles";
    EXPECT_EQ(chibiman.shootParticleSystem->getComponent<ParticleSystemRenderer>()->tint(),
              Color(0, 1, 0, 1));
}

TEST_F(ChibimanTest, ShootWithoutItsEffectsDoesNothing) {
    Chibiman& chibiman = GameObject::create("Bare").addComponent<Chibiman>();
    // Neither reference is set, so a missing check would crash here; returning from the call is
    // the whole test.
    chibiman.shoot({1, 1, 1, 1});
    SUCCEED() << "absent references are skipped";
}

}  // namespace
