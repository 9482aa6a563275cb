// 16-bit lane arithmetic on 8-bit RGBA pixels for the display drawing path: two pixels widen
// into one 8-lane vector (GCC/Clang vector extension: SSE2 or NEON), are filtered and blended
// with 8-bit weights, and narrow back. Pixels are r | g << 8 | b << 16 | a << 24.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/render/texture_sampler.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::lanes {

static_assert(std::endian::native == std::endian::little, "8-bit pixels are read as bytes R, G, B, A");

typedef std::uint16_t U16x8 __attribute__((vector_size(16)));
typedef std::uint8_t U8x16 __attribute__((vector_size(16)));
typedef std::uint8_t U8x8 __attribute__((vector_size(8)));
typedef long long I64x2 __attribute__((vector_size(16)));

// Set bits of a 64-bit mask. Without a popcount instruction in the baseline instruction set,
// std::popcount is a library call; this stays inline.
inline int countBits(std::uint64_t v) {
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((v * 0x0101010101010101ull) >> 56);
}

inline U16x8 splat(std::uint16_t v) {
    return U16x8{v, v, v, v, v, v, v, v};
}

// The low eight bytes of `bits` as 16-bit lanes (one unpack instruction on SSE2).
inline U16x8 widen(std::uint64_t bits) {
    const I64x2 v = {static_cast<long long>(bits), 0};
    const U8x16 zero = {};
#if defined(__clang__)
    return reinterpret_cast<U16x8>(__builtin_shufflevector(reinterpret_cast<U8x16>(v), zero, 0, 16, 1, 17, 2,
                                                           18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
#else
    return reinterpret_cast<U16x8>(__builtin_shuffle(
        reinterpret_cast<U8x16>(v), zero, U8x16{0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23}));
#endif
}

// Two neighbouring pixels: lanes 0-3 the first, 4-7 the second.
inline U16x8 loadTwo(const std::uint32_t* p) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, p, sizeof bits);
    return widen(bits);
}
// One pixel in lanes 0-3 (lanes 4-7 zero).
inline U16x8 loadOne(const std::uint32_t* p) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, p, sizeof bits);
    return widen(bits);
}
inline U16x8 fromPixel(std::uint32_t pixel) {
    return loadOne(&pixel);
}

// Lanes must hold 0..255.
inline void storeTwo(std::uint32_t* p, U16x8 v) {
    const U8x8 bytes = __builtin_convertvector(v, U8x8);
    std::memcpy(p, &bytes, sizeof bytes);
}
inline std::uint32_t firstPixel(U16x8 v) {
    const U8x8 bytes = __builtin_convertvector(v, U8x8);
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, &bytes, sizeof pixel);
    return pixel;
}
inline std::uint32_t secondPixel(U16x8 v) {
    const U8x8 bytes = __builtin_convertvector(v, U8x8);
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, reinterpret_cast<const unsigned char*>(&bytes) + 4, sizeof pixel);
    return pixel;
}

template <int A, int B, int C, int D, int E, int F, int G, int H>
inline U16x8 shuffle(U16x8 v) {
#if defined(__clang__)
    return __builtin_shufflevector(v, v, A, B, C, D, E, F, G, H);
#else
    return __builtin_shuffle(v, U16x8{A, B, C, D, E, F, G, H});
#endif
}

// Lanes 0-3 of a, then lanes 0-3 of b: two one-pixel values as a pair.
inline U16x8 lowHalves(U16x8 a, U16x8 b) {
#if defined(__clang__)
    return __builtin_shufflevector(a, b, 0, 1, 2, 3, 8, 9, 10, 11);
#else
    return __builtin_shuffle(a, b, U16x8{0, 1, 2, 3, 8, 9, 10, 11});
#endif
}
// Lanes 4-7 of a, then lanes 4-7 of b.
inline U16x8 highHalves(U16x8 a, U16x8 b) {
#if defined(__clang__)
    return __builtin_shufflevector(a, b, 4, 5, 6, 7, 12, 13, 14, 15);
#else
    return __builtin_shuffle(a, b, U16x8{4, 5, 6, 7, 12, 13, 14, 15});
#endif
}

// Each pixel's alpha in all four of its lanes.
inline U16x8 alphas(U16x8 v) {
    return shuffle<3, 3, 3, 3, 7, 7, 7, 7>(v);
}
// The second pixel moved into lanes 0-3.
inline U16x8 high(U16x8 v) {
    return shuffle<4, 5, 6, 7, 4, 5, 6, 7>(v);
}

// round(x / 255) for x up to 65025 (a product of two 8-bit values).
inline U16x8 div255(U16x8 x) {
    const U16x8 t = x + 128;
    return (t + (t >> 8)) >> 8;
}

// a + (b - a) * w / 256 with w in 0..256, rounded; a, b in 0..255.
inline U16x8 lerp256(U16x8 a, U16x8 b, U16x8 w) {
    return (a * (256 - w) + b * w + 128) >> 8;
}

// Bilinear filter of the 2 x 2 texels at p and p + stride; wx, wy in 0..256 (256 = all of the
// right or upper texel). The result is in lanes 0-3.
inline U16x8 bilinear(const std::uint32_t* p, std::ptrdiff_t stride, std::uint16_t wx, std::uint16_t wy) {
    const U16x8 column = lerp256(loadTwo(p), loadTwo(p + stride), splat(wy));
    const std::uint16_t ix = static_cast<std::uint16_t>(256 - wx);
    const U16x8 weighted = column * U16x8{ix, ix, ix, ix, wx, wx, wx, wx};
    return (weighted + high(weighted) + 128) >> 8;
}

// Multiplies by factors in 0..256 (256 = 1), rounded.
inline U16x8 modulate(U16x8 v, U16x8 factor) {
    return (v * factor + 128) >> 8;
}

// An 8-bit weight 0..256 from a fraction 0..1 (never negative, so adding a half rounds).
inline std::uint16_t weight(float t) {
    return static_cast<std::uint16_t>(
        static_cast<int>(t * 256.0f + 0.5f));  // NOLINT(bugprone-incorrect-roundings)
}

// Four channels of 0..255 as an 8-bit pixel.
inline std::uint32_t packChannels(sampler::Int4 v) {
#if defined(__SSE2__)
    const __m128i words = _mm_packs_epi32(reinterpret_cast<__m128i>(v), reinterpret_cast<__m128i>(v));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
#else
    return static_cast<std::uint32_t>(v[0]) | (static_cast<std::uint32_t>(v[1]) << 8) |
           (static_cast<std::uint32_t>(v[2]) << 16) | (static_cast<std::uint32_t>(v[3]) << 24);
#endif
}

// A float colour (clamped to 0..1, NaN to 0) as an 8-bit pixel, rounded.
inline std::uint32_t packColor(sampler::Float4 c) {
    const sampler::Float4 scaled = sampler::clampCoord4(c, 0.0f, 1.0f) * 255.0f + 0.5f;
    return packChannels(__builtin_convertvector(scaled, sampler::Int4));
}

// Lanes 0-3 as a float colour 0..1.
inline sampler::Float4 toFloat(U16x8 v) {
    const sampler::Int4 i = {v[0], v[1], v[2], v[3]};
    return __builtin_convertvector(i, sampler::Float4) * (1.0f / 255.0f);
}

// Fills n 32-bit values four at a time (the standard fill is not vectorised at -O2).
template <typename T>
inline void fill32(T* out, std::size_t n, T value) {
    static_assert(sizeof(T) == 4);
    typedef T Four __attribute__((vector_size(16)));
    const Four four = {value, value, value, value};
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        std::memcpy(out + i, &four, sizeof four);
    }
    for (; i < n; ++i) {
        out[i] = value;
    }
}

inline std::uint32_t alphaOf(std::uint32_t pixel) {
    return pixel >> 24;
}

}  // namespace engine::lanes
