// Inline texel lookups shared by Texture2D::sample and the rasterizer's inner loops: nearest and
// bilinear reads of one mipmap level with clamped addressing, and the filter mode across levels.
#pragma once

#include <algorithm>
#include <array>

#include "engine/render/texture_2d.h"

namespace engine::sampler {

// Clamp that also sends NaN to `lo`, so no coordinate reaches an undefined integer conversion.
inline float clampCoord(float v, float lo, float hi) {
    return v >= lo ? (v <= hi ? v : hi) : lo;
}

inline Color point(const MipLevel& level, float u, float v) {
    const float fx =
        clampCoord(u * static_cast<float>(level.width), 0.0f, static_cast<float>(level.width - 1));
    const float fy =
        clampCoord(v * static_cast<float>(level.height), 0.0f, static_cast<float>(level.height - 1));
    return level.pixels[static_cast<int>(fy) * level.width + static_cast<int>(fx)];
}

inline Color bilinear(const MipLevel& level, float u, float v) {
    const float fx =
        clampCoord(u * static_cast<float>(level.width) - 0.5f, 0.0f, static_cast<float>(level.width - 1));
    const float fy =
        clampCoord(v * static_cast<float>(level.height) - 0.5f, 0.0f, static_cast<float>(level.height - 1));
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const float tx = fx - static_cast<float>(x0);
    const float ty = fy - static_cast<float>(y0);
    const int x1 = std::min(x0 + 1, level.width - 1);
    const int y1 = std::min(y0 + 1, level.height - 1);
    const Color* row0 = level.pixels + y0 * level.width;
    const Color* row1 = level.pixels + y1 * level.width;
    const Color bottom = row0[x0] + (row0[x1] - row0[x0]) * tx;
    const Color top = row1[x0] + (row1[x1] - row1[x0]) * tx;
    return bottom + (top - bottom) * ty;
}

// A texture's levels looked up once, for many samples.
struct BoundTexture {
    std::array<MipLevel, 32> levels{};
    int last = 0;  // index of the smallest level
    FilterMode mode = FilterMode::Bilinear;

    explicit BoundTexture(const Texture2D& texture)
        : last(texture.mipmapCount() - 1), mode(texture.filterMode()) {
        last = std::min(last, static_cast<int>(levels.size()) - 1);
        for (int i = 0; i <= last; ++i) levels[i] = texture.mipLevel(i);
    }

    // See Texture2D::sample for what each filter mode does with `lod`.
    Color sample(float u, float v, float lod) const {
        lod = clampCoord(lod, 0.0f, static_cast<float>(last));
        switch (mode) {
            case FilterMode::Point:
                return point(levels[static_cast<int>(lod + 0.5f)], u, v);
            case FilterMode::Bilinear:
                return bilinear(levels[static_cast<int>(lod + 0.5f)], u, v);
            case FilterMode::Trilinear:
            default: {
                const int level = static_cast<int>(lod);
                const float t = lod - static_cast<float>(level);
                const Color a = bilinear(levels[level], u, v);
                if (t <= 0.0f) return a;
                const Color b = bilinear(levels[level + 1], u, v);
                return a + (b - a) * t;
            }
        }
    }
};

}  // namespace engine::sampler
