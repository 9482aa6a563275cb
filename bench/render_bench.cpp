// Cost of one software-drawn frame at 720 x 1280: a full-screen 1024 x 1024 textured quad, a
// painting revealed through a sprite mask, and 48 alpha-blended sprites. The clear alone and
// the full-screen quad alone run beside it as baselines.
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

struct Frame {
    RenderTarget target{kWidth, kHeight};
    Rasterizer raster;
    std::shared_ptr<Texture2D> background = makeTexture(1024, FilterMode::Trilinear, noise);
    std::shared_ptr<Texture2D> painting = makeTexture(1024, FilterMode::Trilinear, noise);
    std::shared_ptr<Texture2D> mask = makeTexture(512, FilterMode::Bilinear, blobs);
    std::shared_ptr<Texture2D> sprite = makeTexture(256, FilterMode::Trilinear, disc);
    glm::mat4 viewProjection;

    Frame() {
        const float aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
        viewProjection = glm::perspectiveLH_ZO(glm::radians(60.0f), aspect, 0.3f, 1000.0f) *
                         glm::lookAtLH(glm::vec3(0, 0, -10), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    }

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
    }
};

void BM_ClearOnly(benchmark::State& state) {
    Frame frame;
    for (auto _ : state) {
        frame.target.clear(Color::black());
        benchmark::DoNotOptimize(frame.target.colorBuffer().data());
    }
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond);

// Argument: the background's filter mode (0 point, 1 bilinear, 2 trilinear).
void BM_FullScreenQuad(benchmark::State& state) {
    Frame frame;
    frame.background->setFilterMode(static_cast<FilterMode>(state.range(0)));
    for (auto _ : state) {
        frame.target.clear(Color::black());
        frame.drawBackground();
        benchmark::DoNotOptimize(frame.target.colorBuffer().data());
    }
    state.counters["px"] =
        static_cast<double>(frame.raster.stats().fragments) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FullScreenQuad)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Argument: rasterizer threads (the window backend may use several; tests use one).
void BM_Frame(benchmark::State& state) {
    Frame frame;
    frame.raster.setThreadCount(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        frame.drawFrame();
        benchmark::DoNotOptimize(frame.target.pixel(0, 0));
    }
    state.counters["px"] =
        static_cast<double>(frame.raster.stats().fragments) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Frame)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// A level as the player sees it: a backdrop sprite over the whole screen, the white canvas, the
// painting revealed through the 512 x 512 coverage mask, the cannon and props as sprites, paint
// balls in flight as lit spheres, a few particle bursts, and the interface on top (panels,
// buttons, the joystick, the cross-hair and five lines of text). Textures are made as the game
// loads them: 8-bit pixels with mipmaps and bilinear filtering, the mask in float without mipmaps.
struct GameFrame {
    explicit GameFrame(engine::ColorFormat format) : target(kWidth, kHeight, format) {
        const float aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
        viewProjection = glm::perspectiveLH_ZO(glm::radians(60.0f), aspect, 0.3f, 1000.0f) *
                         glm::lookAtLH(glm::vec3(0, 0, -10), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    }

    RenderTarget target;
    Rasterizer raster;
    glm::mat4 viewProjection;
    std::shared_ptr<Texture2D> backdrop = eightBit(1024, noise);
    std::shared_ptr<Texture2D> painting = eightBit(1024, noise);
    std::shared_ptr<Texture2D> mask = makeMask();
    std::shared_ptr<Texture2D> sprite = eightBit(256, disc);
    std::shared_ptr<Texture2D> particle = eightBit(64, disc);
    std::shared_ptr<Texture2D> button = eightBit(128, rounded);
    std::shared_ptr<Texture2D> text = textLine();
    std::vector<Vertex> sphere = sphereMesh();

    static std::shared_ptr<Texture2D> eightBit(int size, Color (*pixel)(int, int, int)) {
        auto texture = std::make_shared<Texture2D>(size, size, engine::TextureFormat::RGBA32);
        std::vector<Color> pixels(static_cast<std::size_t>(size) * size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) pixels[static_cast<std::size_t>(y) * size + x] = pixel(x, y, size);
        }
        texture->setPixels(std::move(pixels));
        texture->apply(true);
        return texture;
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

    // As a sprite renderer draws: alpha-blended, depth tested but not written.
    DrawState spriteState(const Texture2D* texture, Color tint = Color::white()) const {
        DrawState state;
        state.texture = texture;
        state.tint = tint;
        state.depthWrite = false;
        return state;
    }

    void drawScene(int frameIndex) {
        target.clear(Color(0.19f, 0.3f, 0.47f, 1.0f));
        // At distance 20 the view is 23.1 units high and 13 wide; the backdrop overfills it.
        raster.drawQuad(target, viewProjection, quad(0, 0, 6.6f, 11.7f, 10), spriteState(backdrop.get()));

        DrawState canvas;  // a mesh renderer quad with the default material
        raster.drawQuad(target, viewProjection, quad(0, 1.5f, 4.6f, 4.6f, 5), canvas);

        DrawState maskState;  // the sprite mask over the canvas
        maskState.texture = mask.get();
        maskState.colorWrite = false;
        maskState.depthWrite = false;
        maskState.depthTest = false;
        maskState.alphaCutoff = 0.2f;
        maskState.stencilWriteBits = 1;
        raster.drawQuad(target, viewProjection, quad(0, 1.5f, 4.5f, 4.5f, 4.99f), maskState);

        DrawState paintingState = spriteState(painting.get());
        paintingState.stencilTest = StencilTest::Inside;
        paintingState.stencilReadBits = 1;
        raster.drawQuad(target, viewProjection, quad(0, 1.5f, 4.5f, 4.5f, 4.99f), paintingState);

        // The cannon, its character, two clouds and the props in flight.
        const float drift = static_cast<float>(frameIndex % 100) * 0.02f;
        for (int i = 0; i < 10; ++i) {
            const float x = -4.0f + static_cast<float>(i % 5) * 2.0f + drift;
            const float y = i < 5 ? -6.5f : 6.5f - static_cast<float>(i % 2);
            const float half = 0.5f + 0.1f * static_cast<float>(i % 4);
            raster.drawQuad(target, viewProjection, quad(x, y, half, half, 2), spriteState(sprite.get()));
        }

        // Paint balls: lit spheres of the ball's colour, depth tested and written.
        for (int i = 0; i < 20; ++i) {
            DrawState ball;
            ball.tint = Color(0.9f, 0.3f + 0.03f * static_cast<float>(i), 0.4f, 1.0f);
            const float t = static_cast<float>((frameIndex + i * 7) % 60) / 60.0f;
            const glm::mat4 model =
                glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(-3.0f + 0.3f * static_cast<float>(i),
                                                                     -5.0f + 9.0f * t, -2.0f + 6.0f * t)),
                           glm::vec3(0.4f));
            raster.drawTriangles(target, viewProjection * model, sphere, {}, ball);
        }

        // Splash bursts: small coloured, additive and alpha particles facing the camera.
        std::vector<Vertex> particles;
        for (int i = 0; i < 60; ++i) {
            const float x = -3.0f + static_cast<float>(i % 12) * 0.5f;
            const float y = -1.0f + static_cast<float>(i / 12) * 0.8f;
            const Color c(1.0f, 0.2f + 0.01f * static_cast<float>(i), 0.3f, 0.8f);
            auto q = quad(x, y, 0.12f, 0.12f, 4.5f);
            for (Vertex& v : q) v.color = c;
            particles.insert(particles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
        }
        DrawState burst = spriteState(particle.get());
        raster.drawTriangles(target, viewProjection, std::span(particles).first(180), {}, burst);
        burst.blend = BlendMode::Additive;
        raster.drawTriangles(target, viewProjection, std::span(particles).subspan(180), {}, burst);
    }

    void drawInterface() {
        DrawState panel;
        panel.blend = BlendMode::Alpha;
        panel.tint = Color(0.1f, 0.1f, 0.15f, 0.6f);
        raster.drawScreenRect(target, {0, 1180, 720, 100}, {0, 0, 1, 1}, panel);  // top bar
        panel.tint = Color(0.2f, 0.8f, 0.3f, 1.0f);
        raster.drawScreenRect(target, {40, 1150, 640, 16}, {0, 0, 1, 1}, panel);  // progress
        DrawState image;
        image.texture = button.get();
        const Rect buttons[] = {{20, 1195, 70, 70},  {630, 1195, 70, 70},  {560, 1195, 60, 60},
                                {60, 60, 240, 240},  {120, 120, 120, 120}, {330, 700, 64, 64},
                                {500, 60, 180, 90},  {500, 170, 180, 90},  {260, 1060, 200, 70},
                                {20, 980, 120, 60},  {580, 980, 120, 60},  {300, 20, 120, 30},
                                {200, 400, 320, 120}};
        for (const Rect& r : buttons) raster.drawScreenRect(target, r, {0, 0, 1, 1}, image);
        DrawState label;
        label.texture = text.get();
        label.depthTest = false;
        label.depthWrite = false;
        const Rect lines[] = {{200, 1210, 320, 48},
                              {250, 1070, 220, 48},
                              {220, 430, 280, 48},
                              {520, 85, 150, 48},
                              {520, 195, 150, 48}};
        for (const Rect& r : lines) raster.drawScreenRect(target, r, {0, 0, 1, 1}, label);
    }

    void draw(int frameIndex) {
        drawScene(frameIndex);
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
    const auto format = state.range(1) == 0 ? engine::ColorFormat::Float : engine::ColorFormat::Rgba8;
    GameFrame frame(format);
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
