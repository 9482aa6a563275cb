/*
 * Exercises a singleton that lives as a component in the engine's scene. The fixture supplies a
 * running engine, and the tests look up the probe, then count objects and components in the world
 * to tell a found probe from a created one. Several tests end the probe's life by destroying its
 * object, its component or the whole engine, and check that the stored instance is dropped. The
 * final test uses no fixture, as it needs the state without an engine.
 */
#include "utils/singleton_mono.h"

#include "engine/core/application.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace probes {

class Probe final : public utils::SingletonMono<Probe> {
public:
    int awakened = 0;
    // Counting the calls shows both that the engine ran the component and that it did so once.
    void awake() override { ++awakened; }
};

}  // namespace probes

namespace {

using probes::Probe;

class SingletonMonoTest : public sctest::EngineTest {
protected:
    int objectsNamed(const std::string& name) {
        int n = 0;
        for (engine::GameObject* o : engine().world().allObjects()) n += o->name() == name ? 1 : 0;
        return n;
    }
    // Counts components rather than objects, and includes those on inactive objects: the
    // inactive-object test relies on getting 2.
    int probeCount() {
        int n = 0;
        for (engine::GameObject* o : engine().world().allObjects())
            n += static_cast<int>(o->getComponents<Probe>().size());
        return n;
    }
};

TEST_F(SingletonMonoTest, CreatesExactlyOneNamedObjectWhenNoneExists) {
    ASSERT_FALSE(Probe::IsInstanceValid()) << "no probe before the first use";
    // Taken before the first Instance call, which is what adds the object; read later, the +1
    // comparison would not hold.
    const std::size_t before = engine().world().allObjects().size();

    Probe& first = Probe::Instance();
    Probe& second = Probe::Instance();
    frames(2);

    EXPECT_EQ(&first, &second) << "the second call returns the stored probe";
    EXPECT_EQ(&Probe::Instance(), &first) << "still the same after frames";
    EXPECT_EQ(first.gameObject().name(), "[@Probe]");
    EXPECT_EQ(objectsNamed("[@Probe]"), 1);
    EXPECT_EQ(engine().world().allObjects().size(), before + 1) << "one scene object was made";
    EXPECT_EQ(first.awakened, 1) << "the probe is a live behaviour";
    EXPECT_TRUE(Probe::IsInstanceValid());
}

TEST_F(SingletonMonoTest, FindsAProbeAlreadyInTheSceneInsteadOfCreatingOne) {
    // Placed under another name, so a count of 0 for "[@Probe]" shows that the lookup made
    // nothing.
    Probe& placed = engine::GameObject::create("Placed").addComponent<Probe>();

    EXPECT_EQ(&Probe::Instance(), &placed);
    EXPECT_EQ(objectsNamed("[@Probe]"), 0) << "nothing new is created when a probe exists";
    EXPECT_EQ(probeCount(), 1);
}

TEST_F(SingletonMonoTest, AProbeOnAnInactiveObjectIsNotFound) {
    engine::GameObject& hidden = engine::GameObject::create("Hidden");
    hidden.addComponent<Probe>();
    hidden.setActive(false);

    Probe& got = Probe::Instance();
    EXPECT_EQ(got.gameObject().name(), "[@Probe]") << "only active objects are searched";
    EXPECT_EQ(probeCount(), 2);
}

TEST_F(SingletonMonoTest, DestroyedObjectIsReplacedOnTheNextCall) {
    Probe& first = Probe::Instance();
    // Copied while the probe still exists, since the reference must not be used after the destroy.
    // Ids are compared instead of addresses because a new object may reuse the freed memory.
    const int firstId = first.instanceId();
    first.gameObject().destroy();
    frames(1);

    EXPECT_FALSE(Probe::IsInstanceValid()) << "the stored probe's object was destroyed";
    Probe& second = Probe::Instance();
    EXPECT_NE(second.instanceId(), firstId);
    EXPECT_EQ(objectsNamed("[@Probe]"), 1);
    EXPECT_TRUE(Probe::IsInstanceValid());
}

TEST_F(SingletonMonoTest, RemovedComponentCountsAsGone) {
    // Destroys the component, not its game object, so validity has to follow the probe itself.
    Probe::Instance().destroy();
    frames(1);
    EXPECT_FALSE(Probe::IsInstanceValid()) << "the probe component itself is gone";
}

TEST_F(SingletonMonoTest, AnEngineRestartForgetsTheOldProbe) {
    Probe::Instance();
    restartEngine();
    EXPECT_FALSE(Probe::IsInstanceValid()) << "the old engine's objects no longer exist";
    EXPECT_EQ(Probe::Instance().gameObject().name(), "[@Probe]");
    // The helper asks engine() anew on each call, so this counts in the restarted engine's world.
    EXPECT_EQ(probeCount(), 1) << "made in the new engine";
}

TEST_F(SingletonMonoTest, LowerCaseFormAnswersTheSameWhilePlaying) {
    ASSERT_TRUE(engine::Application::isPlaying());
    // This form returns a pointer, which leaves room for null when no engine runs; Instance
    // returns a reference.
    Probe* got = Probe::instance();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got, &Probe::Instance());
}

TEST_F(SingletonMonoTest, ResetNamesTheObjectAfterTheType) {
    Probe& probe = engine::GameObject::create("Anything").addComponent<Probe>();
    // Reset gives the bare type name, without the "[@...]" frame used for objects that Instance
    // creates.
    probe.Reset();
    EXPECT_EQ(probe.gameObject().name(), "Probe");
}

TEST(SingletonMonoNotPlaying, LowerCaseFormIsNoneWithoutAnEngine) {
    // An ASSERT, so the test stops here if an engine is still current and the checks below would
    // be meaningless.
    ASSERT_EQ(engine::Engine::currentOrNull(), nullptr) << "this test needs no engine running";
    EXPECT_EQ(Probe::instance(), nullptr);
    EXPECT_FALSE(Probe::IsInstanceValid());
}

}  // namespace
