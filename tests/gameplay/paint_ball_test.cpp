/*
 * Covers how setColor reaches the material of the renderer on the same object. The tests add a
 * MeshRenderer first and the PaintBall second, call setColor, then read the colour properties back
 * through the renderer's own material. The last test leaves the renderer out and passes if the
 * call simply returns.
 */
#include "gameplay/paint_ball.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "support/engine_fixture.h"

namespace {

using engine::Color;

class PaintBallTest : public sctest::EngineTest {};

TEST_F(PaintBallTest, SetColorTintsColorAndEmissiveColor) {
    engine::GameObject& object = engine::GameObject::create("TankBall");
    auto& renderer = object.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Sphere);
    PaintBall& ball = object.addComponent<PaintBall>();
    const Color paint{0.9f, 0.1f, 0.3f, 0.5f};
    ball.setColor(paint);
    EXPECT_EQ(renderer.material().getColor("_Color"), paint);
    EXPECT_EQ(renderer.material().getColor("_EmissiveColor"), paint);
    EXPECT_FALSE(renderer.material().hasProperty("_EmissionColor"))
        << "the tank's material names it _EmissiveColor";
}

TEST_F(PaintBallTest, EachBallHasItsOwnColour) {
    engine::GameObject& a = engine::GameObject::create("A");
    engine::GameObject& b = engine::GameObject::create("B");
    auto& ra = a.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Sphere);
    auto& rb = b.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Sphere);
    a.addComponent<PaintBall>().setColor({1, 0, 0, 1});
    b.addComponent<PaintBall>().setColor({0, 0, 1, 1});
    // Both balls are painted before either is read. If they shared one material, the second call
    // would turn ra blue as well and this line would fail.
    EXPECT_EQ(ra.material().getColor("_Color"), Color(1, 0, 0, 1));
    EXPECT_EQ(rb.material().getColor("_Color"), Color(0, 0, 1, 1));
}

TEST_F(PaintBallTest, WithoutRendererNothingHappens) {
    engine::GameObject::create("Bare").addComponent<PaintBall>().setColor({1, 1, 1, 1});
    SUCCEED() << "a ball without a renderer is left alone";
}

}  // namespace
