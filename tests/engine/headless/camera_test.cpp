/*
 * Projects world points through a 60-degree camera on a 720 by 1280 screen and back again.
 * Viewport x and y run from 0 to 1 from the bottom left, and z is the distance in front of the
 * camera.
 */
#include "engine/render/camera.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;

class CameraTest : public sctest::EngineTest {
protected:
    engine::Camera& makeCamera(const Vec3& at) {
        engine::GameObject& go = engine::GameObject::create("Main Camera");
        go.transform().setPosition(at);
        return go.addComponent<engine::Camera>();
    }
};

TEST_F(CameraTest, ProjectsKnownPoints) {
    auto& cam = makeCamera({0, 0, -10});
    struct Case {
        Vec3 world;
        Vec3 viewport;
    };
    const float tanHalf = std::tan(glm::radians(30.0f));
    // Width over height is 0.5625, so the view is narrower than it is tall.
    const float aspect = 720.0f / 1280.0f;
    // At distance 10 half the view's height is 10 * tan 30°, about 5.77, and half its width about
    // 3.25. The last point is at distance 5, where both halve.
    const Case cases[] = {
        {{0, 0, 0}, {0.5f, 0.5f, 10}},                                // straight ahead: centre
        {{0, 10 * tanHalf, 0}, {0.5f, 1.0f, 10}},                     // top edge of a 60-degree view
        {{-10 * tanHalf * aspect, 0, 0}, {0.0f, 0.5f, 10}},           // left edge
        {{5 * tanHalf * aspect, -5 * tanHalf, -5}, {1.0f, 0.0f, 5}},  // bottom-right, nearer
    };
    for (const auto& c : cases) {
        const Vec3 v = cam.worldToViewportPoint(c.world);
        EXPECT_NEAR(v.x, c.viewport.x, 1e-5f);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-5f);
        EXPECT_NEAR(v.z, c.viewport.z, 1e-4f);
    }
    const Vec3 s = cam.worldToScreenPoint({0, 0, 0});
    // Screen coordinates are the viewport ones times the size: 0.5 * 720 = 360 and 0.5 * 1280 =
    // 640.
    EXPECT_NEAR(s.x, 360.0f, 1e-3f);
    EXPECT_NEAR(s.y, 640.0f, 1e-3f);
    EXPECT_EQ(engine::Camera::main(), &cam);
}

TEST_F(CameraTest, ViewportToWorldInvertsTheProjection) {
    auto& cam = makeCamera({1, 2, -8});
    // Turned on two axes, so the inverse must undo the rotation as well as the offset.
    cam.transform().setEulerAngles({10, 20, 0});
    const Vec3 p(0.3f, -1.2f, 4.0f);
    const Vec3 v = cam.worldToViewportPoint(p);
    // The depth in v.z is what picks one point along the ray; x and y alone would not.
    const Vec3 back = cam.viewportToWorldPoint(v);
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
    EXPECT_NEAR(back.z, p.z, 1e-3f);
}

}  // namespace
