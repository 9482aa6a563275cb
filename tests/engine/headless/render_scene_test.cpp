/*
 * Draws small scenes in software and checks single pixels of the result: depth order, back-face
 * culling, the covered scene, sprite masks and screenshots. The fixture sets a 100 by 100 screen
 * and a camera ten units in front of the origin with a blue background, so blue in a picture means
 * that nothing was drawn there. Tests add objects and then either call render(), which draws the
 * scene into a fresh target, or use the render module or rasterizer directly when they need more
 * control.
 */
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/rasterizer.h"
#include "engine/render/render_module.h"
#include "engine/render/sprite_renderer.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::GameObject;

// Builds a texture filled with one colour. The pixel list has to hold w * h entries, one for each
// texel, and apply() follows setPixels() before the texture is handed out.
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
        // Objects with a smaller z are nearer to this camera, which looks from z = -10 towards
        // positive z.
        cam.transform().setPosition({0, 0, -10});
        camera = &cam.addComponent<engine::Camera>();
        camera->backgroundColor = Color(0, 0, 1, 1);
    }
    // The target has the same size as the screen set in SetUp, so a picture's centre is pixel (50,
    // 50).
    engine::RenderTarget render() {
        engine::RenderTarget target(100, 100);
        engine().module<engine::RenderModule>().renderScene(target);
        return target;
    }
    engine::Camera* camera = nullptr;
};

TEST_F(RenderSceneTest, NearerObjectsHideFartherOnesWhateverTheirOrder) {
    // The near quad is created first. If objects were simply painted in creation order, the far
    // green quad would cover it, so a red centre shows that depth decides.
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

// Closed opaque shapes are drawn without their back faces, which their front faces hide: the
// picture is the same as with them, turned and mirrored too. Transparent ones keep them.
TEST_F(RenderSceneTest, ClosedOpaqueShapesDrawTheSameWithoutTheirBackFaces) {
    using engine::PrimitiveShape;
    // A negative scale on one axis mirrors the shape and reverses the winding of its triangles, so
    // front and back swap unless the culling allows for it. Scale (-5, 5, 5) has the product -125
    // and mirrors; (-4, 4, -4) has the product 64 and is just a half turn.
    const struct {
        PrimitiveShape shape;
        engine::Vec3 scale;
    } cases[] = {
        {PrimitiveShape::Sphere, {5, 5, 5}},   {PrimitiveShape::Sphere, {-5, 5, 5}},
        {PrimitiveShape::Cube, {4, 4, 4}},     {PrimitiveShape::Cube, {4, -4, 4}},
        {PrimitiveShape::Cylinder, {4, 4, 4}}, {PrimitiveShape::Cylinder, {-4, 4, -4}},
    };
    // Taken once before the loop, as the camera does not move between the cases.
    const engine::Mat4 viewProjection = camera->viewProjectionMatrix();
    for (const auto& c : cases) {
        GameObject& object = GameObject::create("shape");
        object.transform().setLocalEulerAngles({35, 40, 10});  // caps and several faces in view
        object.transform().setLocalScale(c.scale);
        auto& renderer = object.addComponent<engine::MeshRenderer>(c.shape);
        renderer.material().setColor("_Color", Color(0.9f, 0.4f, 0.3f, 1));
        std::vector<engine::DrawItem> items;
        renderer.collectDraws(items);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_TRUE(items[0].state.cullBackFaces);
        // 8-bit targets, where an opaque fragment replaces the pixel exactly (float blending
        // would round against what lay below).
        engine::RenderTarget culled(100, 100, engine::ColorFormat::Rgba8);
        // Both targets are drawn from the same draw item, and the cull flag is the one thing
        // changed between them. A difference in the pictures can therefore come only from the back
        // faces.
        engine::RenderTarget whole(100, 100, engine::ColorFormat::Rgba8);
        engine::Rasterizer raster;
        raster.drawTriangles(culled, viewProjection, items[0].vertices, items[0].indices, items[0].state);
        raster.finish(culled);
        items[0].state.cullBackFaces = false;
        raster.drawTriangles(whole, viewProjection, items[0].vertices, items[0].indices, items[0].state);
        raster.finish(whole);
        // as_const selects the const overload of the buffer getter. The two buffers have equal
        // length because both targets share size and format, so looping to a.size() covers both.
        const auto& a = std::as_const(culled).packedColorBuffer();
        const auto& b = std::as_const(whole).packedColorBuffer();
        int differing = 0;
        for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] == b[i] ? 0 : 1;
        EXPECT_EQ(differing, 0) << "shape " << static_cast<int>(c.shape) << ", scale x " << c.scale.x;
        // Two empty pictures would also be equal. The centre pixel proves that something was
        // drawn, and the corner pixel that the outline of the shape lies inside the picture, where
        // errors along it would show.
        EXPECT_NE(culled.pixel(50, 50), Color::clear()) << "the shape is in view";
        EXPECT_EQ(culled.pixel(1, 1), Color::clear()) << "and does not fill it";

        renderer.material().setColor("_Color", Color(0.9f, 0.4f, 0.3f, 0.5f));
        // Emptied first, so that items[0] below is the draw of the half-transparent material and
        // not the earlier opaque one.
        items.clear();
        renderer.collectDraws(items);
        EXPECT_FALSE(items[0].state.cullBackFaces) << "a transparent shape shows its back faces";
        object.setActive(false);
    }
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
    // The same target serves both frames. It holds red after the first one, so black after the
    // second shows that the covered frame overwrote the old picture, and with black instead of the
    // camera's blue.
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
    // Texels are stored row by row, so texel (x, y) is at y * 4 + x; for example (1, 2) is entry
    // 9. Columns 0 and 1 become opaque, columns 2 and 3 stay fully transparent.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) px[static_cast<size_t>(y * 4 + x)] = Color(1, 1, 1, 1);
    mask->setPixels(px);
    // Point filtering keeps the edge between opaque and transparent sharp, without blended values
    // in between.
    mask->setFilterMode(engine::FilterMode::Point);
    mask->apply();
    // Four texels divided by 1/3 texel per unit make 12 units. Painting and mask share this size
    // and a centred pivot, so the mask's edge falls on the middle of the picture.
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
    // No target is passed here, so the width of 100 checked below comes from the screen size set
    // in SetUp.
    ASSERT_TRUE(engine().module<engine::RenderModule>().saveScreenshot(path));
    auto loaded = engine::Texture2D::loadPng(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width(), 100);
}

}  // namespace
