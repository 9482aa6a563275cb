// Texture filtering for 8-bit drawing along a stretch of pixels whose texture coordinates are
// linear in the pixel: 16.16 fixed-point steps, 8-bit weights from tables, two pixels per
// 16-bit lane vector; magnified rows reuse their vertical filter, and the levels' block counts
// tell what a stretch's texels have in common. Internal to the render layer.
#pragma once

#include <cstdint>

#include "engine/render/display_shading.h"

namespace engine::raster {

// A texture read linear over a stretch of pixels: the levels it reads (with the share of the
// second, 0..256, at the stretch's first and last pixel), and texture coordinates (0..1) at the
// first pixel with their steps per pixel.
struct LinearRead {
    const PackedLevel* first = nullptr;
    const PackedLevel* second = nullptr;
    int weight0 = 0;
    int weight1 = 0;
    bool point = false;
    float u = 0.0f;
    float du = 0.0f;
    float v = 0.0f;
    float dv = 0.0f;
};

// The filtered texels of pixels [from, from + count) of a read of n pixels, times the
// triangle's flat colour when it has one to apply. Each pixel comes out exactly as a read of all
// n gives it, so parts of a stretch can be drawn at different times.
void sampleLinear(const PackedTriangle& triangle, const LinearRead& read, int n, int from, int count,
                  std::uint32_t* out);
inline void sampleLinear(const PackedTriangle& triangle, const LinearRead& read, int n, std::uint32_t* out) {
    sampleLinear(triangle, read, n, 0, n, out);
}

// The pixels [i0, i0 + n) of a read that covers `length` pixels from its first one.
LinearRead part(const LinearRead& whole, int length, int i0, int n);

// What every texel that n pixels of a read may touch has in common: all alpha 0 (Clear), all
// alpha 255 (Solid), or neither (Mixed).
enum class Cover : std::uint8_t { Mixed, Clear, Solid };
Cover coverOf(const LinearRead& read, int n);

}  // namespace engine::raster
