#include "gameplay/bullet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "support/engine_fixture.h"

namespace {

using engine::Color;
using engine::GameObject;

// What one delegate call delivered. The pointers serve to compare identity, and the contact count
// is copied during the call because the collision comes in by reference.
struct Report {
    GameObject* bullet = nullptr;
    GameObject* touched = nullptr;
    int contactCount = 0;
};

// Stands in for the level: a behaviour that implements GameDelegate, writing into a journal that
// outlives it, so a call after its destruction would show (and trip the sanitizers).
class RecordingLevel final : public engine::Behaviour, public GameDelegate {
public:
    explicit RecordingLevel(std::vector<Report>* journal) : journal_(journal) {}
    void bulletCollisionOccured(GameObject& bullet, const engine::Collision& collisionData) override {
        journal_->push_back({&bullet, collisionData.gameObject, collisionData.contactCount()});
    }

private:
    std::vector<Report>* journal_;
};

// Counts the contacts that begin on its object, to show that the ball did touch the wall.
class ContactCounter final : public engine::Behaviour {
public:
    int count = 0;
    void onCollisionEnter(const engine::Collision& /*collision*/) override { ++count; }
};

class BulletTest : public sctest::EngineTest {
protected:
    // A wall across the ball's path, 5 units ahead.
    GameObject& wall() {
        GameObject& w = GameObject::create("Wall");
        w.transform().setPosition({0, 0, 5});
        // With a depth of 0.2 the near face lies at z = 4.9, so a ball of radius 0.15 touches it
        // when its centre reaches 4.75. At 70 units per second that takes about 0.07 s, and the 30
        // frames run by the tests leave ample time.
        w.addComponent<engine::BoxCollider>().size = {4, 4, 0.2f};
        return w;
    }
    // A ball flying at the wall, as the level fires it.
    Bullet& ball() {
        GameObject& b = GameObject::create("Ball");
        b.addComponent<engine::SphereCollider>().radius = 0.15f;
        b.addComponent<engine::Rigidbody>().setVelocity({0, 0, 70});
        // Sits on the same object as the bullet, so both hear of the same contact. The pointer is
        // kept for the tests that expect no report.
        counter = &b.addComponent<ContactCounter>();
        return b.addComponent<Bullet>();
    }
    RecordingLevel& level() { return GameObject::create("Level").addComponent<RecordingLevel>(&journal); }

    std::vector<Report> journal;
    ContactCounter* counter = nullptr;
};

TEST_F(BulletTest, StartsBlackOpaqueEnabledAndWithoutDelegate) {
    Bullet& b = GameObject::create("Ball").addComponent<Bullet>();
    EXPECT_EQ(b.color, Color(0, 0, 0, 1));
    EXPECT_FALSE(b.disabled);
    EXPECT_FALSE(b.gameDelegate) << "no delegate until the level sets one";
}

TEST_F(BulletTest, SetColorStoresTheAlphaAndGivesBothPropertiesTheFullColour) {
    GameObject& object = GameObject::create("Ball");
    auto& renderer = object.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Sphere);
    Bullet& b = object.addComponent<Bullet>();
    // The alpha differs from the starting alpha of 1, so a colour stored or passed on without it
    // would fail the comparisons.
    const Color paint{0.25f, 0.5f, 0.75f, 0.5f};
    b.setColor(paint);
    EXPECT_EQ(b.color, paint) << "alpha 0.5 is kept in color";
    EXPECT_EQ(renderer.material().getColor("_Color"), paint);
    EXPECT_EQ(renderer.material().getColor("_EmissionColor"), paint) << "the emission gets the alpha too";
}

TEST_F(BulletTest, SetColorWithoutRendererStillStoresTheColour) {
    Bullet& b = GameObject::create("Ball").addComponent<Bullet>();
    // The colour must be stored even though there is no material to receive it.
    b.setColor({1, 0.4f, 0.4f, 1});
    EXPECT_EQ(b.color, Color(1, 0.4f, 0.4f, 1));
}

TEST_F(BulletTest, PhysicsContactReachesTheDelegateWithTheBallAndTheTouchedBody) {
    GameObject& w = wall();
    RecordingLevel& lvl = level();
    Bullet& b = ball();
    b.gameDelegate = &lvl;  // as the level does it: a reference that follows the level's life
    frames(30);
    // The 30 frames go on well after the hit, so a bullet that reported on each frame of contact
    // would leave more than one entry.
    ASSERT_EQ(journal.size(), 1u) << "one contact begins, one report";
    EXPECT_EQ(journal[0].bullet, &b.gameObject()) << "the ball hands over its own scene object";
    EXPECT_EQ(journal[0].touched, &w) << "and the contact record of the touched body";
    EXPECT_GE(journal[0].contactCount, 1) << "with its contact points";
    EXPECT_FALSE(b.gameObject().isBeingDestroyed()) << "the ball does not remove itself";
}

TEST_F(BulletTest, WithoutDelegateTheContactIsIgnored) {
    wall();
    // A level exists but is not assigned, so a bullet that looked for one on its own would show up
    // in the journal.
    level();
    ball();
    frames(30);
    EXPECT_EQ(counter->count, 1) << "the ball did touch the wall";
    EXPECT_TRUE(journal.empty()) << "but nobody was told";
}

TEST_F(BulletTest, DestroyedDelegateIsNeverCalled) {
    wall();
    RecordingLevel& lvl = level();
    Bullet& b = ball();
    b.gameDelegate = engine::Ref<GameDelegate>(&lvl, &lvl);
    // Destroyed before a single frame has run, so the level is gone long before the ball arrives.
    // The journal belongs to the fixture and can still be read afterwards.
    lvl.gameObject().destroy();
    frames(30);
    EXPECT_EQ(counter->count, 1) << "the ball did touch the wall";
    EXPECT_TRUE(journal.empty()) << "the level was gone before the contact";
    EXPECT_FALSE(b.gameDelegate) << "the reference reads as absent";
}

}  // namespace
