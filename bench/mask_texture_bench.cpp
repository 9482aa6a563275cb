// The coverage mask's per-hit work beside bare loops over the same pixels: a stamp of a
// 143-pixel splash beside the blend loop alone, with the texture upload that follows it once per
// frame and, for scale, with a whole-mask upload; the empty-spot search on a 95 %-covered mask
// beside one scan of its alpha; and the resampling of a 256 x 256 splash shape to 143.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "gameplay/mask_texture.h"
#include "gameplay/texture_scaler.h"

namespace {

using engine::Color;
using engine::Texture2D;

constexpr int kSplashSide = 143;

// A 256 x 256 paint blob: an opaque disc with a soft rim and a few lobes, transparent outside.
std::shared_ptr<Texture2D> splashShape() {
    constexpr int side = 256;
    auto texture = std::make_shared<Texture2D>(side, side);
    std::vector<Color> pixels(static_cast<std::size_t>(side * side));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / side - 0.5f;
            const float dy = (static_cast<float>(y) + 0.5f) / side - 0.5f;
            const float radius = 0.36f + 0.08f * std::sin(5.0f * std::atan2(dy, dx));
            const float edge = std::clamp((radius - std::sqrt(dx * dx + dy * dy)) * 40.0f, 0.0f, 1.0f);
            pixels[static_cast<std::size_t>(y * side + x)] = Color(1, 1, 1, edge);
        }
    }
    texture->setPixels(pixels);
    texture->apply();
    return texture;
}

// Stamp centres, all far enough inside that no stamp is clipped.
std::vector<std::pair<float, float>> stampPositions() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> inside(0.15f, 0.85f);
    std::vector<std::pair<float, float>> positions(64);
    for (auto& p : positions) p = {inside(rng), inside(rng)};
    return positions;
}

// A set-up mask with one 143-pixel splash shape, its initial mask already copied in.
std::unique_ptr<MaskTexture> preparedMask() {
    auto mask = std::make_unique<MaskTexture>();
    mask->initial_mask = std::make_shared<Texture2D>(512, 512, engine::TextureFormat::RGBAFloat, false);
    mask->splashes = {splashShape()};
    mask->setup();
    mask->setSplashTextureSize(kSplashSide);
    mask->nextSplashIndex = 0;
    mask->addSplash(-10.0f, -10.0f);  // the first stamp copies the initial mask; this one paints nothing
    return mask;
}

void BM_AddSplash(benchmark::State& state) {
    auto mask = preparedMask();
    const auto positions = stampPositions();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [x, y] = positions[i++ % positions.size()];
        mask->addSplash(x, y);
        benchmark::DoNotOptimize(mask->pixelsCovered);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddSplash);

// A stamp and then the frame's upload of what it changed (getTexture writes pending changes,
// as the once-per-frame upload does): the whole cost of a hit in a frame.
void BM_AddSplashThenUpload(benchmark::State& state) {
    auto mask = preparedMask();
    const auto positions = stampPositions();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [x, y] = positions[i++ % positions.size()];
        mask->addSplash(x, y);
        benchmark::DoNotOptimize(mask->getTexture()->revision());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddSplashThenUpload);

// For scale: the stamp followed by writing the whole mask into the texture, as uploading all of
// it after every stamp would cost.
void BM_AddSplashThenWholeUpload(benchmark::State& state) {
    auto mask = preparedMask();
    const auto positions = stampPositions();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [x, y] = positions[i++ % positions.size()];
        mask->addSplash(x, y);
        mask->mask->setPixels(std::span<const Color>(mask->mask_pixels));
        mask->mask->apply(false);
        benchmark::DoNotOptimize(mask->mask->revision());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddSplashThenWholeUpload);

typedef float Float4 __attribute__((vector_size(16)));

// The per-pixel work of a stamp and nothing else: the clamped sum (one vector per pixel) and the
// threshold count over the same clipped rectangle of a plain pixel array.
void BM_BlendLoopAlone(benchmark::State& state) {
    auto mask = preparedMask();
    std::vector<Color> pixels(512 * 512, Color::clear());
    const std::vector<Color>& shape = mask->splashes_pixels[0];
    const int tw = mask->splashes[0]->width();
    const int th = mask->splashes[0]->height();
    const auto positions = stampPositions();
    std::size_t i = 0;
    int coveredTotal = 0;
    for (auto _ : state) {
        const auto& [x, y] = positions[i++ % positions.size()];
        const int sx = static_cast<int>(512.0f * x) - tw / 2;
        const int sy = static_cast<int>(512.0f * y) - th / 2;
        const int r0 = std::max(0, -sy), r1 = std::min(th, 512 - sy);
        const int c0 = std::max(0, -sx), c1 = std::min(tw, 512 - sx);
        int covered = 0;
        for (int r = r0; r < r1; ++r) {
            Color* row = pixels.data() + static_cast<std::size_t>(sy + r) * 512 + sx;
            const Color* from = shape.data() + static_cast<std::size_t>(r) * tw;
            for (int c = c0; c < c1; ++c) {
                Float4 before, add;
                std::memcpy(&before, row + c, sizeof before);
                std::memcpy(&add, from + c, sizeof add);
                Float4 after = before + add;
                for (int k = 0; k < 4; ++k) after[k] = std::min(std::max(after[k], 0.0f), 1.0f);
                covered += (before[3] < 0.2f && after[3] >= 0.2f) ? 1 : 0;
                std::memcpy(static_cast<void*>(row + c), &after, sizeof after);
            }
        }
        coveredTotal += covered;
        benchmark::DoNotOptimize(coveredTotal);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BlendLoopAlone);

// Random stamps until 95 % of the mask is covered, as late in a level.
std::unique_ptr<MaskTexture> mostlyCoveredMask() {
    auto mask = preparedMask();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> anywhere(0.0f, 1.0f);
    while (mask->getPercentCovered() < 95.0f) mask->addSplash(anywhere(rng), anywhere(rng));
    return mask;
}

void BM_EmptySpotSearch(benchmark::State& state) {
    auto mask = mostlyCoveredMask();
    for (auto _ : state) benchmark::DoNotOptimize(mask->getListOfCurrentEmptySpots().size());
    state.counters["empty_blocks"] = static_cast<double>(mask->emptyBlocks.size());
    state.counters["groups"] = static_cast<double>(mask->coalescedBlocks.size());
    state.counters["covered_pct"] = mask->getPercentCovered();
}
BENCHMARK(BM_EmptySpotSearch);

// One pass over the same mask's alpha, four pixels per step, counting the empty ones: the least
// any search that looks at every pixel costs.
void BM_AlphaScanAlone(benchmark::State& state) {
    typedef int Int4 __attribute__((vector_size(16)));
    auto mask = mostlyCoveredMask();
    const std::vector<Color>& pixels = mask->mask_pixels;
    const std::size_t n = pixels.size() / 4 * 4;
    for (auto _ : state) {
        Int4 empty = {0, 0, 0, 0};
        for (std::size_t i = 0; i < n; i += 4) {
            const Float4 alpha = {pixels[i].a, pixels[i + 1].a, pixels[i + 2].a, pixels[i + 3].a};
            empty -= alpha <= 0.2f;
        }
        benchmark::DoNotOptimize(empty[0] + empty[1] + empty[2] + empty[3]);
    }
}
BENCHMARK(BM_AlphaScanAlone);

void BM_TextureScalerScaled256To143(benchmark::State& state) {
    auto shape = splashShape();
    for (auto _ : state) {
        auto out = TextureScaler::scaled(*shape, kSplashSide, kSplashSide);
        benchmark::DoNotOptimize(out->getPixel(71, 71));
    }
}
BENCHMARK(BM_TextureScalerScaled256To143)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setStderr(false);  // the first stamp of every mask logs its initial mask size
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
