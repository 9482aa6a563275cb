#include "gameplay/mask_texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "gameplay/texture_scaler.h"

using engine::Color;

namespace {

// Positions whose pixel coordinate lies beyond this are far outside any mask: they stamp nothing
// and never reach an integer conversion that could overflow (NaN fails the test too).
constexpr float kFarOutside = 1.0e8f;

// A pixel as one 4-float vector (GCC/Clang vector extension: one SSE or NEON register).
typedef float Float4 __attribute__((vector_size(16)));
typedef int Int4 __attribute__((vector_size(16)));

Float4 load(const Color* c) {
    Float4 v;
    std::memcpy(&v, c, sizeof v);
    return v;
}

void store(Color* c, Float4 v) {
    std::memcpy(static_cast<void*>(c), &v, sizeof v);
}

// Channel-wise sum clamped to 0..1, written so it compiles to vector max/min instructions.
Float4 addClamped(Float4 a, Float4 b) {
    Float4 sum = a + b;
    for (int i = 0; i < 4; ++i) {
        sum[i] = sum[i] > 0.0f ? sum[i] : 0.0f;
        sum[i] = sum[i] < 1.0f ? sum[i] : 1.0f;
    }
    return sum;
}

// What one stamped row did: how many pixels turned covered, and whether any pixel changed.
struct RowStamp {
    int covered = 0;
    bool changed = false;
};

bool isZero(const Color& c) {
    return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f && c.a == 0.0f;
}

// The columns [first, last) of a splash row that hold paint: adding a zero pixel leaves a mask
// pixel (always within 0..1) as it is, so the transparent margins of a shape are skipped.
std::pair<int, int> paintedSpan(const Color* splash, int begin, int end) {
    while (begin < end && isZero(splash[begin])) ++begin;
    while (end > begin && isZero(splash[end - 1])) --end;
    return {begin, end};
}

// Lane i of a vector comparison's result as bit i, so whole-pixel tests need no lane shuffles.
int laneBits(Int4 lanes) {
#if defined(__SSE2__)
    return _mm_movemask_ps(_mm_castsi128_ps(reinterpret_cast<__m128i>(lanes)));
#else
    return (lanes[0] & 1) | (lanes[1] & 2) | (lanes[2] & 4) | (lanes[3] & 8);
#endif
}

// Adds one row of splash pixels onto one row of mask pixels. The counts stay in vector lanes
// (no per-pixel scalar work or jumps), so the loop costs what the blend does.
RowStamp stampRow(Color* mask, const Color* splash, int count) {
    constexpr Float4 threshold = {MaskTexture::kCoveredAlpha, MaskTexture::kCoveredAlpha,
                                  MaskTexture::kCoveredAlpha, MaskTexture::kCoveredAlpha};
    Int4 covered = {0, 0, 0, 0};
    Int4 changed = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
        const Float4 before = load(mask + i);
        const Float4 after = addClamped(before, load(splash + i));
        covered -= (before < threshold) & (after >= threshold);  // lane 3: alpha reached it
        changed |= after != before;
        store(mask + i, after);
    }
    return {covered[3], laneBits(changed) != 0};
}

// The columns [first, last) where `now` differs from `shown` (first == last when none do):
// the texture still shows the row as it was before the stamp.
std::pair<int, int> differingSpan(const Color* now, const Color* shown, int count) {
    auto differs = [&](int i) { return laneBits(load(now + i) != load(shown + i)) != 0; };
    int first = 0;
    while (first < count && !differs(first)) ++first;
    int last = count;
    while (last > first && !differs(last - 1)) --last;
    return {first, last};
}

// Whether any of `count` pixels is empty. Compares four alphas at a time with no early exit,
// which runs several times faster than testing pixel by pixel; NaN alphas never count as empty.
bool anyEmpty(const Color* pixels, int count) {
    Int4 empty = {0, 0, 0, 0};
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const Float4 alpha = {pixels[i].a, pixels[i + 1].a, pixels[i + 2].a, pixels[i + 3].a};
        empty |= alpha <= MaskTexture::kCoveredAlpha;
    }
    bool found = (empty[0] | empty[1] | empty[2] | empty[3]) != 0;
    for (; i < count; ++i) found |= pixels[i].a <= MaskTexture::kCoveredAlpha;
    return found;
}

int scaledSide(int textureWidth, int side, int otherSide) {
    return static_cast<int>(static_cast<std::int64_t>(textureWidth) * side / otherSide);
}

}  // namespace

bool MaskTexture::hasMask() const {
    return mask && width > 0 && height > 0 &&
           mask_pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

void MaskTexture::uploadWholeMask() {
    mask->setPixels(std::span<const Color>(mask_pixels));
    mask->apply(false);
    unapplied_ = false;
}

void MaskTexture::uploadChanges() {
    if (!unapplied_ || !hasMask()) return;
    mask->apply(false);
    unapplied_ = false;
}

std::shared_ptr<engine::Texture2D> MaskTexture::getTexture() {
    uploadChanges();
    return mask;
}

void MaskTexture::setup() {
    if (!initial_mask) return;
    // Float pixels keep the texture equal to the working copy. No mipmap chain: stamps rewrite
    // only the pixels they touch, and stale smaller levels would show old coverage.
    mask = std::make_shared<engine::Texture2D>(width, height, engine::TextureFormat::RGBAFloat, false);
    mask_pixels.assign(
        static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)),
        Color::clear());
    unapplied_ = false;
    if (hasMask()) uploadWholeMask();
    pixelsCovered = 0;
    totalPixelsToCover = static_cast<int>(static_cast<float>(width) * 0.95f * static_cast<float>(height));
}

void MaskTexture::setSplashTextureSize(int textureWidth) {
    for (auto& splash : splashes) {
        if (!splash) continue;
        const int w = splash->width();
        const int h = splash->height();
        if (std::max(w, h) == textureWidth) continue;
        if (w > h) {
            splash = TextureScaler::scaled(*splash, textureWidth, scaledSide(textureWidth, h, w));
        } else {
            splash = TextureScaler::scaled(*splash, scaledSide(textureWidth, w, h), textureWidth);
        }
    }
    for (const auto& splash : splashes) {
        if (splash) splashes_pixels.push_back(splash->getPixels());
    }
}

int MaskTexture::computeNextSplashIndex() {
    nextSplashIndex = engine::Random::Range(0, static_cast<int>(splashes_pixels.size()));
    return nextSplashIndex;
}

void MaskTexture::copyInitialMask() {
    engine::Log::info(engine::concat("copyInitialMask - Initial mask size = ", initial_mask->width(), "x",
                                     initial_mask->height()));
    const std::vector<Color>& initial = initial_mask->getPixels();
    const std::size_t known = std::min(initial.size(), mask_pixels.size());
    int empty = 0;
    for (std::size_t i = 0; i < mask_pixels.size(); ++i) {
        if (i < known && initial[i].a > kCoveredAlpha) {
            mask_pixels[i] = Color::white();
        } else {
            mask_pixels[i] = Color::clear();
            ++empty;
        }
    }
    uploadWholeMask();
    totalPixelsToCover = empty;
}

void MaskTexture::setFullMask() {
    if (!hasMask()) return;
    std::fill(mask_pixels.begin(), mask_pixels.end(), Color::white());
    uploadWholeMask();
}

void MaskTexture::addSplash(float xPosition, float yPosition) {
    if (!hasMask()) return;
    if (firstSplash) {
        firstSplash = false;
        copyInitialMask();
    }
    if (nextSplashIndex < 0 || static_cast<std::size_t>(nextSplashIndex) >= splashes.size() ||
        static_cast<std::size_t>(nextSplashIndex) >= splashes_pixels.size()) {
        return;
    }
    const engine::Texture2D* splash = splashes[static_cast<std::size_t>(nextSplashIndex)].get();
    const std::vector<Color>& shape = splashes_pixels[static_cast<std::size_t>(nextSplashIndex)];
    if (!splash) return;
    const int tw = splash->width();
    const int th = splash->height();
    // A cache that does not match the texture (an unreadable or replaced shape) is not read.
    if (shape.size() != static_cast<std::size_t>(tw) * static_cast<std::size_t>(th)) return;

    const float px = static_cast<float>(width) * xPosition;
    const float py = static_cast<float>(height) * yPosition;
    if (!(std::fabs(px) < kFarOutside) || !(std::fabs(py) < kFarOutside)) return;
    const int sx = static_cast<int>(px) - tw / 2;
    const int sy = static_cast<int>(py) - th / 2;

    const int r0 = std::max(0, -sy);
    const int r1 = std::min(th, height - sy);
    const int c0 = std::max(0, -sx);
    const int c1 = std::min(tw, width - sx);
    if (r0 >= r1 || c0 >= c1) return;  // wholly outside: nothing changes

    // Each row's changed span goes into the texture at once, so the texture learns exactly which
    // texels changed (a splash over paint already there changes nothing a display must redraw).
    engine::Texture2D& texture = *mask;
    for (int r = r0; r < r1; ++r) {
        const Color* from = shape.data() + static_cast<std::size_t>(r) * tw;
        const auto [first, last] = paintedSpan(from, c0, c1);
        if (first == last) continue;
        Color* row = mask_pixels.data() + static_cast<std::size_t>(sy + r) * width + sx + first;
        const RowStamp stamped = stampRow(row, from + first, last - first);
        pixelsCovered += stamped.covered;
        if (!stamped.changed) continue;
        // A float texture's row tells exactly which texels changed; any other kind takes the span.
        std::pair<int, int> span{0, last - first};
        if (const std::span<const Color> shown = texture.pixelRow(sy + r); !shown.empty()) {
            span = differingSpan(row, shown.data() + sx + first, last - first);
        }
        texture.setPixelRow(sx + first + span.first, sy + r,
                            std::span<const Color>(row + span.first, static_cast<std::size_t>(span.second - span.first)));
        unapplied_ = true;
    }
}

float MaskTexture::getPercentCovered() const {
    float share = static_cast<float>(pixelsCovered) / static_cast<float>(totalPixelsToCover);
    if (!(share >= 0.0f)) share = 0.0f;  // also 0 / 0: nothing known to be covered
    return std::min(share, 1.0f) * 100.0f;
}

// The blocks are examined band by band, each pixel row of a band left to right, skipping blocks
// already found empty: the same blocks come out as scanning each block on its own, but the mask
// is read front to back.
void MaskTexture::findEmptyBlocks() {
    if (!hasMask() || width < kGridBlocks || height < kGridBlocks) return;
    const int bw = width / kGridBlocks;
    const int bh = height / kGridBlocks;
    for (int by = 0; by < kGridBlocks; ++by) {
        bool empty[kGridBlocks] = {};
        int found = 0;
        for (int y = by * bh; y < (by + 1) * bh && found < kGridBlocks; ++y) {
            const Color* row = mask_pixels.data() + static_cast<std::size_t>(y) * width;
            for (int bx = 0; bx < kGridBlocks; ++bx) {
                if (empty[bx] || !anyEmpty(row + bx * bw, bw)) continue;
                empty[bx] = true;
                ++found;
            }
        }
        for (int bx = 0; bx < kGridBlocks; ++bx) {
            if (empty[bx]) emptyBlocks.emplace_back(static_cast<float>(bx), static_cast<float>(by));
        }
    }
}

// One pass in the order found: a block joins the oldest group holding one of its eight
// neighbours. Groups are never merged with each other.
void MaskTexture::coalesceEmptyBlocks() {
    for (const glm::vec2& block : emptyBlocks) {
        auto touches = [&block](const std::vector<glm::vec2>& group) {
            return std::any_of(group.begin(), group.end(), [&block](const glm::vec2& other) {
                return std::fabs(other.x - block.x) <= 1.0f && std::fabs(other.y - block.y) <= 1.0f;
            });
        };
        auto group = std::find_if(coalescedBlocks.begin(), coalescedBlocks.end(), touches);
        if (group != coalescedBlocks.end()) {
            group->push_back(block);
        } else {
            coalescedBlocks.push_back({block});
        }
    }
}

const std::vector<glm::vec2>& MaskTexture::getListOfCurrentEmptySpots() {
    emptyBlocks.clear();
    emptySpotsLocations.clear();
    coalescedBlocks.clear();
    findEmptyBlocks();
    coalesceEmptyBlocks();
    // Stable, so groups of equal size keep their order of creation and runs repeat exactly.
    std::stable_sort(coalescedBlocks.begin(), coalescedBlocks.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    constexpr float kBlockFraction = 1.0f / static_cast<float>(kGridBlocks);
    for (const auto& group : coalescedBlocks) {
        float sumX = 0.0f;
        float sumY = 0.0f;
        for (const glm::vec2& block : group) {
            sumX += block.x + 0.5f;
            sumY += block.y + 0.5f;
        }
        const float count = static_cast<float>(group.size());
        emptySpotsLocations.emplace_back(std::clamp(sumX / count * kBlockFraction, 0.0f, 1.0f),
                                         std::clamp(sumY / count * kBlockFraction, 0.0f, 1.0f));
    }
    return emptySpotsLocations;
}
