#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/render/sprite_renderer.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::GameObject;

std::shared_ptr<engine::Texture2D> flatTexture(int w, int h, Color c) {
    auto t = std::make_shared<engine::Texture2D>(w, h);
    std::vector<Color> px(static_cast<size_t>(w * h), c);
    t->setPixels(px);
    t->apply();
    return t;
}

class RenderSceneTest : public sctest::EngineTest {
protected:
    void SetUp() override {
        engine().setScreenSize(100, 100);
        GameObject& cam = GameObject::create("Main Camera");
        cam.transform().setPosition({0, 0, -10});
        camera = &cam.addComponent<engine::Camera>();
        camera->backgroundColor = Color(0, 0, 1, 1);
    }
    engine::RenderTarget render() {
        engine::RenderTarget target(100, 100);
        engine().module<engine::RenderModule>().renderScene(target);
        return target;
    }
    engine::Camera* camera = nullptr;
};

TEST_F(RenderSceneTest, NearerObjectsHideFartherOnesWhateverTheirOrder) {
    GameObject& near = GameObject::create("near");
    near.transform().setPosition({0, 0, 0});
    near.transform().setLocalScale({4, 4, 1});
    auto& nearR = near.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Quad);
    nearR.material().setColor("_Color", Color(1, 0, 0, 1));
    GameObject& far = GameObject::create("far");
    far.transform().setPosition({0, 0, 5});
    far.transform().setLocalScale({20, 20, 1});
    far.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Quad)
        .material()
        .setColor("_Color", Color(0, 1, 0, 1));
    auto target = render();
    EXPECT_EQ(target.pixel(50, 50), Color(1, 0, 0, 1)) << "the near red quad covers the centre";
    EXPECT_EQ(target.pixel(10, 50), Color(0, 1, 0, 1)) << "the far green quad shows beside it";
}

TEST_F(RenderSceneTest, ACoveredSceneLeavesOnlyTheOverlaysOnABlackFrame) {
    GameObject& quad = GameObject::create("quad");
    quad.transform().setLocalScale({40, 40, 1});
    quad.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Quad)
        .material()
        .setColor("_Color", Color(1, 0, 0, 1));
    auto& render = engine().module<engine::RenderModule>();
    int overlaysDrawn = 0;
    render.overlays().subscribe([&](engine::RenderTarget&) { ++overlaysDrawn; });
    engine::RenderTarget shown(100, 100);
    render.renderFrame(shown);
    EXPECT_EQ(shown.pixel(50, 50), Color(1, 0, 0, 1));
    render.setSceneCovered(true);
    render.renderFrame(shown);
    EXPECT_EQ(shown.pixel(50, 50), Color(0, 0, 0, 1)) << "the scene is not drawn under the cover";
    EXPECT_EQ(overlaysDrawn, 2) << "the overlays still are";
}

TEST_F(RenderSceneTest, SpriteMaskRevealsAMaskedSpriteOnlyWhereItIsOpaque) {
    // A 4x4 red painting over the whole view, masked by a mask whose left half is opaque.
    auto painting = flatTexture(4, 4, Color(1, 0, 0, 1));
    auto mask = std::make_shared<engine::Texture2D>(4, 4);
    std::vector<Color> px(16, Color(0, 0, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) px[static_cast<size_t>(y * 4 + x)] = Color(1, 1, 1, 1);
    mask->setPixels(px);
    mask->setFilterMode(engine::FilterMode::Point);
    mask->apply();
    const float ppu = 4.0f / 12.0f;  // 12 units wide: wider than the view
    GameObject& img = GameObject::create("painting");
    auto& sr = img.addComponent<engine::SpriteRenderer>();
    sr.sprite = engine::Sprite::create(painting, {0, 0, 4, 4}, {0.5f, 0.5f}, ppu);
    sr.maskInteraction = engine::SpriteMaskInteraction::VisibleInsideMask;
    GameObject& m = GameObject::create("mask");
    m.addComponent<engine::SpriteMask>().sprite =
        engine::Sprite::create(mask, {0, 0, 4, 4}, {0.5f, 0.5f}, ppu);
    auto target = render();
    EXPECT_EQ(target.pixel(25, 50), Color(1, 0, 0, 1)) << "left half revealed";
    EXPECT_EQ(target.pixel(75, 50), Color(0, 0, 1, 1)) << "right half still hidden (background)";
}

TEST_F(RenderSceneTest, ScreenshotWritesAPng) {
    GameObject& q = GameObject::create("q");
    q.addComponent<engine::MeshRenderer>(engine::PrimitiveShape::Sphere);
    const auto path = writableFolder() / "shot.png";
    ASSERT_TRUE(engine().module<engine::RenderModule>().saveScreenshot(path));
    auto loaded = engine::Texture2D::loadPng(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width(), 100);
}

}  // namespace
