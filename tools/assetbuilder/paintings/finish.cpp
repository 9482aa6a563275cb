#include "assetbuilder/paintings/finish.h"

#include "assetbuilder/paintings/noise.h"

#include <algorithm>
#include <cmath>

namespace paintings {

namespace {

// Plain weave: threads of about 3.5 pixels at 1024, crossing over and under, a little uneven.
inline float weaveAt(int x, int y, float period, std::uint32_t seed) {
    const float fx = static_cast<float>(x) / period;
    const float fy = static_cast<float>(y) / period;
    const int tx = static_cast<int>(fx);
    const int ty = static_cast<int>(fy);
    const float sx = std::sin((fx - static_cast<float>(tx)) * 3.14159265f);
    const float sy = std::sin((fy - static_cast<float>(ty)) * 3.14159265f);
    const bool over = ((tx + ty) & 1) == 0;
    const float thread = over ? sx : sy;
    const float unevenness = 0.75f + 0.5f * hashUnit(over ? tx : ty, over ? 0 : 1, seed);
    return (thread * unevenness - 0.6f);
}

}  // namespace

Image finishSurface(const PaintSurface& surface, const FinishStyle& style, std::uint32_t seed) {
    const int n = surface.size();
    const Image& colour = surface.colour();
    const std::vector<float>& h = surface.height();
    Image out(n, n);
    const float scale = static_cast<float>(n) / 1024.0f;
    const float period = std::max(2.0f, 3.5f * scale);
    // Relief is measured per pixel, so at smaller sizes the same paint looks as thick.
    const float relief = style.impasto * 0.9f * scale;
    auto heightAt = [&](int x, int y) {
        return h[static_cast<std::size_t>(std::clamp(y, 0, n - 1)) * n + std::clamp(x, 0, n - 1)];
    };
    for (int y = 0; y < n; ++y) {
        const float* src = colour.row(y);
        float* dst = out.row(y);
        const float vy = (static_cast<float>(y) + 0.5f) / static_cast<float>(n) - 0.5f;
        for (int x = 0; x < n; ++x, src += 3, dst += 3) {
            // Light from the upper left: slopes facing it brighten, the others darken.
            const float gx = heightAt(x + 1, y) - heightAt(x - 1, y);
            const float gy = heightAt(x, y + 1) - heightAt(x, y - 1);
            // Soft-clipped, so the rim of a thick stroke catches light without turning white.
            const float slope = relief * (gx + gy);
            float shade = 1.0f - slope / (1.0f + std::fabs(slope) * 8.0f);
            const float thin = 1.0f - std::min(1.0f, heightAt(x, y) * 1.4f);
            if (thin > 0.0f) shade += style.weave * thin * weaveAt(x, y, period, seed);
            const float vx = (static_cast<float>(x) + 0.5f) / static_cast<float>(n) - 0.5f;
            shade *= 1.0f - style.vignette * (vx * vx + vy * vy) * 2.0f;
            const float grey = 0.299f * src[0] + 0.587f * src[1] + 0.114f * src[2];
            const float k = 1.0f + style.saturation;
            dst[0] = clamp01((grey + (src[0] - grey) * k) * shade);
            dst[1] = clamp01((grey + (src[1] - grey) * k) * shade);
            dst[2] = clamp01((grey + (src[2] - grey) * k) * shade);
        }
    }
    return out;
}

}  // namespace paintings
