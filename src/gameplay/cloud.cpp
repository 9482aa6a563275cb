/*
 * Stamps splash shapes into a pixel copy of the cloud's texture and uploads that copy after each
 * stamp. awake must have filled the copy and the cached shapes first; until then, or when the
 * sprite has no texture, painting does nothing. Later splashes build on the same copy, so paint
 * accumulates.
 */
#include "gameplay/cloud.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/random.h"
#include "engine/render/sprite_renderer.h"

namespace {

// Beyond this many texture widths a splash cannot touch the texture; also keeps the float to
// integer conversion defined.
constexpr float kFarOutside = 1.0e8f;

// Widens both factors before multiplying, so a large texture cannot overflow int.
std::size_t pixelCount(int w, int h) {
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
}

}  // namespace

void Cloud::awake() {
    engine::GameObject* shown = spriteObject.get();
    auto* renderer = shown ? shown->getComponent<engine::SpriteRenderer>() : nullptr;
    if (!renderer || !renderer->sprite || !renderer->sprite->texture()) return;  // never takes paint

    mainTexture = renderer->sprite->texture();
    width = mainTexture->width();
    height = mainTexture->height();
    mainTexturePixels = mainTexture->getPixels();

    for (const auto& splash : splashes) {
        // A missing shape still adds an empty entry, which keeps the indices of both lists
        // aligned.
        splashes_pixels.push_back(splash ? splash->getPixels() : std::vector<engine::Color>{});
    }
}

engine::Vec3 Cloud::localPositionToZeroOne(const engine::Vec3& localPos) const {
    const float halfWidth = (static_cast<float>(width) / kPixelsPerUnit) * 0.5f;
    const float halfHeight = (static_cast<float>(height) / kPixelsPerUnit) * 0.5f;
    return {std::clamp(localPos.x / halfWidth, -0.5f, 0.5f) + 0.5f,
            std::clamp(localPos.y / halfHeight, -0.5f, 0.5f) + 0.5f, 0.0f};
}

// Also rejects a texture whose pixels did not come back in full, since addSplash indexes the copy
// by width and height.
bool Cloud::hasWorkingCopy() const {
    return mainTexture && width > 0 && height > 0 && mainTexturePixels.size() == pixelCount(width, height);
}

void Cloud::addSplash(const engine::Color& color, const engine::Vec3& collisionLocationZeroOne) {
    if (!hasWorkingCopy()) return;

    const int count = static_cast<int>(splashes_pixels.size());
    if (count == 0) return;
    const auto k = static_cast<std::size_t>(engine::Random::Range(0, count));
    // `splashes` is public and may have changed since awake cached the pixels, so the index is
    // checked against it too.
    const engine::Texture2D* splash = k < splashes.size() ? splashes[k].get() : nullptr;
    const std::vector<engine::Color>& shape = splashes_pixels[k];
    if (!splash) return;
    const int tw = splash->width();
    const int th = splash->height();
    // A shape whose pixels could not be read (or no longer match it) is not used.
    if (shape.empty() || shape.size() != pixelCount(tw, th)) return;

    const float px = collisionLocationZeroOne.x * static_cast<float>(width);
    const float py = collisionLocationZeroOne.y * static_cast<float>(height);
    // Written as negated comparisons so that NaN, which fails every comparison, is rejected as
    // well.
    if (!(std::fabs(px) < kFarOutside) || !(std::fabs(py) < kFarOutside)) return;
    // Lower-left corner of the stamp. With width 200, x 0.5 and a shape 64 wide, px is 100 and sx
    // is 68, so columns 68 to 131 are covered.
    const int sx = static_cast<int>(px) - tw / 2;
    const int sy = static_cast<int>(py) - th / 2;

    // Clips the shape to the texture, in the shape's own rows and columns. With sx = -10, c0 is 10
    // and painting begins at texture column 0; with sx = 170 and width 200, c1 is 30 and it ends
    // at column 199.
    const int r0 = std::max(0, -sy);
    const int r1 = std::min(th, height - sy);
    const int c0 = std::max(0, -sx);
    const int c1 = std::min(tw, width - sx);
    if (r0 >= r1 || c0 >= c1) return;  // wholly outside: nothing to paint or upload

    for (int r = r0; r < r1; ++r) {
        engine::Color* row = mainTexturePixels.data() + static_cast<std::size_t>(sy + r) * width + sx;
        const engine::Color* from = shape.data() + static_cast<std::size_t>(r) * tw;
        for (int c = c0; c < c1; ++c) {
            engine::Color& p = row[c];
            const engine::Color& s = from[c];
            if (p.a < kSolidAlpha || s.a < kSolidAlpha) continue;
            // The cloud keeps its own alpha (its outline); the splash's colour is tinted by the paint.
            const float a = p.a;
            // Colour is multiplied by the kept alpha: alpha 0.5, splash red 1 and paint red 0.8
            // store 0.4. The old colour is replaced, not blended, and the unchanged alpha lets the
            // pixel take paint again later.
            p = {a * (s.r * color.r), a * (s.g * color.g), a * (s.b * color.b), a};
        }
    }
    // One upload after the loops serves the whole stamp.
    mainTexture->setPixels(mainTexturePixels);
    mainTexture->apply();
}

void Cloud::onAnimationComplete() {
    gameObject().destroy();
}

void Cloud::onAnimationEvent(const std::string& eventName) {
    if (eventName == "onAnimationComplete") onAnimationComplete();
}
