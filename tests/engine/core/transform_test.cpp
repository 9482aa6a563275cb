/*
 * Checks rotation, scale and parenting against poses worked out by hand. Angles read back between
 * 0 and 360 degrees, and points pass through the parent's scale, rotation and position in that
 * order.
 */
#include "engine/core/transform.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::Vec3;

// Compares each axis separately, so a failure names the one that is off.
void expectNear(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol) << "x";
    EXPECT_NEAR(got.y, want.y, tol) << "y";
    EXPECT_NEAR(got.z, want.z, tol) << "z";
}

class TransformTest : public sctest::EngineTest {};

TEST_F(TransformTest, EulerAnglesReadBackNormalised) {
    struct Case {
        Vec3 set;
        Vec3 read;
    };
    // Negative angles gain a full turn, as -25.2 + 360 = 334.8, and 370 loses one to give 10.
    const Case cases[] = {
        {{-10, 0, 0}, {350, 0, 0}}, {{0, -25.2f, 0}, {0, 334.8f, 0}},  {{10, 20, 30}, {10, 20, 30}},
        {{0, 370, 0}, {0, 10, 0}},  {{-5, 50.5f, 0}, {355, 50.5f, 0}},
    };
    GameObject& go = GameObject::create("barrel");
    for (const auto& c : cases) {
        go.transform().setEulerAngles(c.set);
        expectNear(go.transform().eulerAngles(), c.read, 1e-3f);
    }
}

TEST_F(TransformTest, RotationOrderIsZThenXThenY) {
    GameObject& go = GameObject::create("r");
    go.transform().setEulerAngles({0, 90, 0});
    expectNear(go.transform().forward(), {1, 0, 0});  // yaw turns +z toward +x
    go.transform().setEulerAngles({90, 0, 0});
    expectNear(go.transform().forward(), {0, -1, 0});  // positive pitch looks down
    go.transform().setEulerAngles({90, 90, 0});
    // Pitch takes up to +z, then yaw takes +z to +x. With y first the result would be +z.
    expectNear(go.transform().up(), {1, 0, 0});  // x applied before y
}

TEST_F(TransformTest, WorldAndLocalThroughParents) {
    GameObject& parent = GameObject::create("p");
    GameObject& child = GameObject::create("c");
    parent.transform().setPosition({1, 2, 3});
    parent.transform().setLocalScale({2, 2, 2});
    parent.transform().setEulerAngles({0, 90, 0});
    // False keeps the child's local values instead of its world pose.
    child.transform().setParent(&parent.transform(), false);
    child.transform().setLocalPosition({0, 0, 1});
    // Scale makes (0, 0, 1) into (0, 0, 2), yaw turns it to (2, 0, 0), and adding the position
    // gives (3, 2, 3).
    expectNear(child.transform().position(), {3, 2, 3});
    expectNear(parent.transform().inverseTransformPoint({3, 2, 3}), {0, 0, 1});
    child.transform().setPosition({1, 2, 5});
    // The way back: the offset (0, 0, 2) is unrotated to (-2, 0, 0) and halved by the scale.
    expectNear(child.transform().localPosition(), {-1, 0, 0});
    // Re-parenting keeps the world pose by default.
    child.transform().setParent(nullptr);
    expectNear(child.transform().position(), {1, 2, 5});
}

}  // namespace
