// 8-bit targets that reuse unchanged tiles (a window's frames): every frame must come out exactly
// as a target drawn from scratch gives it (colour, depth and stencil), whatever moved or which
// texels changed, while tiles that stayed the same are not drawn again.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

#include "engine/render/rasterizer.h"
#include "render_test_support.h"

namespace {

using engine::BlendMode;
using engine::Color;
using engine::ColorFormat;
using engine::DrawState;
using engine::FilterMode;
using engine::Rasterizer;
using engine::Rect;
using engine::RectInt;
using engine::RenderTarget;
using engine::StencilTest;
using engine::Texture2D;
using engine::Vertex;
using sctest::makeTexture;

// The pixel arithmetic in expectSameBuffers and in the window copy uses these sizes directly, so
// targets passed there must be exactly 200 by 256.
constexpr int kWidth = 200;
constexpr int kHeight = 256;

// The cast is needed for the aspect ratio: 200 / 256 in integers would be 0 instead of about 0.78.
glm::mat4 camera() {
    // Looking slightly down, as the level's camera does: every quad is seen in perspective.
    return glm::perspectiveLH_ZO(glm::radians(40.0f), static_cast<float>(kWidth) / kHeight, 0.3f, 100.0f) *
           glm::lookAtLH(glm::vec3(0, 2, -12), glm::vec3(0, 0.5f, 0), glm::vec3(0, 1, 0));
}

// Sizes are half extents: quadAt(0, 0.5f, 3, 3, 2) reaches from -3 to 3 across and from -2.5 to
// 3.5 upwards.
std::array<Vertex, 4> quadAt(float cx, float cy, float halfW, float halfH, float z) {
    return {Vertex{{cx - halfW, cy - halfH, z}, {0, 0}}, Vertex{{cx + halfW, cy - halfH, z}, {1, 0}},
            Vertex{{cx + halfW, cy + halfH, z}, {1, 1}}, Vertex{{cx - halfW, cy + halfH, z}, {0, 1}}};
}

// Returns a plain triangle list in which shared corners are repeated: 6 rings of 10 segments with
// 6 vertices apiece make 360. There is no shared index list, which is why drawScene passes empty
// braces beside it.
std::vector<Vertex> sphere(glm::vec3 centre, float radius) {
    constexpr int kRings = 6;
    constexpr int kSegments = 10;
    auto at = [&](int ring, int seg) {
        // Theta runs from 0 at the top pole to pi at the bottom one. Rings 0 and 6 therefore
        // shrink to a point, and one of the two triangles in each cell next to a pole has
        // practically no area.
        const float theta = 3.14159265f * static_cast<float>(ring) / kRings;
        const float phi = 6.2831853f * static_cast<float>(seg) / kSegments;
        const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        // Brightness falls from 1 at the top to 0.5 at the equator and stays there below it,
        // because negative heights are cut to 0. A normal with y = 0.5 gives 0.75.
        const float shade = 0.5f + 0.5f * std::max(0.0f, n.y);
        return Vertex{centre + n * radius, {0, 0}, Color(shade, shade * 0.8f, shade * 0.6f, 1)};
    };
    std::vector<Vertex> out;
    for (int r = 0; r < kRings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            // Both triangles of a cell share the diagonal from (r, s) to (r + 1, s + 1). Segment
            // 10 has an angle of a full turn, so the last cell closes the ring onto segment 0.
            out.insert(out.end(),
                       {at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1), at(r + 1, s)});
        }
    }
    return out;
}

// What one frame shows; each frame of a test changes some of it.
struct Scene {
    // The clear colour touches the whole target, so changing it is the one later step that must
    // draw every tile again.
    Color background = Color(0.5f, 0.7f, 0.9f, 1);
    glm::vec2 sprite{-1.5f, 2.0f};
    glm::vec3 ball{1.0f, -1.0f, -1.0f};
    float crossHair = 40.0f;  // screen x of an interface image
    bool particles = true;
};

// The textures a level draws: a sky gradient, a painting, a coverage mask without mipmaps that
// the level stamps into, a soft sprite whose texels get painted (with mipmaps), a hard-edged
// point-filtered image.
struct Art {
    std::shared_ptr<Texture2D> sky = makeTexture(
        4, 64, [](int, int y) { return Color(0.9f - y / 128.0f, 0.8f, 0.6f + y / 200.0f, 1); },
        FilterMode::Trilinear);
    std::shared_ptr<Texture2D> painting = makeTexture(
        64, 64, [](int x, int y) { return Color(x / 63.0f, y / 63.0f, ((x ^ y) & 7) / 7.0f, 1); },
        FilterMode::Trilinear);
    // Blocks of 8 texels are opaque where their column and row numbers add up to a multiple of 3,
    // starting with the block at (0, 0). Having a single level, the mask can be stamped and
    // applied without rebuilding anything smaller.
    std::shared_ptr<Texture2D> mask = makeTexture(
        64, 64, [](int x, int y) { return (x / 8 + y / 8) % 3 == 0 ? Color::white() : Color::clear(); },
        FilterMode::Bilinear, false);
    std::shared_ptr<Texture2D> soft = makeTexture(
        32, 32,
        [](int x, int y) {
            const float dx = (x + 0.5f) / 32.0f - 0.5f;
            const float dy = (y + 0.5f) / 32.0f - 0.5f;
            // Alpha is full up to 0.325 from the centre, fades linearly and reaches 0 at 0.45. At
            // a distance of 0.4 it is 8 * 0.05 = 0.4.
            return Color(1, 0.9f, 0.8f,
                         std::clamp(8.0f * (0.45f - std::sqrt(dx * dx + dy * dy)), 0.0f, 1.0f));
        },
        FilterMode::Trilinear);
    std::shared_ptr<Texture2D> icon = makeTexture(
        8, 8, [](int x, int y) { return (x + y) % 3 ? Color(0.2f, 0.3f, 0.9f, 1) : Color::clear(); },
        FilterMode::Point, false);
};

// The state borrows the texture by raw pointer and does not keep it alive, so the Art has to
// outlive the drawing that uses it.
DrawState textured(const std::shared_ptr<Texture2D>& texture, BlendMode blend = BlendMode::Alpha) {
    DrawState state;
    state.texture = texture.get();
    state.blend = blend;
    return state;
}

// Draws the same list of calls for a given Scene and Art, which is what lets a reused target be
// compared with a fresh one. It starts with a full clear and does not finish the target: callers
// must call finish before they read buffers or drawn areas.
void drawScene(Rasterizer& r, RenderTarget& t, const Scene& scene, const Art& art) {
    t.clear(scene.background);
    r.drawQuad(t, camera(), quadAt(0, 3, 9, 6, 20), textured(art.sky, BlendMode::Opaque));
    DrawState canvas;
    r.drawQuad(t, camera(), quadAt(0, 0.5f, 3, 3, 2), canvas);
    // The camera stands at z = -12, so 1.9 lies just in front of the canvas at 2 and passes the
    // depth test. Only the stencil is written, so the mask itself never shows.
    DrawState maskState = textured(art.mask);
    maskState.colorWrite = false;
    maskState.depthWrite = false;
    maskState.alphaCutoff = 0.2f;
    maskState.stencilWriteBits = 1;
    r.drawQuad(t, camera(), quadAt(0, 0.5f, 3, 3, 1.9f), maskState);
    DrawState painting = textured(art.painting);
    // The painting repeats the mask's quad and reads the same stencil bit, so it appears only
    // where the mask's alpha passed the cutoff. Stamping white into the mask thus uncovers more of
    // the painting, although the painting texture has not changed.
    painting.stencilTest = StencilTest::Inside;
    painting.stencilReadBits = 1;
    painting.depthWrite = false;
    r.drawQuad(t, camera(), quadAt(0, 0.5f, 3, 3, 1.9f), painting);
    DrawState sprite = textured(art.soft);
    sprite.depthWrite = false;
    sprite.tint = Color(1, 1, 1, 0.8f);
    r.drawQuad(t, camera(), quadAt(scene.sprite.x, scene.sprite.y, 1.2f, 0.8f, 1), sprite);
    DrawState ball;
    ball.tint = Color(0.9f, 0.4f, 0.3f, 1);
    r.drawTriangles(t, camera(), sphere(scene.ball, 0.7f), {}, ball);
    // Switching the particles off takes four draws out of the middle of the list while the later
    // ones stay. The step that does so still expects some tiles to be skipped, so a tile must not
    // count as changed merely because later draws moved up in the order.
    if (scene.particles) {
        DrawState glow = textured(art.soft, BlendMode::Additive);
        glow.depthWrite = false;
        glow.tint = Color(1, 0.5f, 0.5f, 0.7f);
        for (int i = 0; i < 4; ++i) {
            r.drawQuad(t, camera(), quadAt(-2.0f + 1.1f * i, -2.0f + 0.3f * i, 0.5f, 0.5f, 0), glow);
        }
    }
    // The rotation turns about the world's origin, not the icon's own centre, so it also carries
    // the icon from (2.5, -2.5) to about (3.28, -1.33).
    const glm::mat4 spin = glm::rotate(glm::mat4(1.0f), 0.4f, glm::vec3(0, 0, 1));
    r.drawQuad(t, camera() * spin, quadAt(2.5f, -2.5f, 0.8f, 0.8f, 0.5f), textured(art.icon));
    // The interface: a tinted panel, a clipped image, an image moving across tile edges.
    DrawState panel;
    panel.tint = Color(0.1f, 0.6f, 0.2f, 0.5f);
    panel.depthTest = false;
    r.drawScreenRect(t, Rect{10, 200, 180, 40}, Rect{0, 0, 1, 1}, panel);
    DrawState clipped = textured(art.soft);
    clipped.depthTest = false;
    // The image spans x 40 to 130 and y 5 to 65, but the clip keeps only x 50 to 110 and y 10 to
    // 40. It cuts on all four sides.
    clipped.clip = RectInt{50, 10, 60, 30};
    r.drawScreenRect(t, Rect{40, 5, 90, 60}, Rect{0, 0, 1, 1}, clipped);
    DrawState hair = textured(art.painting);
    hair.depthTest = false;
    r.drawScreenRect(t, Rect{scene.crossHair, 120, 33, 21}, Rect{0.2f, 0.1f, 0.5f, 0.4f}, hair);
}

// Taking both targets by const reference matters: reading the reused one through its writable
// buffer would count as a change and spoil the next frame's skipping. A failed ASSERT leaves this
// function, not the calling test, so the depth and stencil checks are then passed over while the
// caller goes on.
void expectSameBuffers(const RenderTarget& reused, const RenderTarget& fresh, const std::string& frame) {
    const auto& a = reused.packedColorBuffer();
    const auto& b = fresh.packedColorBuffer();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Comparing one by one lets the message name the first wrong pixel: index 205 is column 5
        // of row 1.
        ASSERT_EQ(a[i], b[i]) << frame << ": pixel " << i % kWidth << ", " << i / kWidth;
    }
    EXPECT_TRUE(reused.depthBuffer() == fresh.depthBuffer()) << frame << ": depths differ";
    EXPECT_TRUE(reused.stencilBuffer() == fresh.stencilBuffer()) << frame << ": stencil differs";
}

// Overlapping rectangles would be counted twice, so a sum of exactly 51200 stands for the whole
// 200 by 256 target only if the areas are disjoint.
long long areaOf(const std::vector<RectInt>& rects) {
    long long sum = 0;
    for (const RectInt& r : rects) sum += static_cast<long long>(r.width) * r.height;
    return sum;
}

// One change to the running scene, with what it should cost. With neither flag set, the frame must
// draw something but not everything. The flags exclude each other: drawsNothing is looked at
// first.
struct FrameStep {
    std::string name;
    std::function<void(Scene&, Art&)> change;
    bool drawsNothing = false;  // the frame is the same as the one before
    bool drawsEverything = false;
};

// The steps act one after another on the same Scene and Art, so their order is part of the test.
// The first has no earlier frame to reuse and must draw everything, and a "nothing changed" step
// relies on the frame just before it. Inserting or moving a step shifts what the later ones start
// from.
std::vector<FrameStep> steps() {
    // Writes a white square and then applies it once. The corner stamp covers texels 2 to 6 by 3
    // to 7, which lie in a block that is white already, yet that step expects something to be
    // drawn: a write counts as a change whatever value it stores.
    auto stamp = [](Texture2D& mask, int x0, int y0, int size) {
        for (int y = y0; y < y0 + size; ++y) {
            for (int x = x0; x < x0 + size; ++x) mask.setPixel(x, y, Color::white());
        }
        mask.apply(false);
    };
    return {
        {"first frame", [](Scene&, Art&) {}, false, true},
        {"nothing changed", [](Scene&, Art&) {}, true},
        {"a sprite moved", [](Scene& s, Art&) { s.sprite += glm::vec2(0.35f, -0.2f); }},
        {"the ball moved", [](Scene& s, Art&) { s.ball += glm::vec3(-0.4f, 0.3f, 0.2f); }},
        {"the interface image crossed a tile edge", [](Scene& s, Art&) { s.crossHair = 57.5f; }},
        // Parts that go on moving: later frames start those tiles from what lies behind them.
        {"the sprite moved on", [](Scene& s, Art&) { s.sprite += glm::vec2(0.3f, 0.1f); }},
        {"and on", [](Scene& s, Art&) { s.sprite += glm::vec2(0.3f, 0.1f); }},
        {"the interface image moved on", [](Scene& s, Art&) { s.crossHair += 9.0f; }},
        {"and on over a stamped mask",
         [=](Scene& s, Art& a) {
             // The image goes from 66.5 to 75.5 here, in the same frame as the mask changes, so a
             // tile may have to deal with a moving part and with changed texels at once.
             s.crossHair += 9.0f;
             stamp(*a.mask, 20, 40, 20);
         }},
        {"and on, the ball too",
         [](Scene& s, Art&) {
             s.crossHair += 9.0f;
             s.ball += glm::vec3(0.1f, 0.0f, 0.0f);
         }},
        {"mask stamped in a corner", [=](Scene&, Art& a) { stamp(*a.mask, 2, 3, 5); }},
        {"mask stamped in the middle", [=](Scene&, Art& a) { stamp(*a.mask, 30, 29, 7); }},
        {"nothing changed again", [](Scene&, Art&) {}, true},
        {"sprite texels painted with mipmaps",
         [](Scene&, Art& a) {
             // A single texel is painted, but apply(true) also rebuilds the smaller levels. The
             // change can therefore reach the moving sprite, the four particles and the clipped
             // interface image, all of which draw from this texture.
             a.soft->setPixel(16, 16, Color(0.2f, 0.9f, 0.2f, 1));
             a.soft->apply(true);
         }},
        {"particles gone", [](Scene& s, Art&) { s.particles = false; }},
        {"background colour changed", [](Scene& s, Art&) { s.background = Color(0.2f, 0.2f, 0.3f, 1); },
         false, true},
    };
}

// The parameter is the number of threads of the reusing rasterizer; the fresh draw it is compared
// with keeps the default.
class ReusedTiles : public ::testing::TestWithParam<int> {};

// A window's copy of the frame, kept up to date with only the areas handed out while drawing,
// stays equal to the frame.
TEST_P(ReusedTiles, EveryFrameMatchesAFreshDrawAndUnchangedTilesAreSkipped) {
    Art art;
    Scene scene;
    RenderTarget reused(kWidth, kHeight, ColorFormat::Rgba8);
    reused.setReuseUnchangedTiles(true);
    std::vector<std::uint32_t> window(static_cast<std::size_t>(kWidth) * kHeight, 0);
    // The pointer is to the whole frame rather than to the area's first pixel, so the same row
    // offset serves source and copy. Columns outside the area are left alone, which means an area
    // that was drawn but not handed out would show up as a stale patch in the window.
    reused.setDrawnAreaHandler([&](const std::uint32_t* colors, const engine::RectInt& area) {
        for (int y = area.y; y < area.yMax(); ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(area.x);
            std::copy_n(colors + row, area.width, window.begin() + static_cast<std::ptrdiff_t>(row));
        }
    });
    // This rasterizer and its target live through all steps, since reuse needs the frame before.
    // The plain pair below is made anew for each step and so has nothing to reuse.
    Rasterizer reusing;
    reusing.setThreadCount(GetParam());
    for (const FrameStep& step : steps()) {
        step.change(scene, art);
        drawScene(reusing, reused, scene, art);
        reusing.finish(reused);
        // Taking the areas also empties the list, so the sum covers this frame alone.
        const long long drawn = areaOf(reused.takeDrawnAreas());
        RenderTarget fresh(kWidth, kHeight, ColorFormat::Rgba8);
        Rasterizer plain;
        drawScene(plain, fresh, scene, art);
        plain.finish(fresh);
        expectSameBuffers(reused, fresh, step.name);
        EXPECT_TRUE(window == std::as_const(reused).packedColorBuffer())
            << step.name << ": the window's copy";
        // These checks prove that tiles were really skipped; the buffer comparison would pass just
        // as well if every frame were drawn in full.
        if (step.drawsNothing) {
            EXPECT_EQ(drawn, 0) << step.name;
        } else if (step.drawsEverything) {
            EXPECT_EQ(drawn, kWidth * kHeight) << step.name;
        } else {
            EXPECT_GT(drawn, 0) << step.name;
            EXPECT_LT(drawn, kWidth * kHeight) << step.name << ": unchanged tiles must be skipped";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, ReusedTiles, ::testing::Values(1, 3),
                         [](const auto& info) { return std::to_string(info.param) + "threads"; });

// GoogleTest builds a new fixture for each test, so target and rasterizer start without an earlier
// frame. Reuse is left for the test itself to switch on.
class ReusedTilesTest : public ::testing::Test {
protected:
    // The scene stays the same unless a test alters it, so with reuse on a second call would have
    // nothing to draw. What is drawn after that can be put down to what the test did in between.
    void frame() {
        drawScene(raster, target, scene, art);
        raster.finish(target);
    }

    Art art;
    Scene scene;
    RenderTarget target{kWidth, kHeight, ColorFormat::Rgba8};
    Rasterizer raster;
};

TEST_F(ReusedTilesTest, PixelsWrittenThroughTheBufferAreDrawnAgain) {
    target.setReuseUnchangedTiles(true);
    frame();
    target.takeDrawnAreas();
    // Read through const so that fetching the old value is not itself taken for a write.
    const std::uint32_t before = std::as_const(target).packedColorBuffer()[5];
    // Asking for the writable buffer is what marks the target, because it cannot see which pixels
    // are changed through it. That is why one pixel leads to a full area of 51200.
    target.packedColorBuffer()[5] = 0x12345678u;
    EXPECT_EQ(areaOf(target.takeDrawnAreas()), kWidth * kHeight) << "a write counts as a change everywhere";
    frame();
    EXPECT_EQ(areaOf(target.takeDrawnAreas()), kWidth * kHeight);
    EXPECT_EQ(std::as_const(target).packedColorBuffer()[5], before);
}

TEST_F(ReusedTilesTest, AFrameWithoutAFullClearDrawsEverything) {
    target.setReuseUnchangedTiles(true);
    frame();
    // The repeat settles the target: a third identical frame would be skipped were it not for the
    // panel drawn next.
    frame();
    target.takeDrawnAreas();
    DrawState panel;
    panel.tint = Color(1, 0, 0, 0.5f);
    // There is no clear before this panel, so it blends over the finished frame and changes a
    // corner of 20 by 20 pixels. The next frame must still draw the whole target.
    raster.drawScreenRect(target, Rect{0, 0, 20, 20}, Rect{0, 0, 1, 1}, panel);
    raster.finish(target);
    target.takeDrawnAreas();
    frame();  // starts with a clear again, but the tiles no longer hold what was fingerprinted
    EXPECT_EQ(areaOf(target.takeDrawnAreas()), kWidth * kHeight);
    RenderTarget fresh(kWidth, kHeight, ColorFormat::Rgba8);
    Rasterizer plain;
    drawScene(plain, fresh, scene, art);
    plain.finish(fresh);
    expectSameBuffers(target, fresh, "after a frame drawn over the last");
}

// Reuse is off here, and a clear alone must still report the full target. It has to arrive as one
// rectangle, even if it was worked on in several bands.
TEST_F(ReusedTilesTest, DrawnAreasMergeBandsThatLineUp) {
    target.clear(Color::black());
    raster.finish(target);
    const auto areas = target.takeDrawnAreas();
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0], (RectInt{0, 0, kWidth, kHeight}));
    EXPECT_TRUE(target.takeDrawnAreas().empty()) << "taken areas are not given again";
}

}  // namespace
