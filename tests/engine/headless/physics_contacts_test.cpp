/*
 * Checks which contacts the physics module reports when a sphere flies at a very thin box. The
 * helpers build the two bodies and give each a behaviour that stores the collisions it is told of;
 * a test then runs frames and reads the stored lists. The log pointers handed back belong to
 * components of the created objects, so the tests borrow them and free nothing.
 */
#include "engine/core/behaviour.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::Vec3;

class ContactLog final : public engine::Behaviour {
public:
    std::vector<engine::Collision> hits;
    void onCollisionEnter(const engine::Collision& c) override { hits.push_back(c); }
};

class PhysicsContactsTest : public sctest::EngineTest {
protected:
    GameObject& thinCanvas(ContactLog** log) {
        GameObject& canvas = GameObject::create("canvas");
        canvas.transform().setPosition({0, 3, 8});
        canvas.transform().setLocalScale({10, 10, 1});
        // Size times scale gives a slab of 10 by 10 by 0.01 units, reaching from z = 7.995 to z =
        // 8.005.
        canvas.addComponent<engine::BoxCollider>().size = {1, 1, 0.01f};
        *log = &canvas.addComponent<ContactLog>();
        return canvas;
    }
    GameObject& ball(const Vec3& from, const Vec3& velocity, ContactLog** log) {
        GameObject& b = GameObject::create("ball");
        b.transform().setPosition(from);
        b.addComponent<engine::SphereCollider>().radius = 0.15f;
        b.addComponent<engine::Rigidbody>().setVelocity(velocity);
        *log = &b.addComponent<ContactLog>();
        return b;
    }
};

TEST_F(PhysicsContactsTest, FastBallHitsAThinCanvasExactlyOnceOnBothBodies) {
    ContactLog* canvasLog = nullptr;
    ContactLog* ballLog = nullptr;
    GameObject& canvas = thinCanvas(&canvasLog);
    GameObject& b = ball({-0.1f, 2.9f, -1.6f}, {0.7f, 0.35f, 70.0f}, &ballLog);
    // At 60 frames per second the ball covers 70 / 60, about 1.17 units, in a frame. That is over
    // a hundred times the slab's thickness, so comparing positions frame by frame would miss the
    // hit.
    frames(60);
    ASSERT_EQ(ballLog->hits.size(), 1u) << "one contact begins, however long the ball rests there";
    ASSERT_EQ(canvasLog->hits.size(), 1u);
    EXPECT_EQ(ballLog->hits[0].gameObject, &canvas);
    EXPECT_EQ(canvasLog->hits[0].gameObject, &b);
    ASSERT_GE(ballLog->hits[0].contactCount(), 1);
    const Vec3 p = ballLog->hits[0].contacts[0].point;
    // The line of flight reaches z = 7.995 after 9.595 / 70 s.
    const float t = (8.0f - 0.005f + 1.6f) / 70.0f;
    EXPECT_NEAR(p.z, 7.995f, 0.02f) << "on the canvas's near face";
    EXPECT_NEAR(p.x, -0.1f + 0.7f * t, 0.05f);
    EXPECT_NEAR(p.y, 2.9f + 0.35f * t, 0.05f);
}

TEST_F(PhysicsContactsTest, BallThatMissesTouchesNothingAndMovesWithItsVelocity) {
    ContactLog* canvasLog = nullptr;
    ContactLog* ballLog = nullptr;
    thinCanvas(&canvasLog);
    // The canvas ends at x = 5, so a straight flight at x = 20 passes well beside it.
    GameObject& b = ball({20, 0, 0}, {0, 0, 70}, &ballLog);
    frames(31);  // 0.5 s after the first frame
    EXPECT_TRUE(ballLog->hits.empty());
    EXPECT_NEAR(b.transform().position().z, 35.0f, 1e-3f);
}

TEST_F(PhysicsContactsTest, InactiveCollidersTakeNoPart) {
    ContactLog* canvasLog = nullptr;
    ContactLog* ballLog = nullptr;
    GameObject& canvas = thinCanvas(&canvasLog);
    canvas.setActive(false);
    ball({0, 3, 0}, {0, 0, 70}, &ballLog);
    // The ball needs 8 / 70, about 0.11 s or 7 frames, to get to the canvas, so an active one
    // would have been hit.
    frames(30);
    EXPECT_TRUE(ballLog->hits.empty());
}

}  // namespace
