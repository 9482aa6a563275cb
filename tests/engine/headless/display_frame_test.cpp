// A window's frame: the render module draws the scene and its overlays into an 8-bit target
// with the threads a window gets, and the picture matches the float frame to 8-bit rounding.
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/rasterizer.h"
#include "engine/render/render_module.h"
#include "engine/render/sprite_renderer.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

using engine::Color;
using engine::ColorFormat;
using engine::GameObject;
using engine::RenderModule;
using engine::RenderTarget;

// Squares of 4 pixels, one colour opaque and the other half transparent, so that drawing the
// picture exercises both filtering and blending.
std::shared_ptr<engine::Texture2D> checker(int size) {
    auto t = std::make_shared<engine::Texture2D>(size, size, engine::TextureFormat::RGBA32);
    std::vector<Color> px(static_cast<std::size_t>(size * size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The pixel at (5, 2) lies in square (1, 0), whose sum is odd, so it gets the
            // half-transparent colour.
            const bool on = ((x / 4) + (y / 4)) % 2 == 0;
            px[static_cast<std::size_t>(y * size + x)] =
                on ? Color(0.9f, 0.3f, 0.2f, 1) : Color(0.2f, 0.5f, 0.9f, 0.5f);
        }
    }
    t->setPixels(px);
    t->setFilterMode(engine::FilterMode::Trilinear);
    t->apply();
    return t;
}

// Gives each test the same small scene: a tilted camera, a lit-up background colour, a scaled
// sphere and a half-transparent sprite in front of it. The tests draw it into targets of their own
// and compare pixels.
class DisplayFrameTest : public sctest::EngineTest {
protected:
    void SetUp() override {
        // The same 90 by 160 size as the targets in the tests, so the camera's view has their
        // proportions.
        engine().setScreenSize(90, 160);
        GameObject& cam = GameObject::create("Main Camera");
        // From 10 units away a tilt of 11 degrees drops the line of sight by about 1.94, so it
        // passes close to the origin, where the ball stands.
        cam.transform().setPosition({0, 2, -10});
        cam.transform().setLocalEulerAngles({11, 0, 0});  // looking down a little, as the game does
        cam.addComponent<engine::Camera>().backgroundColor = Color(0.4f, 0.6f, 0.9f, 1);
        GameObject& ball = GameObject::create("ball");
        ball.transform().setLocalScale({3, 3, 3});
        ball.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Sphere)
            .material()
            .setColor("_Color", Color(0.9f, 0.4f, 0.3f, 1));
        GameObject& picture = GameObject::create("picture");
        picture.transform().setPosition({0, 0, -2});
        auto& sprite = picture.addComponent<engine::SpriteRenderer>();
        // 64 pixels at 32 per unit make the picture 2 units wide, centred on its object, and
        // smaller than the ball behind it.
        sprite.sprite = engine::Sprite::create(checker(64), {0, 0, 64, 64}, {0.5f, 0.5f}, 32.0f);
        // The comparison adds 0 or 1, so the counter rises once for each frame whose overlays are
        // drawn into a target with a width.
        render().overlays().subscribe([this](RenderTarget& target) { overlaysDrawn += target.width() > 0; });
    }

    RenderModule& render() { return engine().module<RenderModule>(); }
    int overlaysDrawn = 0;
};

TEST_F(DisplayFrameTest, AWindowFrameMatchesTheFloatFrame) {
    RenderTarget exact(90, 160);
    render().renderFrame(exact);
    RenderTarget window(90, 160, ColorFormat::Rgba8);
    // Switched on after the exact frame, so that one is drawn the headless way and serves as the
    // reference.
    render().setDrawsWindow(true);
    render().renderFrame(window);
    EXPECT_EQ(overlaysDrawn, 2) << "overlays are drawn into both frames";
    // Without something in the middle of the view, two frames of plain background would match and
    // prove little.
    EXPECT_NE(exact.pixel(45, 80), Color(0.4f, 0.6f, 0.9f, 1)) << "the ball and the picture are in view";
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 90; ++x) {
            const Color a = window.pixel(x, y);
            const Color e = exact.pixel(x, y);
            const float diff = std::max({std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b)});
            // Allows three 8-bit steps, about 0.012, for each colour channel; alpha is not
            // compared. ASSERT stops at the first bad pixel instead of reporting up to 14400 of
            // them.
            ASSERT_LE(diff, 3.0f / 255.0f) << "pixel " << x << ", " << y << ": expected " << engine::toText(e)
                                           << ", got " << engine::toText(a);
        }
    }
}

TEST_F(DisplayFrameTest, AMeshThatMovesIsDrawnWhereItIsNow) {
    GameObject* ball = GameObject::find("ball");
    ASSERT_NE(ball, nullptr);
    RenderTarget before(90, 160);
    render().renderScene(before);
    ball->transform().setPosition({-2.5f, 0, 0});
    RenderTarget after(90, 160);
    render().renderScene(after);
    // This pixel lies right of the centre at half height, where the ball covers it until it moves
    // left.
    EXPECT_NE(before.pixel(60, 80), after.pixel(60, 80)) << "the ball left the right of the centre";
    ball->transform().setPosition({0, 0, 0});
    RenderTarget back(90, 160);
    render().renderScene(back);
    // The ball began at the origin, so the same position must give exactly the same colour; a
    // transform kept from an earlier frame would fail here or above.
    EXPECT_EQ(back.pixel(60, 80), before.pixel(60, 80)) << "and is drawn there again when it returns";
}

TEST_F(DisplayFrameTest, AWindowGetsOneThreadMoreThanItsCoresAndHeadlessOne) {
    struct Case {
        int cores;
        int threads;
    };
    // An unknown count (0) counts as two cores; at least 2 threads, at most 4.
    for (const Case c : {Case{0, 3}, Case{1, 2}, Case{2, 3}, Case{3, 4}, Case{4, 4}, Case{64, 4}}) {
        // Three cores give 3 + 1 = 4, and four cores would give 5 but are held at 4.
        EXPECT_EQ(engine::RenderModule::windowDrawingThreads(c.cores), c.threads) << c.cores << " cores";
    }
    render().setDrawsWindow(true);
    // The number depends on the machine, so the test asks for agreement with the rule checked
    // above. The switch takes effect at once, with no frame in between.
    EXPECT_EQ(render().rasterizer().threadCount(),
              engine::RenderModule::windowDrawingThreads(engine::RenderModule::usableCores()))
        << "a window counts the cores this process may use";
    render().setDrawsWindow(false);
    EXPECT_EQ(render().rasterizer().threadCount(), 1) << "tests and screenshots draw on the calling thread";
}

}  // namespace
