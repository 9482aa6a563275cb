// Cost of software-drawn frames at 720 x 1280, into float targets (off-screen work, tests) and
// 8-bit targets (what a window shows): BM_GameFrame is a level laid out as the game scene is,
// with median and 99th-percentile frame times; BM_Frame an older, simpler frame (a 1024 x 1024
// quad, a masked painting, 48 sprites); the clear and the full-screen quad alone as baselines.
// BM_GameFrameReusingTiles draws those frames as a window does, skipping unchanged tiles.
// Run: build/<preset>/bench/render_bench --benchmark_filter=GameFrame
// (SC_RENDER_BENCH_PNG=name writes the last game frame of each run for a look).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/render/rasterizer.h"
#include "engine/render/texture_2d.h"

namespace {

using engine::BlendMode;
using engine::Color;
using engine::DrawState;
using engine::FilterMode;
using engine::Rasterizer;
using engine::Rect;
using engine::RenderTarget;
using engine::StencilTest;
using engine::Texture2D;
using engine::Vertex;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

std::shared_ptr<Texture2D> makeTexture(int size, FilterMode mode, Color (*pixel)(int, int, int)) {
    auto texture = std::make_shared<Texture2D>(size, size);
    std::vector<Color> pixels(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) pixels[static_cast<std::size_t>(y) * size + x] = pixel(x, y, size);
    }
    texture->setPixels(std::move(pixels));
    texture->setFilterMode(mode);
    texture->apply(true);
    return texture;
}

Color noise(int x, int y, int) {
    const unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
    return {static_cast<float>(h & 255u) / 255.0f, static_cast<float>((h >> 8) & 255u) / 255.0f,
            static_cast<float>((h >> 16) & 255u) / 255.0f, 1.0f};
}

Color disc(int x, int y, int size) {
    const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) - 0.5f;
    const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) - 0.5f;
    const float a = std::sqrt(dx * dx + dy * dy) < 0.45f ? 1.0f : 0.0f;
    return {1.0f, 0.6f, 0.2f, a};
}

Color blobs(int x, int y, int size) {
    const float s = static_cast<float>(size);
    const float v = std::sin(static_cast<float>(x) / s * 40.0f) * std::cos(static_cast<float>(y) / s * 30.0f);
    return {1, 1, 1, v > 0.0f ? 1.0f : 0.0f};
}

std::array<Vertex, 4> quad(float cx, float cy, float halfW, float halfH, float z) {
    return {Vertex{{cx - halfW, cy - halfH, z}, {0, 0}}, Vertex{{cx + halfW, cy - halfH, z}, {1, 0}},
            Vertex{{cx + halfW, cy + halfH, z}, {1, 1}}, Vertex{{cx - halfW, cy + halfH, z}, {0, 1}}};
}

engine::ColorFormat formatArgument(std::int64_t eightBit) {
    return eightBit != 0 ? engine::ColorFormat::Rgba8 : engine::ColorFormat::Float;
}

struct Frame {
    explicit Frame(engine::ColorFormat format = engine::ColorFormat::Float)
        : target(kWidth, kHeight, format) {
        const float aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
        viewProjection = glm::perspectiveLH_ZO(glm::radians(60.0f), aspect, 0.3f, 1000.0f) *
                         glm::lookAtLH(glm::vec3(0, 0, -10), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    }

    RenderTarget target;
    Rasterizer raster;
    std::shared_ptr<Texture2D> background = makeTexture(1024, FilterMode::Trilinear, noise);
    std::shared_ptr<Texture2D> painting = makeTexture(1024, FilterMode::Trilinear, noise);
    std::shared_ptr<Texture2D> mask = makeTexture(512, FilterMode::Bilinear, blobs);
    std::shared_ptr<Texture2D> sprite = makeTexture(256, FilterMode::Trilinear, disc);
    glm::mat4 viewProjection{1.0f};

    // At distance 20 the view is 23.1 units high and 13 wide.
    void drawBackground() {
        DrawState state;
        state.texture = background.get();
        state.blend = BlendMode::Opaque;
        raster.drawQuad(target, viewProjection, quad(0, 0, 6.6f, 11.7f, 10), state);
    }

    void drawFrame() {
        target.clear(Color::black());
        drawBackground();

        DrawState maskState;
        maskState.texture = mask.get();
        maskState.colorWrite = false;
        maskState.depthWrite = false;
        maskState.alphaCutoff = 0.2f;
        maskState.stencilWriteBits = 1;
        raster.drawQuad(target, viewProjection, quad(0, 2, 5, 5, 5), maskState);

        DrawState paintingState;
        paintingState.texture = painting.get();
        paintingState.depthWrite = false;
        paintingState.stencilTest = StencilTest::Inside;
        paintingState.stencilReadBits = 1;
        raster.drawQuad(target, viewProjection, quad(0, 2, 5, 5, 5), paintingState);

        DrawState spriteState;
        spriteState.texture = sprite.get();
        spriteState.depthWrite = false;
        for (int i = 0; i < 48; ++i) {
            const float x = -5.0f + static_cast<float>(i % 8) * 1.4f;
            const float y = -8.0f + static_cast<float>(i / 8) * 3.0f;
            spriteState.tint = Color(1, 1, 1, 0.5f + 0.01f * static_cast<float>(i));
            raster.drawQuad(target, viewProjection, quad(x, y, 0.8f, 0.8f, 4), spriteState);
        }
        raster.finish(target);
    }
};

// Argument: 1 for an 8-bit target (whose depth and stencil clears are only noted).
void BM_ClearOnly(benchmark::State& state) {
    Frame frame(formatArgument(state.range(0)));
    for (auto _ : state) {
        frame.target.clear(Color::black());
        frame.raster.finish(frame.target);
        benchmark::DoNotOptimize(frame.target.pixel(0, 0));
    }
}
BENCHMARK(BM_ClearOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Arguments: the background's filter mode (0 point, 1 bilinear, 2 trilinear), 8-bit target.
void BM_FullScreenQuad(benchmark::State& state) {
    Frame frame(formatArgument(state.range(1)));
    frame.background->setFilterMode(static_cast<FilterMode>(state.range(0)));
    for (auto _ : state) {
        frame.target.clear(Color::black());
        frame.drawBackground();
        frame.raster.finish(frame.target);
        benchmark::DoNotOptimize(frame.target.pixel(0, 0));
    }
    state.counters["px"] =
        static_cast<double>(frame.raster.stats().fragments) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FullScreenQuad)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// Arguments: rasterizer threads (the window backend may use several; tests use one), 8-bit
// target.
void BM_Frame(benchmark::State& state) {
    Frame frame(formatArgument(state.range(1)));
    frame.raster.setThreadCount(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        frame.drawFrame();
        benchmark::DoNotOptimize(frame.target.pixel(0, 0));
    }
    state.counters["px"] =
        static_cast<double>(frame.raster.stats().fragments) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Frame)->ArgsProduct({{1, 2, 4}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// A level as the player sees it, laid out as the game scene is: a camera 11 degrees above the
// canvas (so every quad is seen in slight perspective), a sky quad, three hills and a knoll as
// lit spheres, a meadow receding to the horizon, the easel and its frame as sprites with
// see-through parts, the white canvas, the 1024 x 1024 painting revealed through the 512 x 512
// coverage mask, clouds, the cannon and the painter (about ten sprites), twenty paint balls as
// lit spheres, splash particles, and the interface on top: fifteen panels, buttons and the
// joystick, and five lines of text. Textures are 8-bit with mipmaps and trilinear filtering as
// the game's art is; the mask is float without mipmaps.
struct GameFrame {
    explicit GameFrame(engine::ColorFormat format) : target(kWidth, kHeight, format) {
        const float aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
        const float pitch = glm::radians(11.0f);
        const glm::vec3 eye(-0.1f, 11.0f, -27.0f);
        const glm::vec3 forward(0.0f, -std::sin(pitch), std::cos(pitch));
        viewProjection = glm::perspectiveLH_ZO(glm::radians(30.0f), aspect, 0.3f, 300.0f) *
                         glm::lookAtLH(eye, eye + forward, glm::vec3(0, 1, 0));
    }

    RenderTarget target;
    Rasterizer raster;
    glm::mat4 viewProjection{1.0f};
    std::shared_ptr<Texture2D> sky = art(4, 128, [](int, int y, int, int h) {
        const float t = static_cast<float>(y) / static_cast<float>(h - 1);
        return Color(0.99f - 0.57f * t, 0.93f - 0.27f * t, 0.82f + 0.11f * t, 1.0f);
    });
    std::shared_ptr<Texture2D> meadow = art(4, 128, [](int, int y, int, int h) {
        const float t = static_cast<float>(y) / static_cast<float>(h - 1);
        return Color(0.38f + 0.22f * t, 0.62f + 0.15f * t, 0.3f + 0.18f * t, 1.0f);
    });
    std::shared_ptr<Texture2D> softDot =
        art(64, 64, [](int x, int y, int w, int) { return blob(x, y, w, 0.5f); });
    std::shared_ptr<Texture2D> cloud = art(256, 160, [](int x, int y, int w, int h) {
        const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) - 0.5f;
        const float dy = ((static_cast<float>(y) + 0.5f) / static_cast<float>(h) - 0.5f) * 1.6f;
        const float a = std::clamp((0.45f - std::sqrt(dx * dx + dy * dy)) * 20.0f, 0.0f, 1.0f);
        return Color(1, 1, 1, a);
    });
    std::shared_ptr<Texture2D> easel = art(640, 768, [](int x, int y, int w, int) {
        const bool leg = std::abs(x - w / 4 - y / 12) < 24 || std::abs(x - 3 * w / 4 + y / 12) < 24;
        const bool ledge = y > 150 && y < 190;
        return leg || ledge ? Color(0.6f, 0.4f, 0.24f, 1) : Color(0, 0, 0, 0);
    });
    std::shared_ptr<Texture2D> frame = art(576, 576, [](int x, int y, int w, int h) {
        const bool border = x < 32 || y < 32 || x >= w - 32 || y >= h - 32;
        return border ? Color(0.55f, 0.36f, 0.2f, 1) : Color(0, 0, 0, 0);
    });
    std::shared_ptr<Texture2D> painting =
        art(1024, 1024, [](int x, int y, int, int) { return noise(x, y, 0); });
    std::shared_ptr<Texture2D> mask = makeMask();
    std::shared_ptr<Texture2D> character =
        art(192, 128, [](int x, int y, int w, int) { return blob(x, y, w, 0.9f); });
    std::shared_ptr<Texture2D> button =
        art(128, 128, [](int x, int y, int w, int) { return rounded(x, y, w); });
    std::shared_ptr<Texture2D> text = textLine();
    std::vector<Vertex> sphere = sphereMesh();

    // An 8-bit texture with mipmaps and trilinear filtering, as the game's art is made.
    static std::shared_ptr<Texture2D> art(int w, int h, Color (*pixel)(int, int, int, int)) {
        auto texture = std::make_shared<Texture2D>(w, h, engine::TextureFormat::RGBA32);
        std::vector<Color> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) pixels[static_cast<std::size_t>(y) * w + x] = pixel(x, y, w, h);
        }
        texture->setPixels(std::move(pixels));
        texture->setFilterMode(FilterMode::Trilinear);
        texture->apply(true);
        return texture;
    }

    // A round soft-edged shape over a w x w area (x may run wider).
    static Color blob(int x, int y, int w, float shade) {
        const float dx = (static_cast<float>(x % w) + 0.5f) / static_cast<float>(w) - 0.5f;
        const float dy = (static_cast<float>(y % w) + 0.5f) / static_cast<float>(w) - 0.5f;
        const float a = std::clamp((0.45f - std::sqrt(dx * dx + dy * dy)) * 16.0f, 0.0f, 1.0f);
        return Color(1.0f, shade, 0.7f * shade, a);
    }

    static Color rounded(int x, int y, int size) {
        const float half = static_cast<float>(size) * 0.5f;
        const float dx = std::max(0.0f, std::abs(static_cast<float>(x) + 0.5f - half) - half * 0.7f);
        const float dy = std::max(0.0f, std::abs(static_cast<float>(y) + 0.5f - half) - half * 0.7f);
        const float a = std::clamp(half * 0.3f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        return {0.95f, 0.95f, 1.0f, a};
    }

    // Half covered in blobs: the level in its middle.
    static std::shared_ptr<Texture2D> makeMask() {
        auto texture = std::make_shared<Texture2D>(512, 512, engine::TextureFormat::RGBAFloat, false);
        std::vector<Color> pixels(512 * 512);
        for (int y = 0; y < 512; ++y) {
            for (int x = 0; x < 512; ++x) pixels[static_cast<std::size_t>(y) * 512 + x] = blobs(x, y, 512);
        }
        texture->setPixels(std::move(pixels));
        texture->apply(false);
        return texture;
    }

    // White glyph-like strokes on transparent, the size of one line of interface text.
    static std::shared_ptr<Texture2D> textLine() {
        auto texture = std::make_shared<Texture2D>(320, 48, engine::TextureFormat::RGBA32, false);
        std::vector<Color> pixels(320 * 48);
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 320; ++x) {
                const bool ink = y > 8 && y < 40 && (x % 24) < 14 && ((x / 3 + y / 4) % 3) != 0;
                pixels[static_cast<std::size_t>(y) * 320 + x] = {1, 1, 1, ink ? 1.0f : 0.0f};
            }
        }
        texture->setPixels(std::move(pixels));
        texture->apply(false);
        return texture;
    }

    // The unit sphere of the mesh renderer (12 rings, 16 segments), shaded from the upper left.
    static std::vector<Vertex> sphereMesh() {
        constexpr int kRings = 12;
        constexpr int kSegments = 16;
        const glm::vec3 toLight = glm::normalize(glm::vec3(-0.4f, 0.7f, -0.6f));
        auto at = [&](int ring, int seg) {
            const float theta = 3.14159265f * static_cast<float>(ring) / kRings;
            const float phi = 6.2831853f * static_cast<float>(seg) / kSegments;
            const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                              std::sin(theta) * std::sin(phi));
            const float shade = 0.5f + 0.5f * std::max(0.0f, glm::dot(n, toLight));
            return Vertex{n * 0.5f, {0, 0}, Color(shade, shade, shade, 1)};
        };
        std::vector<Vertex> out;
        for (int r = 0; r < kRings; ++r) {
            for (int s = 0; s < kSegments; ++s) {
                out.insert(out.end(), {at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1),
                                       at(r + 1, s)});
            }
        }
        return out;
    }

    // A quad facing the camera's axis (the xy plane), centre and size in scene units.
    static std::array<Vertex, 4> upright(glm::vec3 c, float w, float h) {
        return quad(c.x, c.y, w * 0.5f, h * 0.5f, c.z);
    }

    // A mesh renderer quad: alpha-blended, depth tested and written.
    void meshQuad(const std::array<Vertex, 4>& corners, const Texture2D* texture,
                  Color tint = Color::white()) {
        DrawState state;
        state.texture = texture;
        state.tint = tint;
        raster.drawQuad(target, viewProjection, corners, state);
    }
    // A sprite renderer: alpha-blended, depth tested but not written.
    void sprite(glm::vec3 c, float w, float h, const Texture2D* texture, Color tint = Color::white()) {
        DrawState state;
        state.texture = texture;
        state.tint = tint;
        state.depthWrite = false;
        raster.drawQuad(target, viewProjection, upright(c, w, h), state);
    }
    // A lit sphere of the mesh renderer.
    void ball(glm::vec3 c, glm::vec3 size, Color tint) {
        DrawState state;
        state.tint = tint;
        const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), c), size);
        raster.drawTriangles(target, viewProjection * model, sphere, {}, state);
    }

    void drawScene(int frameIndex) {
        target.clear(Color(0.42f, 0.66f, 0.93f, 1.0f));
        meshQuad(upright({-0.1f, 16.0f, 70.0f}, 80.0f, 48.0f), sky.get());
        meshQuad(upright({9.0f, 15.5f, 68.0f}, 9.0f, 9.0f), softDot.get(), Color(1.0f, 0.96f, 0.75f, 0.95f));
        for (const glm::vec3 c : {glm::vec3(-11, 13, 62), glm::vec3(4, 17, 64), glm::vec3(14, 11, 60)}) {
            sprite(c, 6.6f, 4.2f, cloud.get(), Color(1, 1, 1, 0.85f));
        }
        ball({2.0f, -7.0f, 64.0f}, {90.0f, 16.0f, 8.0f}, Color(0.62f, 0.74f, 0.72f, 1));
        ball({18.0f, -6.5f, 57.0f}, {46.0f, 15.0f, 8.0f}, Color(0.45f, 0.64f, 0.5f, 1));
        ball({-16.0f, -6.0f, 55.0f}, {42.0f, 14.0f, 8.0f}, Color(0.5f, 0.7f, 0.5f, 1));
        // The meadow lies flat and recedes: its texture runs from the near edge to the far one.
        meshQuad({Vertex{{-60.1f, -5, -30}, {0, 0}}, Vertex{{59.9f, -5, -30}, {1, 0}},
                  Vertex{{59.9f, -5, 70}, {1, 1}}, Vertex{{-60.1f, -5, 70}, {0, 1}}},
                 meadow.get());
        sprite({-0.1f, 1.0f, 18.8f}, 12.0f, 14.4f, easel.get());
        sprite({-0.1f, 2.9f, 18.44f}, 11.5f, 11.5f, frame.get());
        meshQuad(upright({-0.1f, 2.9f, 18.5f}, 10.24f, 10.24f), nullptr, Color(0.99f, 0.98f, 0.95f, 1));

        DrawState maskState;  // the sprite mask over the canvas
        maskState.texture = mask.get();
        maskState.colorWrite = false;
        maskState.depthWrite = false;
        maskState.depthTest = false;
        maskState.alphaCutoff = 0.2f;
        maskState.stencilWriteBits = 1;
        raster.drawQuad(target, viewProjection, upright({-0.1f, 2.9f, 18.45f}, 10.24f, 10.24f), maskState);
        DrawState paintingState;
        paintingState.texture = painting.get();
        paintingState.depthWrite = false;
        paintingState.stencilTest = StencilTest::Inside;
        paintingState.stencilReadBits = 1;
        raster.drawQuad(target, viewProjection, upright({-0.1f, 2.9f, 18.45f}, 10.24f, 10.24f),
                        paintingState);

        // Paintable clouds drifting across, the knoll, the cannon and the painter.
        const float drift = static_cast<float>(frameIndex % 200) * 0.05f;
        sprite({-6.0f + drift, 6.5f, 17.3f}, 5.1f, 3.2f, cloud.get());
        sprite({4.0f - drift, 4.0f, 17.3f}, 5.1f, 3.2f, cloud.get());
        ball({-0.1f, -1.6f, -2.2f}, {9.5f, 5.0f, 6.5f}, Color(0.4f, 0.64f, 0.32f, 1));
        sprite({-0.1f, 1.6f, -1.8f}, 2.4f, 1.6f, character.get(), Color(0.3f, 0.7f, 0.7f, 1));  // cannon body
        sprite({-1.1f, 1.0f, -1.9f}, 0.9f, 0.9f, softDot.get(), Color(0.6f, 0.4f, 0.3f, 1));    // wheels
        sprite({0.9f, 1.0f, -1.9f}, 0.9f, 0.9f, softDot.get(), Color(0.6f, 0.4f, 0.3f, 1));
        sprite({2.8f, 1.9f, -1.5f}, 2.2f, 2.9f, character.get());                               // the painter
        sprite({-3.5f, 1.3f, -1.0f}, 1.7f, 2.1f, button.get(), Color(0.8f, 0.9f, 1.0f, 0.6f));  // ball tank
        ball({-0.1f, 2.9f, -2.0f}, {0.9f, 0.9f, 1.2f}, Color(0.15f, 0.2f, 0.4f, 1));            // barrel
        for (int i = 0; i < 20; ++i) {
            const float t = static_cast<float>((frameIndex + i * 7) % 60) / 60.0f;
            ball({-0.1f + 0.4f * static_cast<float>(i % 5 - 2) * t, 2.9f + 2.0f * t, -1.6f + 20.0f * t},
                 glm::vec3(0.34f), Color(0.9f, 0.3f + 0.03f * static_cast<float>(i), 0.4f, 1.0f));
        }

        // Splash bursts: small coloured particles, half alpha-blended, half additive.
        std::vector<Vertex> particles;
        for (int i = 0; i < 60; ++i) {
            const float x = -3.0f + static_cast<float>(i % 12) * 0.5f;
            const float y = 1.0f + static_cast<float>(i / 12) * 0.8f;
            const Color c(1.0f, 0.2f + 0.01f * static_cast<float>(i), 0.3f, 0.8f);
            auto q = quad(x, y, 0.15f, 0.15f, 18.0f);
            for (Vertex& v : q) v.color = c;
            particles.insert(particles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
        }
        DrawState burst;
        burst.texture = softDot.get();
        burst.depthWrite = false;
        raster.drawTriangles(target, viewProjection, std::span(particles).first(180), {}, burst);
        burst.blend = BlendMode::Additive;
        raster.drawTriangles(target, viewProjection, std::span(particles).subspan(180), {}, burst);
    }

    void drawInterface() {
        DrawState panel;
        panel.tint = Color(0.1f, 0.1f, 0.15f, 0.6f);
        raster.drawScreenRect(target, {40, 380, 640, 130}, {0, 0, 1, 1}, panel);  // instructions
        panel.tint = Color(0.2f, 0.8f, 0.3f, 1.0f);
        raster.drawScreenRect(target, {40, 1150, 640, 16}, {0, 0, 1, 1}, panel);  // progress
        DrawState image;
        image.texture = button.get();
        const Rect buttons[] = {{240, 1140, 240, 110}, {20, 1195, 70, 70},  {630, 1195, 70, 70},
                                {250, 20, 220, 220},   {310, 80, 100, 100}, {330, 700, 64, 64},
                                {500, 60, 180, 90},    {500, 170, 180, 90}, {20, 980, 120, 60},
                                {580, 980, 120, 60},   {300, 20, 120, 30},  {40, 60, 150, 150},
                                {560, 1195, 60, 60}};
        for (const Rect& r : buttons) raster.drawScreenRect(target, r, {0, 0, 1, 1}, image);
        DrawState label;
        label.texture = text.get();
        label.tint = Color(1, 1, 1, 1);
        const Rect lines[] = {{250, 1170, 220, 48},
                              {100, 450, 520, 48},
                              {140, 395, 440, 48},
                              {520, 85, 150, 48},
                              {520, 195, 150, 48}};
        for (const Rect& r : lines) raster.drawScreenRect(target, r, {0, 0, 1, 1}, label);
    }

    // The celebration of a finished painting: `count` small confetti falling in front of the
    // canvas, each frame somewhere else.
    void drawConfetti(int frameIndex, int count) {
        std::vector<Vertex> pieces;
        for (int i = 0; i < count; ++i) {
            const float t = static_cast<float>((frameIndex * 3 + i * 37) % 200) / 200.0f;
            const float x = -7.0f + 14.0f * static_cast<float>((i * 53) % 97) / 97.0f + 0.5f * t;
            const float y = 12.0f - 16.0f * t;
            const float half = 0.08f + 0.07f * static_cast<float>(i % 3);
            auto q = quad(x, y, half, half, 17.2f);
            const Color c(0.3f + 0.7f * static_cast<float>(i % 2), 0.4f, 0.9f - 0.1f * static_cast<float>(i % 5), 1);
            for (Vertex& v : q) v.color = c;
            pieces.insert(pieces.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
        }
        DrawState state;
        state.texture = softDot.get();
        state.depthWrite = false;
        raster.drawTriangles(target, viewProjection, pieces, {}, state);
    }

    void draw(int frameIndex, int confetti = 0) {
        drawScene(frameIndex);
        if (confetti > 0) drawConfetti(frameIndex, confetti);
        drawInterface();
        raster.finish(target);  // an 8-bit target draws its recorded frame here
    }
};

// Median and 99th percentile of the frame times, from the clock around each frame.
void reportFrameTimes(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
    };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = ms.back();
}

// Arguments: rasterizer threads, and the target (0: float, as off-screen work uses; 1: 8-bit,
// as a window shows). Each iteration is one frame, finished as a window presents it.
void BM_GameFrame(benchmark::State& state) {
    GameFrame frame(formatArgument(state.range(1)));
    frame.raster.setThreadCount(static_cast<int>(state.range(0)));
    std::vector<double> ms;
    int index = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame.draw(index++);
        benchmark::DoNotOptimize(frame.target.pixel(0, 0));
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    reportFrameTimes(state, ms);
    state.counters["px"] =
        static_cast<double>(frame.raster.stats().fragments) / static_cast<double>(state.iterations());
    // SC_RENDER_BENCH_PNG=name keeps the last frame of each run as name-THREADS-FORMAT.png.
    if (const char* path = std::getenv("SC_RENDER_BENCH_PNG")) {
        frame.target.savePng(std::string(path) + "-" + std::to_string(state.range(0)) + "-" +
                             std::to_string(state.range(1)) + ".png");
    }
}
BENCHMARK(BM_GameFrame)
    ->ArgsProduct({{1, 2, 4}, {0, 1}})
    ->ArgNames({"threads", "8bit"})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same frames as a window draws them, reusing the tiles that did not change (the sky, the
// easel, the painting and most of the interface stay; clouds, balls and particles move).
// Arguments: rasterizer threads, confetti falling (0, or the celebration's 400).
void BM_GameFrameReusingTiles(benchmark::State& state) {
    const int confetti = static_cast<int>(state.range(1));
    GameFrame frame(engine::ColorFormat::Rgba8);
    frame.target.setReuseUnchangedTiles(true);
    frame.raster.setThreadCount(static_cast<int>(state.range(0)));
    frame.draw(0, confetti);
    std::vector<double> ms;
    int index = 1;
    double drawnShare = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame.draw(index++, confetti);
        benchmark::DoNotOptimize(frame.target.pixel(0, 0));
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        for (const engine::RectInt& r : frame.target.takeDrawnAreas()) {
            drawnShare += static_cast<double>(r.width) * r.height / (kWidth * kHeight);
        }
    }
    reportFrameTimes(state, ms);
    state.counters["drawn"] = drawnShare / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GameFrameReusingTiles)
    ->ArgsProduct({{1, 2}, {0, 400}})
    ->ArgNames({"threads", "confetti"})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The texture resampling a coverage mask does once per level: 1024 x 1024 to 128 x 128.
void BM_Resample(benchmark::State& state) {
    Frame frame;
    RenderTarget small(128, 128);
    for (auto _ : state) {
        small.clear(Color::clear());
        DrawState draw;
        draw.texture = frame.painting.get();
        draw.blend = BlendMode::Opaque;
        frame.raster.drawTexture(small, Rasterizer::unitSquareProjection(), engine::Rect{0, 0, 1, 1}, draw);
        Texture2D result(128, 128, engine::TextureFormat::RGBA32);
        small.readPixels(engine::RectInt{0, 0, 128, 128}, result, 0, 0, true);
        benchmark::DoNotOptimize(result.getPixels().data());
    }
}
BENCHMARK(BM_Resample)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
