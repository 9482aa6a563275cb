// Cost of one software-drawn frame at 720 x 1280: a full-screen 1024 x 1024 textured quad, a
// painting revealed through a sprite mask, and 48 alpha-blended sprites. The clear alone and
// the full-screen quad alone run beside it as baselines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include "engine/render/rasterizer.h"
#include "engine/render/texture_2d.h"

namespace {

using engine::BlendMode;
using engine::Color;
using engine::DrawState;
using engine::FilterMode;
using engine::Rasterizer;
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
        benchmark::DoNotOptimize(frame.target.colorBuffer().data());
    }
    state.counters["px"] =
        static_cast<double>(frame.raster.stats().fragments) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Frame)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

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
