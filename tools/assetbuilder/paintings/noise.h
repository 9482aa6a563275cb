// Smooth value noise and its fractal sums, for clouds, terrain lines, foliage and paint
// texture. Integer hashing keeps it deterministic; plain functions keep the pixel loops inlined.
#pragma once

#include <cmath>
#include <cstdint>

namespace paintings {

inline std::uint32_t hash32(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

inline std::uint32_t hash2(int x, int y, std::uint32_t seed) {
    return hash32(static_cast<std::uint32_t>(x) * 0x8da6b343U ^ static_cast<std::uint32_t>(y) * 0xd8163841U ^
                  seed * 0xcb1ab31fU);
}

// In [0, 1).
inline float hashUnit(int x, int y, std::uint32_t seed) {
    return static_cast<float>(hash2(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

inline float smoothstep(float edge0, float edge1, float x) {
    float t = (x - edge0) / (edge1 - edge0);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return t * t * (3.0f - 2.0f * t);
}

// Value noise in [0, 1) with a smooth (quintic) blend between lattice points.
inline float valueNoise(float x, float y, std::uint32_t seed) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    float tx = x - fx;
    float ty = y - fy;
    tx = tx * tx * tx * (tx * (tx * 6.0f - 15.0f) + 10.0f);
    ty = ty * ty * ty * (ty * (ty * 6.0f - 15.0f) + 10.0f);
    const float a = hashUnit(ix, iy, seed);
    const float b = hashUnit(ix + 1, iy, seed);
    const float c = hashUnit(ix, iy + 1, seed);
    const float d = hashUnit(ix + 1, iy + 1, seed);
    const float top = a + (b - a) * tx;
    const float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// Fractal sum of `octaves` value noises, normalised to [0, 1).
inline float fbm(float x, float y, int octaves, std::uint32_t seed) {
    float sum = 0.0f;
    float amplitude = 0.5f;
    float norm = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * valueNoise(x, y, seed + static_cast<std::uint32_t>(i) * 101U);
        norm += amplitude;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f + 9.7f;
        amplitude *= 0.5f;
    }
    return sum / norm;
}

// One-dimensional fractal noise, for skylines and ridges: in [0, 1).
inline float fbm1(float x, int octaves, std::uint32_t seed) {
    return fbm(x, 0.5f, octaves, seed);
}

}  // namespace paintings
