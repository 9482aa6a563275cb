// Inline texel lookups shared by Texture2D::sample and the rasterizer's inner loops: nearest and
// bilinear reads of one mipmap level with clamped addressing, and the filter modes across
// levels. Colours travel as 4-float vectors (GCC/Clang vector extension: SSE or NEON).
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/render/texture_2d.h"

namespace engine::sampler {

typedef float Float4 __attribute__((vector_size(16)));
typedef int Int4 __attribute__((vector_size(16)));

inline Float4 load(const Color* c) {
    Float4 v;
    std::memcpy(&v, c, sizeof v);
    return v;
}
inline Float4 load(const Color& c) {
    return load(&c);
}
inline Color toColor(Float4 v) {
    return {v[0], v[1], v[2], v[3]};
}
inline Float4 splat(float s) {
    return Float4{s, s, s, s};
}

// Clamp that also sends NaN to `lo` (so no coordinate reaches an undefined integer conversion);
// written so it compiles to max/min instructions.
inline float clampCoord(float v, float lo, float hi) {
    v = v > lo ? v : lo;
    return v < hi ? v : hi;
}

// Lane-wise clampCoord.
inline Float4 clampCoord4(Float4 v, float lo, float hi) {
#if defined(__SSE__)
    // maxps returns its second operand when the first is NaN.
    return reinterpret_cast<Float4>(
        _mm_min_ps(_mm_max_ps(reinterpret_cast<__m128>(v), _mm_set1_ps(lo)), _mm_set1_ps(hi)));
#else
    for (int i = 0; i < 4; ++i) v[i] = clampCoord(v[i], lo, hi);
    return v;
#endif
}

// The level Point and Bilinear use: the nearest to a (non-negative) level of detail.
inline int nearestLevel(float lod) {
    return static_cast<int>(std::lround(lod));
}

// Where four samples of one level read: texel column and row, bilinear weights per lane.
struct Coords4 {
    Int4 x;
    Int4 y;
    Float4 tx;
    Float4 ty;
};

// Byte b of an 8-bit texel read as a float: b / 255, worked out when compiling.
inline constexpr std::array<float, 256> kByteValues = [] {
    std::array<float, 256> t{};
    for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = static_cast<float>(b) / 255.0f;
    return t;
}();

// One mipmap level with the numbers its lookups need.
struct LevelView {
    const Color* pixels = nullptr;
    // Level 0 of an 8-bit texture: its RGBA bytes instead of `pixels` (null otherwise).
    const std::uint8_t* bytes = nullptr;
    int width = 1;
    float fw = 1.0f;
    float fh = 1.0f;
    // Bilinear clamps just below the last texel, so the right and upper neighbours always exist
    // (weighted ~0 at the edge) and need no per-sample test; a 1-texel side reads itself.
    float maxX = 0.0f;
    float maxY = 0.0f;
    int stepX = 0;
    int stepY = 0;

    LevelView() = default;
    explicit LevelView(const MipLevel& level)
        : pixels(level.pixels),
          bytes(level.bytes),
          width(level.width),
          fw(static_cast<float>(level.width)),
          fh(static_cast<float>(level.height)),
          maxX((fw - 1.0f) * (1.0f - 0x1p-21f)),
          maxY((fh - 1.0f) * (1.0f - 0x1p-21f)),
          stepX(level.width > 1 ? 1 : 0),
          stepY(level.height > 1 ? level.width : 0) {}

    // Texel `index` as floats; an 8-bit texel reads as byte / 255, the value it was rounded to
    // (from a table: a division per texel costs a third of a frame, and multiplying by 1/255
    // is not exact).
    Float4 texel(std::ptrdiff_t index) const {
        if (bytes != nullptr) {
            const std::uint8_t* p = bytes + index * 4;
            return Float4{kByteValues[p[0]], kByteValues[p[1]], kByteValues[p[2]], kByteValues[p[3]]};
        }
        return load(pixels + index);
    }

    Float4 point(float u, float v) const {
        const int x = static_cast<int>(clampCoord(u * fw, 0.0f, fw - 1.0f));
        const int y = static_cast<int>(clampCoord(v * fh, 0.0f, fh - 1.0f));
        return texel(static_cast<std::ptrdiff_t>(y) * width + x);
    }

    // Four samples' addresses at once; bilinearAt / pointAt then read one lane each.
    Coords4 bilinearCoords(Float4 u, Float4 v) const {
        const Float4 fx = clampCoord4(u * fw - 0.5f, 0.0f, maxX);
        const Float4 fy = clampCoord4(v * fh - 0.5f, 0.0f, maxY);
        const Int4 x0 = __builtin_convertvector(fx, Int4);
        const Int4 y0 = __builtin_convertvector(fy, Int4);
        return {x0, y0, fx - __builtin_convertvector(x0, Float4), fy - __builtin_convertvector(y0, Float4)};
    }
    Coords4 pointCoords(Float4 u, Float4 v) const {
        const Int4 x = __builtin_convertvector(clampCoord4(u * fw, 0.0f, fw - 1.0f), Int4);
        const Int4 y = __builtin_convertvector(clampCoord4(v * fh, 0.0f, fh - 1.0f), Int4);
        return {x, y, Float4{}, Float4{}};
    }
    Float4 bilinearAt(const Coords4& c, int lane) const {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(c.y[lane]) * width + c.x[lane];
        const float tx = c.tx[lane];
        const Float4 a = texel(at);
        const Float4 b = texel(at + stepX);
        const Float4 cc = texel(at + stepY);
        const Float4 d = texel(at + stepY + stepX);
        const Float4 bottom = a + (b - a) * tx;
        const Float4 top = cc + (d - cc) * tx;
        return bottom + (top - bottom) * c.ty[lane];
    }
    Float4 pointAt(const Coords4& c, int lane) const {
        return texel(static_cast<std::ptrdiff_t>(c.y[lane]) * width + c.x[lane]);
    }

    Float4 bilinear(float u, float v) const {
        const float fx = clampCoord(u * fw - 0.5f, 0.0f, maxX);
        const float fy = clampCoord(v * fh - 0.5f, 0.0f, maxY);
        const int x0 = static_cast<int>(fx);
        const int y0 = static_cast<int>(fy);
        const float tx = fx - static_cast<float>(x0);
        const float ty = fy - static_cast<float>(y0);
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y0) * width + x0;
        const Float4 a = texel(at);
        const Float4 b = texel(at + stepX);
        const Float4 c = texel(at + stepY);
        const Float4 d = texel(at + stepY + stepX);
        const Float4 bottom = a + (b - a) * tx;
        const Float4 top = c + (d - c) * tx;
        return bottom + (top - bottom) * ty;
    }
};

// A texture's levels looked up once, for many samples.
struct BoundTexture {
    std::array<LevelView, 32> levels{};
    int last = 0;  // index of the smallest level
    FilterMode mode = FilterMode::Bilinear;

    explicit BoundTexture(const Texture2D& texture)
        : last(texture.mipmapCount() - 1), mode(texture.filterMode()) {
        last = last < static_cast<int>(levels.size()) - 1 ? last : static_cast<int>(levels.size()) - 1;
        for (int i = 0; i <= last; ++i) {
            levels[i] = LevelView(texture.mipLevel(i));
        }
    }

    // See Texture2D::sample for what each filter mode does with `lod`.
    Float4 sample(float u, float v, float lod) const {
        lod = clampCoord(lod, 0.0f, static_cast<float>(last));
        switch (mode) {
            case FilterMode::Point:
                return levels[nearestLevel(lod)].point(u, v);
            case FilterMode::Bilinear:
                return levels[nearestLevel(lod)].bilinear(u, v);
            case FilterMode::Trilinear:
            default: {
                const int level = static_cast<int>(lod);
                const float t = lod - static_cast<float>(level);
                const Float4 a = levels[level].bilinear(u, v);
                if (t <= 0.0f) {
                    return a;
                }
                const Float4 b = levels[level + 1].bilinear(u, v);
                return a + (b - a) * t;
            }
        }
    }

    // What sample() does at a fixed lod, decided once: which levels, how they mix.
    struct Plan {
        const LevelView* first = nullptr;
        const LevelView* second = nullptr;  // trilinear only, when the lod falls between levels
        float t = 0.0f;
        bool point = false;

        Float4 sample(float u, float v) const {
            if (point) {
                return first->point(u, v);
            }
            const Float4 a = first->bilinear(u, v);
            if (!second) {
                return a;
            }
            return a + (second->bilinear(u, v) - a) * t;
        }

        // Four samples in two steps: addresses for all lanes, then the reads of one lane.
        struct Batch {
            Coords4 first;
            Coords4 second;
        };
        Batch prepare(Float4 u, Float4 v) const {
            Batch b;
            b.first = point ? first->pointCoords(u, v) : first->bilinearCoords(u, v);
            if (second) {
                b.second = second->bilinearCoords(u, v);
            }
            return b;
        }
        Float4 sampleAt(const Batch& b, int lane) const {
            if (point) {
                return first->pointAt(b.first, lane);
            }
            const Float4 a = first->bilinearAt(b.first, lane);
            if (!second) {
                return a;
            }
            return a + (second->bilinearAt(b.second, lane) - a) * t;
        }
    };

    Plan plan(float lod) const {
        lod = clampCoord(lod, 0.0f, static_cast<float>(last));
        Plan p;
        switch (mode) {
            case FilterMode::Point:
                p.first = &levels[nearestLevel(lod)];
                p.point = true;
                break;
            case FilterMode::Bilinear:
                p.first = &levels[nearestLevel(lod)];
                break;
            case FilterMode::Trilinear:
            default: {
                const int level = static_cast<int>(lod);
                p.first = &levels[level];
                p.t = lod - static_cast<float>(level);
                if (p.t > 0.0f) {
                    p.second = &levels[level + 1];
                }
                break;
            }
        }
        return p;
    }
};

}  // namespace engine::sampler
