/*
 * Emits motionless particles at a known spot, so that the batches, bounds and pixels the renderer
 * makes from them can be worked out by hand. The fixture builds the particle object and hands back
 * its renderer; a test then changes the material, transform or render mode and gathers draw items,
 * which pick up those later changes. Geometry and render state are checked on the draw items,
 * while colour multiplication and draw order are checked on pixels of a rendered scene. Cameras
 * are made after the particles and are not passed to the collecting call.
 */
#include "engine/animation/particle_system_renderer.h"
#include "animation_test_support.h"
#include "engine/animation/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/render_module.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;
using engine::ParticleSystemRenderer;
using engine::Vec3;

class ParticleRendererTest : public sctest::AnimationTest {
protected:
    // Still particles of size 2 at the object's origin, coloured `color`.
    ParticleSystemRenderer& makeParticles(int count, Color color = Color::white()) {
        // The fields are set inside the build callback because the time-0 burst comes out as the
        // object is created; a count or colour set after that would come too late for it.
        GameObject& object = build([&]() -> GameObject& {
            GameObject& o = GameObject::create("Splash");
            auto& ps = o.addComponent<ParticleSystem>();
            ps.looping = false;
            ps.rateOverTime = 0.0f;
            // With looping off and a zero rate this burst is the sole source of particles, so
            // `count` is also the number alive, and 0 gives an empty system.
            ps.bursts = {{0.0f, count}};
            ps.startSpeed = 0.0f;
            ps.shapeRadius = 0.0f;
            ps.startSize = 2.0f;
            ps.startColor = color;
            o.addComponent<ParticleSystemRenderer>();
            return o;
        });
        return *object.getComponent<ParticleSystemRenderer>();
    }
    // With no rotation the camera looks along +z, so one at z = -10 sees the origin. The black
    // background lets uncovered pixels be compared exactly.
    engine::Camera& makeCamera(const Vec3& position, const Vec3& euler = Vec3(0)) {
        GameObject& o = GameObject::create("Camera");
        o.transform().setPosition(position);
        o.transform().setEulerAngles(euler);
        auto& camera = o.addComponent<engine::Camera>();
        camera.backgroundColor = Color::black();
        return camera;
    }
    std::vector<engine::DrawItem> draws(ParticleSystemRenderer& renderer) {
        std::vector<engine::DrawItem> out;
        renderer.collectDraws(out);
        return out;
    }
};

TEST_F(ParticleRendererTest, OneBatchOfQuadsTintedByTintColor) {
    ParticleSystemRenderer& renderer = makeParticles(3, Color(0.5f, 1, 1, 1));
    renderer.material().setColor("_TintColor", Color(1, 0, 0, 1));
    renderer.material().setColor("_Color", Color(0, 1, 0, 1));  // not what particles tint with
    const auto items = draws(renderer);
    ASSERT_EQ(items.size(), 1u) << "all particles in one batch";
    // Corners are not shared between triangles: 3 particles x 2 triangles x 3 corners = 18
    // vertices.
    EXPECT_EQ(items[0].vertices.size(), 18u) << "two triangles per particle";
    EXPECT_EQ(items[0].state.tint, Color(1, 0, 0, 1)) << "the material's \"_TintColor\"";
    for (const auto& v : items[0].vertices)
        EXPECT_EQ(v.color, Color(0.5f, 1, 1, 1)) << "the particle's colour";
    // Transparent quads that wrote depth could hide particles drawn behind them later, so depth
    // writing has to stay off.
    EXPECT_FALSE(items[0].state.depthWrite);
    EXPECT_EQ(renderer.tint(), Color(1, 0, 0, 1));
}

TEST_F(ParticleRendererTest, UnsetTintIsWhiteAndBlendComesFromTheMaterial) {
    ParticleSystemRenderer& renderer = makeParticles(1);
    renderer.material().blend = engine::BlendMode::Additive;
    const auto items = draws(renderer);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].state.tint, Color::white());
    EXPECT_EQ(items[0].state.blend, engine::BlendMode::Additive);
}

TEST_F(ParticleRendererTest, NothingToDrawWithoutLiveParticles) {
    ParticleSystemRenderer& renderer = makeParticles(0);
    // A position away from the origin shows that empty bounds collapse onto the object and not
    // onto the world's zero point.
    renderer.transform().setPosition({1, 2, 3});
    EXPECT_TRUE(draws(renderer).empty());
    EXPECT_EQ(renderer.bounds().center, Vec3(1, 2, 3));
    EXPECT_EQ(renderer.bounds().size, Vec3(0));
}

TEST_F(ParticleRendererTest, BoundsHoldEveryParticle) {
    ParticleSystemRenderer& renderer = makeParticles(1);
    // The particle was emitted at the origin before this move, so a centre at x = 4 shows that
    // bounds follow the object without a frame being run.
    renderer.transform().setPosition({4, 0, 0});
    EXPECT_EQ(renderer.bounds().center, Vec3(4, 0, 0));
    EXPECT_EQ(renderer.bounds().size, Vec3(2)) << "a particle of size 2";
}

// The spread of the quad's corners along each world axis.
Vec3 extent(const engine::DrawItem& item) {
    // The limits start inside out, so the first vertex replaces both. The item must have vertices,
    // or the result is a huge negative extent.
    Vec3 lo(1e9f);
    Vec3 hi(-1e9f);
    for (const auto& v : item.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return hi - lo;
}

TEST_F(ParticleRendererTest, BillboardsFaceTheCameraAndFlatQuadsLieInXY) {
    ParticleSystemRenderer& renderer = makeParticles(1);
    makeCamera({-10, 0, 0}, {0, 90, 0});  // looking along +x
    const Vec3 billboard = extent(draws(renderer)[0]);
    EXPECT_NEAR(billboard.x, 0.0f, 1e-5f) << "across the camera's view: flat along x";
    EXPECT_NEAR(billboard.y, 2.0f, 1e-5f);
    EXPECT_NEAR(billboard.z, 2.0f, 1e-5f);

    // The camera stays where it was and now sees the quad edge-on, which shows that this mode
    // takes no notice of it.
    renderer.renderMode = engine::ParticleRenderMode::FlatXY;
    const Vec3 flat = extent(draws(renderer)[0]);
    EXPECT_NEAR(flat.x, 2.0f, 1e-5f);
    EXPECT_NEAR(flat.y, 2.0f, 1e-5f);
    EXPECT_NEAR(flat.z, 0.0f, 1e-5f);
}

TEST_F(ParticleRendererTest, DrawnPixelsAreTintTimesParticleColour) {
    ParticleSystemRenderer& renderer = makeParticles(1, Color(0.5f, 1, 1, 1));
    renderer.material().setColor("_TintColor", Color(1, 0.5f, 0, 1));
    engine::Camera& camera = makeCamera({0, 0, -10});
    engine::RenderTarget target(64, 64);
    engine().module<engine::RenderModule>().renderScene(target, &camera);
    // Channel by channel: 0.5 x 1 = 0.5, 1 x 0.5 = 0.5, 1 x 0 = 0, and alpha 1 x 1 = 1.
    EXPECT_EQ(target.pixel(32, 32), Color(0.5f, 0.5f, 0, 1)) << "(0.5, 1, 1) x (1, 0.5, 0) at the centre";
    EXPECT_EQ(target.pixel(1, 1), Color::black()) << "the background around a small particle";

    renderer.gameObject().setActive(false);
    engine().module<engine::RenderModule>().renderScene(target, &camera);
    EXPECT_EQ(target.pixel(32, 32), Color::black()) << "switched off: cleared and not drawn";
}

// A green sprite nearer the camera than the particles' centre covers them, as farthest first
// draws; a sorting fudge beyond the gap draws the particles after it.
TEST_F(ParticleRendererTest, ASortingFudgeDrawsTheSystemInFrontOfNearerTransparentObjects) {
    ParticleSystemRenderer& particles = makeParticles(1, Color(1, 0, 0, 1));
    particles.gameObject().transform().setPosition({0, 0, 1});
    auto green = std::make_shared<engine::Texture2D>(2, 2);
    green->setPixels(std::vector<Color>(4, Color(0, 1, 0, 1)));
    green->apply();
    GameObject& sprite = GameObject::create("Sprite");
    sprite.addComponent<engine::SpriteRenderer>().sprite =
        engine::Sprite::create(green, {0, 0, 2, 2}, {0.5f, 0.5f}, 1.0f);
    engine::Camera& camera = makeCamera({0, 0, -10});
    engine::RenderTarget target(64, 64);
    auto& render = engine().module<engine::RenderModule>();

    // The particles are 11 units from the camera and the sprite 10. The fudge acts like an
    // addition to the distance: -0.5 gives 10.5, still farther, so green is drawn last; -1.5 gives
    // 9.5, so red is. Both colours are opaque, so the later one wins outright.
    const struct {
        float fudge;
        Color centre;
    } cases[] = {{0.0f, Color(0, 1, 0, 1)}, {-0.5f, Color(0, 1, 0, 1)}, {-1.5f, Color(1, 0, 0, 1)}};
    for (const auto& c : cases) {
        particles.sortingFudge = c.fudge;
        render.renderScene(target, &camera);
        EXPECT_EQ(target.pixel(32, 32), c.centre) << "fudge " << c.fudge;
    }
}

}  // namespace
