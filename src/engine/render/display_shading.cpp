#include "engine/render/display_shading.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::raster {

namespace {

using lanes::U16x8;
using sampler::Float4;
using sampler::Int4;

constexpr int kSpan = 64;
constexpr std::uint32_t kOpaqueAlpha = 0xFF000000u;

// Where a span's pixels start and the attribute values at the row's first pixel.
struct Row {
    std::uint32_t* colors = nullptr;
    float* depths = nullptr;
    std::uint8_t* stencils = nullptr;
    float z0 = 0.0f;
    float q0 = 1.0f;
    float u0 = 0.0f;
    float v0 = 0.0f;
    Float4 c0{};
};

// ---- Source colours ----------------------------------------------------------------------

// Weight vectors for 8-bit fractions, looked up instead of built per pixel.
struct WeightTables {
    U16x8 vertical[256];    // the fraction in every lane
    U16x8 horizontal[256];  // 256 - fraction for the left texel, the fraction for the right one
};

WeightTables makeWeightTables() {
    WeightTables t;
    for (int i = 0; i < 256; ++i) {
        const auto w = static_cast<std::uint16_t>(i);
        const auto iw = static_cast<std::uint16_t>(256 - i);
        t.vertical[i] = lanes::splat(w);
        t.horizontal[i] = U16x8{iw, iw, iw, iw, w, w, w, w};
    }
    return t;
}

const WeightTables kWeights = makeWeightTables();

// A texel coordinate along a span in 16.16 fixed point: its value at the span's first pixel,
// its step per pixel and its clamp. Affine triangles step it exactly, with integer adds.
struct Axis {
    std::int64_t start = 0;
    std::int64_t step = 0;
    std::int64_t max = 0;
};

// Values beyond +-2^30 texels (or NaN) clamp there, which keeps the steps in range.
std::int64_t toFixed(float value) {
    const double scaled = static_cast<double>(sampler::clampCoord(value, -0x1p30f, 0x1p30f)) * 65536.0;
    return static_cast<std::int64_t>(scaled >= 0.0 ? scaled + 0.5 : scaled - 0.5);
}

// `value` at the span start and `step` per pixel, in texture coordinates (0..1), over `size`
// texels. Bilinear reads centre on texel centres (hence the half texel); point reads do not.
Axis makeAxis(float value, float step, float size, bool point) {
    Axis a;
    a.start = toFixed(value * size - (point ? 0.0f : 0.5f));
    a.step = toFixed(step * size);
    const auto last = static_cast<std::int64_t>(size) - 1;
    a.max = point ? (last << 16) | 0xFFFF : last << 16;
    return a;
}

inline std::int64_t clampFixed(std::int64_t v, std::int64_t max) {
    return v < 0 ? 0 : (v > max ? max : v);
}

// The bilinear filter at fixed-point (fx, fy), already clamped, up to the last step: the texel
// pair at the integer parts filtered vertically, then weighted for the horizontal sum (lanes
// 0-3 the left texel's share, 4-7 the right one's). Thanks to the repeated edge, x + 1 and
// y + 1 exist.
inline U16x8 weightedColumns(const PackedLevel& level, std::int64_t fx, std::int64_t fy) {
    const std::uint32_t* p = level.texels + (fy >> 16) * level.stride + (fx >> 16);
    const U16x8 top = lanes::loadTwo(p);
    const U16x8 bottom = lanes::loadTwo(p + level.stride);
    const U16x8& wy = kWeights.vertical[(fy >> 8) & 255];
    const U16x8 column = (top * (256 - wy) + bottom * wy + 128) >> 8;
    return column * kWeights.horizontal[(fx >> 8) & 255];
}

// The horizontal sums of two pixels' weighted columns: both filtered pixels as a pair.
inline U16x8 sumPair(U16x8 first, U16x8 second) {
    return (lanes::lowHalves(first, second) + lanes::highHalves(first, second) + 128) >> 8;
}

inline U16x8 bilinearAt(const PackedLevel& level, std::int64_t fx, std::int64_t fy) {
    const U16x8 w = weightedColumns(level, fx, fy);
    return (w + lanes::high(w) + 128) >> 8;
}

template <bool Modulate>
inline void storePair(const PackedTriangle& t, std::uint32_t* out, U16x8 pair) {
    lanes::storeTwo(out, Modulate ? lanes::modulate(pair, t.factor) : pair);
}
template <bool Modulate>
inline void storeOne(const PackedTriangle& t, std::uint32_t* out, U16x8 pixel) {
    *out = lanes::firstPixel(Modulate ? lanes::modulate(pixel, t.factor) : pixel);
}

// One level, point or bilinear, two pixels at a time; both coordinates step per pixel unless
// the span runs along one texel row (screen-aligned quads).
template <bool Modulate>
void sampleLevel(const PackedTriangle& t, const PackedLevel& level, Axis ax, Axis ay, int n,
                 std::uint32_t* out) {
    std::int64_t fx = ax.start;
    std::int64_t fy = ay.start;
    if (t.point) {
        for (int j = 0; j < n; ++j, fx += ax.step, fy += ay.step) {
            const std::int64_t x = clampFixed(fx, ax.max) >> 16;
            const std::int64_t y = clampFixed(fy, ay.max) >> 16;
            storeOne<Modulate>(t, out + j, lanes::loadOne(level.texels + y * level.stride + x));
        }
        return;
    }
    int j = 0;
    if (ay.step == 0) {
        const std::int64_t cy = clampFixed(fy, ay.max);
        for (; j + 1 < n; j += 2, fx += 2 * ax.step) {
            const U16x8 a = weightedColumns(level, clampFixed(fx, ax.max), cy);
            const U16x8 b = weightedColumns(level, clampFixed(fx + ax.step, ax.max), cy);
            storePair<Modulate>(t, out + j, sumPair(a, b));
        }
    } else {
        for (; j + 1 < n; j += 2, fx += 2 * ax.step, fy += 2 * ay.step) {
            const U16x8 a = weightedColumns(level, clampFixed(fx, ax.max), clampFixed(fy, ay.max));
            const U16x8 b =
                weightedColumns(level, clampFixed(fx + ax.step, ax.max), clampFixed(fy + ay.step, ay.max));
            storePair<Modulate>(t, out + j, sumPair(a, b));
        }
    }
    if (j < n) {
        storeOne<Modulate>(t, out + j, bilinearAt(level, clampFixed(fx, ax.max), clampFixed(fy, ay.max)));
    }
}

// Two levels (trilinear between them), one pixel at a time.
template <bool Modulate>
void sampleTwoLevels(const PackedTriangle& t, Axis ax, Axis ay, Axis bx, Axis by, int n, std::uint32_t* out) {
    const PackedLevel& first = *t.first;
    const PackedLevel& second = *t.second;
    const U16x8 w = lanes::splat(t.secondWeight);
    std::int64_t fx = ax.start;
    std::int64_t fy = ay.start;
    std::int64_t gx = bx.start;
    std::int64_t gy = by.start;
    for (int j = 0; j < n; ++j, fx += ax.step, fy += ay.step, gx += bx.step, gy += by.step) {
        const U16x8 a = bilinearAt(first, clampFixed(fx, ax.max), clampFixed(fy, ay.max));
        const U16x8 b = bilinearAt(second, clampFixed(gx, bx.max), clampFixed(gy, by.max));
        storeOne<Modulate>(t, out + j, lanes::lerp256(a, b, w));
    }
}

// A texture without perspective: the level (or two, trilinear) chosen for the triangle.
void sampleAffine(const PackedTriangle& t, const Row& row, int i0, int n, std::uint32_t* out) {
    const Setup& s = t.setup;
    const auto k = static_cast<float>(i0);
    const float u = row.u0 + s.u.dx * k;
    const float v = row.v0 + s.v.dx * k;
    const PackedLevel& first = *t.first;
    const Axis ax = makeAxis(u, s.u.dx, first.fw, t.point);
    const Axis ay = makeAxis(v, s.v.dx, first.fh, t.point);
    if (!t.second) {
        if (t.modulate) {
            sampleLevel<true>(t, first, ax, ay, n, out);
        } else {
            sampleLevel<false>(t, first, ax, ay, n, out);
        }
        return;
    }
    const Axis bx = makeAxis(u, s.u.dx, t.second->fw, false);
    const Axis by = makeAxis(v, s.v.dx, t.second->fh, false);
    if (t.modulate) {
        sampleTwoLevels<true>(t, ax, ay, bx, by, n, out);
    } else {
        sampleTwoLevels<false>(t, ax, ay, bx, by, n, out);
    }
}

// Everything else, as the float path computes it: colour and texture coordinates divided by q
// per pixel when perspective, a mipmap level per pixel for mipmapped perspective textures.
void sampleGeneral(const DrawCall& call, const PackedTriangle& t, const Row& row, int i0, int n,
                   std::uint32_t* out) {
    const Setup& s = t.setup;
    const PackedTexture* texture = call.texture.get();
    const bool perPixelLod = texture && s.perspective && texture->levelCount() > 1;
    for (int j = 0; j < n; ++j) {
        const auto k = static_cast<float>(i0 + j);
        const float w = s.perspective ? 1.0f / (row.q0 + s.q.dx * k) : 1.0f;
        Float4 fragment = s.flatColor ? s.flat : (row.c0 + s.colorDx * k) * w;
        if (texture) {
            const float u = (row.u0 + s.u.dx * k) * w;
            const float v = (row.v0 + s.v.dx * k) * w;
            U16x8 texel;
            if (s.perspective) {
                const float lod =
                    perPixelLod ? perspectiveLod(s, u, v, w, call.textureWidth, call.textureHeight) : 0.0f;
                texel = texture->sample(call.filter, u, v, lod);
            } else if (t.point) {
                texel = t.first->point(u, v);
            } else {
                texel = t.first->bilinear(u, v);
                if (t.second) {
                    texel = lanes::lerp256(texel, t.second->bilinear(u, v), lanes::splat(t.secondWeight));
                }
            }
            fragment *= lanes::toFloat(texel);
        }
        out[j] = lanes::packColor(fragment);
    }
}

void sample(const DrawCall& call, const PackedTriangle& t, const Row& row, int i0, int n,
            std::uint32_t* out) {
    switch (t.kind) {
        case SourceKind::Solid:
            std::fill_n(out, n, t.solid);
            return;
        case SourceKind::Affine:
            sampleAffine(t, row, i0, n, out);
            return;
        case SourceKind::General:
        default:
            sampleGeneral(call, t, row, i0, n, out);
            return;
    }
}

// ---- Blending ----------------------------------------------------------------------------

const U16x8 kAlphaLanes = {0, 0, 0, 255, 0, 0, 0, 255};
const U16x8 kColourLanes = {0xFFFF, 0xFFFF, 0xFFFF, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0};

inline U16x8 saturate255(U16x8 v) {
    const U16x8 over = reinterpret_cast<U16x8>(v > 255);
    return (v & ~over) | (lanes::splat(255) & over);
}

// Straight-alpha "over" onto a see-through pixel, in floats as the float path does it.
std::uint32_t overTransparent(std::uint32_t dst, std::uint32_t src) {
    const Float4 s = lanes::toFloat(lanes::fromPixel(src));
    const Float4 d = lanes::toFloat(lanes::fromPixel(dst));
    const float sa = s[3];
    const float dw = d[3] * (1.0f - sa);
    const float outA = sa + dw;
    Float4 out = (s * sa + d * dw) * (1.0f / outA);
    out[3] = outA;
    return lanes::packColor(out);
}

// One pixel or two (`two`), source over an opaque destination: colour by alpha, alpha 1.
inline U16x8 overOpaque(U16x8 s, U16x8 d) {
    const U16x8 a = lanes::alphas(s);
    return lanes::div255(s * a + d * (255 - a)) | kAlphaLanes;
}

template <BlendMode Mode>
inline void blendOne(std::uint32_t* dst, std::uint32_t src) {
    if constexpr (Mode == BlendMode::Opaque) {
        *dst = src;
    } else if constexpr (Mode == BlendMode::Additive) {
        const U16x8 s = lanes::fromPixel(src);
        const U16x8 add = (lanes::div255(s * lanes::alphas(s)) & kColourLanes) | (s & ~kColourLanes);
        *dst = lanes::firstPixel(saturate255(lanes::fromPixel(*dst) + add));
    } else {
        const std::uint32_t a = lanes::alphaOf(src);
        if (a == 255) {
            *dst = src;
        } else if (a != 0) {
            *dst = lanes::alphaOf(*dst) == 255
                       ? lanes::firstPixel(overOpaque(lanes::fromPixel(src), lanes::fromPixel(*dst)))
                       : overTransparent(*dst, src);
        }
    }
}

template <BlendMode Mode>
inline void blendTwo(std::uint32_t* dst, const std::uint32_t* src) {
    if constexpr (Mode == BlendMode::Opaque) {
        std::memcpy(dst, src, 8);
    } else if constexpr (Mode == BlendMode::Additive) {
        const U16x8 s = lanes::loadTwo(src);
        const U16x8 add = (lanes::div255(s * lanes::alphas(s)) & kColourLanes) | (s & ~kColourLanes);
        lanes::storeTwo(dst, saturate255(lanes::loadTwo(dst) + add));
    } else {
        const std::uint32_t a0 = lanes::alphaOf(src[0]);
        const std::uint32_t a1 = lanes::alphaOf(src[1]);
        if ((a0 & a1) == 255) {
            std::memcpy(dst, src, 8);
        } else if ((a0 | a1) != 0) {
            if ((dst[0] & dst[1] & kOpaqueAlpha) == kOpaqueAlpha) {
                lanes::storeTwo(dst, overOpaque(lanes::loadTwo(src), lanes::loadTwo(dst)));
            } else {
                blendOne<Mode>(dst, src[0]);
                blendOne<Mode>(dst + 1, src[1]);
            }
        }
    }
}

// Bit j of `mask` set: pixel j is written; `all` when every one of the n is.
template <BlendMode Mode>
void blendSpan(std::uint32_t* dst, const std::uint32_t* src, std::uint64_t mask, bool all, int n) {
    if (Mode == BlendMode::Opaque && all) {
        std::memcpy(dst, src, static_cast<std::size_t>(n) * sizeof *dst);
        return;
    }
    int j = 0;
    for (; j + 1 < n; j += 2) {
        const auto both = static_cast<unsigned>((mask >> j) & 3u);
        if (both == 3u) {
            blendTwo<Mode>(dst + j, src + j);
            continue;
        }
        if (both & 1u) blendOne<Mode>(dst + j, src[j]);
        if (both & 2u) blendOne<Mode>(dst + j + 1, src[j + 1]);
    }
    if (j < n && ((mask >> j) & 1u)) {
        blendOne<Mode>(dst + j, src[j]);
    }
}

void blend(BlendMode mode, std::uint32_t* dst, const std::uint32_t* src, std::uint64_t mask, bool all,
           int n) {
    switch (mode) {
        case BlendMode::Opaque:
            blendSpan<BlendMode::Opaque>(dst, src, mask, all, n);
            return;
        case BlendMode::Additive:
            blendSpan<BlendMode::Additive>(dst, src, mask, all, n);
            return;
        case BlendMode::Alpha:
        default:
            blendSpan<BlendMode::Alpha>(dst, src, mask, all, n);
            return;
    }
}

// ---- Spans -------------------------------------------------------------------------------

inline std::uint64_t spanBits(int n) {
    return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// Bit j set where (stencil & readBits) != 0, for the n stencil values at `stencils`.
std::uint64_t stencilBits(const std::uint8_t* stencils, std::uint8_t readBits, int n) {
    std::uint64_t bits = 0;
    int j = 0;
#if defined(__SSE2__)
    const __m128i read = _mm_set1_epi8(static_cast<char>(readBits));
    const __m128i zero = _mm_setzero_si128();
    for (; j + 16 <= n; j += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stencils + j));
        const auto clear =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, read), zero)));
        bits |= static_cast<std::uint64_t>(~clear & 0xFFFFu) << j;
    }
#endif
    for (; j < n; ++j) {
        bits |= static_cast<std::uint64_t>((stencils[j] & readBits) != 0) << j;
    }
    return bits;
}

// Bit j set where the fragment's depth z0 + dz (k + j) is at or in front of the stored one.
std::uint64_t depthBits(const float* depths, float z0, float dz, int k, int n) {
    std::uint64_t bits = 0;
    int j = 0;
#if defined(__SSE__)
    const __m128 step = _mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f);
    for (; j + 4 <= n; j += 4) {
        const __m128 ks = _mm_add_ps(step, _mm_set1_ps(static_cast<float>(k + j)));
        const __m128 z = _mm_add_ps(_mm_set1_ps(z0), _mm_mul_ps(_mm_set1_ps(dz), ks));
        const __m128 d = _mm_loadu_ps(depths + j);
        bits |= static_cast<std::uint64_t>(_mm_movemask_ps(_mm_cmple_ps(z, d))) << j;
    }
#endif
    for (; j < n; ++j) {
        const float z = z0 + dz * static_cast<float>(k + j);
        bits |= static_cast<std::uint64_t>(z <= depths[j]) << j;
    }
    return bits;
}

// The pixels of the span that pass the stencil and depth tests.
std::uint64_t testSpan(const DrawCall& call, const Setup& s, const Row& row, Tests tests, int i0, int n) {
    std::uint64_t bits = spanBits(n);
    if (tests.stencil) {
        const std::uint64_t set = stencilBits(row.stencils + i0, call.stencilReadBits, n);
        bits &= call.stencilTest == StencilTest::Inside ? set : ~set;
    }
    if (tests.depth && bits != 0) {
        bits &= depthBits(row.depths + i0, row.z0, s.z.dx, i0, n);
    }
    return bits;
}

// Clears the bits of pixels whose alpha is at or below the cutoff.
std::uint64_t cutOff(const std::uint32_t* source, int limit, std::uint64_t bits, int n) {
    for (int j = 0; j < n; ++j) {
        bits &= ~(static_cast<std::uint64_t>(static_cast<int>(lanes::alphaOf(source[j])) <= limit) << j);
    }
    return bits;
}

void writeStencil(std::uint8_t* stencils, std::uint8_t writeBits, std::uint64_t bits, int n) {
    for (int j = 0; j < n; ++j) {
        const auto set = static_cast<std::uint8_t>(-static_cast<int>((bits >> j) & 1u));
        stencils[j] = static_cast<std::uint8_t>(stencils[j] | (writeBits & set));
    }
}

void writeDepth(float* depths, float z0, float dz, int k, std::uint64_t bits, int n) {
    int j = 0;
    const Float4 step = {0.0f, 1.0f, 2.0f, 3.0f};
    for (; j + 4 <= n; j += 4) {
        const auto four = static_cast<unsigned>((bits >> j) & 15u);
        if (four == 0) {
            continue;
        }
        const Float4 z = z0 + dz * (step + static_cast<float>(k + j));
        if (four == 15) {
            std::memcpy(depths + j, &z, sizeof z);
            continue;
        }
        for (int lane = 0; lane < 4; ++lane) {
            if ((four >> lane) & 1u) depths[j + lane] = z[lane];
        }
    }
    for (; j < n; ++j) {
        if ((bits >> j) & 1u) depths[j] = z0 + dz * static_cast<float>(k + j);
    }
}

std::uint64_t shadeSpan(const DrawCall& call, const PackedTriangle& t, const Row& row, Tests tests, int i0,
                        int n) {
    const std::uint64_t full = spanBits(n);
    std::uint64_t bits = full;
    if (tests.depth || tests.stencil) {
        bits = testSpan(call, t.setup, row, tests, i0, n);
        if (bits == 0) {
            return 0;
        }
    }
    if (bits == full && t.blend == BlendMode::Opaque && call.colorWrite && !call.hasCutoff) {
        // Every pixel is replaced: sample straight into the target.
        if (t.kind == SourceKind::Solid) {
            std::fill_n(row.colors + i0, n, t.solid);
        } else {
            sample(call, t, row, i0, n, row.colors + i0);
        }
        if (call.stencilWriteBits != 0) {
            writeStencil(row.stencils + i0, call.stencilWriteBits, bits, n);
        }
        if (call.depthWrite) {
            writeDepth(row.depths + i0, row.z0, t.setup.z.dx, i0, bits, n);
        }
        return static_cast<std::uint64_t>(n);
    }
    std::uint32_t source[kSpan];
    sample(call, t, row, i0, n, source);
    if (call.hasCutoff) {
        bits = cutOff(source, call.cutoffLimit, bits, n);
        if (bits == 0) {
            return 0;
        }
    }
    if (call.stencilWriteBits != 0) {
        writeStencil(row.stencils + i0, call.stencilWriteBits, bits, n);
    }
    if (call.colorWrite) {
        blend(t.blend, row.colors + i0, source, bits, bits == full, n);
    }
    if (call.depthWrite) {
        writeDepth(row.depths + i0, row.z0, t.setup.z.dx, i0, bits, n);
    }
    return bits == full ? static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(std::popcount(bits));
}

bool withinUnit(Float4 c) {
    return c[0] >= 0.0f && c[0] <= 1.0f && c[1] >= 0.0f && c[1] <= 1.0f && c[2] >= 0.0f && c[2] <= 1.0f &&
           c[3] >= 0.0f && c[3] <= 1.0f;
}

}  // namespace

DrawCall makeDrawCall(const DrawState& state, std::shared_ptr<const PackedTexture> texture, FilterMode filter,
                      float textureWidth, float textureHeight) {
    DrawCall call;
    call.blend = state.blend;
    call.depthTest = state.depthTest;
    call.depthWrite = state.depthWrite;
    call.colorWrite = state.colorWrite;
    call.hasCutoff = state.alphaCutoff >= 0.0f;
    // Alpha a / 255 <= cutoff exactly when a <= floor(cutoff * 255).
    call.cutoffLimit =
        call.hasCutoff ? static_cast<int>(std::floor(std::min(state.alphaCutoff, 1.0f) * 255.0f)) : -1;
    call.stencilWriteBits = state.stencilWriteBits;
    call.stencilTest = state.stencilTest;
    call.stencilReadBits = state.stencilReadBits;
    call.texture = std::move(texture);
    call.filter = filter;
    call.textureWidth = textureWidth;
    call.textureHeight = textureHeight;
    return call;
}

void prepareTriangle(const DrawCall& call, PackedTriangle& t) {
    const Setup& s = t.setup;
    t.blend = call.blend;
    if (!call.texture || (!call.colorWrite && !call.hasCutoff)) {
        // No texture, or nothing that reads the colour: no sampling.
        t.kind = s.flatColor || call.texture ? SourceKind::Solid : SourceKind::General;
        t.solid = lanes::packColor(s.flat);
        if (t.kind == SourceKind::Solid && call.blend == BlendMode::Alpha && s.flat[3] >= 1.0f) {
            t.blend = BlendMode::Opaque;
        }
        return;
    }
    if (!s.perspective) {
        // One level for the whole triangle, picked as BoundTexture::plan picks it.
        const PackedTexture& texture = *call.texture;
        const int last = texture.levelCount() - 1;
        float lod = last > 0 ? affineLod(s, call.textureWidth, call.textureHeight) : 0.0f;
        lod = sampler::clampCoord(lod, 0.0f, static_cast<float>(last));
        if (call.filter == FilterMode::Trilinear) {
            const int level = static_cast<int>(lod);
            const float between = lod - static_cast<float>(level);
            t.first = &texture.level(level);
            if (between > 0.0f) {
                t.second = &texture.level(level + 1);
                t.secondWeight = lanes::weight(between);
            }
        } else {
            t.first = &texture.level(sampler::nearestLevel(lod));
            t.point = call.filter == FilterMode::Point;
        }
    }
    const bool flatInRange = s.flatColor && withinUnit(s.flat);
    t.kind = !s.perspective && flatInRange ? SourceKind::Affine : SourceKind::General;
    if (t.kind == SourceKind::Affine) {
        const std::uint16_t r = lanes::weight(s.flat[0]);
        const std::uint16_t g = lanes::weight(s.flat[1]);
        const std::uint16_t b = lanes::weight(s.flat[2]);
        const std::uint16_t a = lanes::weight(s.flat[3]);
        t.factor = U16x8{r, g, b, a, r, g, b, a};
        t.modulate = (r & g & b & a) != 256;
        const bool opaque = s.flat[3] >= 1.0f && t.first->opaque() && (!t.second || t.second->opaque());
        if (opaque && call.blend == BlendMode::Alpha) {
            t.blend = BlendMode::Opaque;
        }
    }
}

std::uint64_t shadeRows(const PackedBuffers& buffers, const DrawCall& call, const PackedTriangle& t,
                        int rowBegin, int rowEnd, Tests tests) {
    const Setup& s = t.setup;
    const std::int64_t first = std::max<std::int64_t>(s.py0, rowBegin);
    const std::int64_t last = std::min<std::int64_t>(s.py1, rowEnd - 1);
    std::uint64_t written = 0;
    for (std::int64_t py = first; py <= last; ++py) {
        std::int64_t lo = 0;
        std::int64_t hi = 0;
        rowSpan(s, py, lo, hi);
        if (lo > hi) {
            continue;
        }
        const float rx = static_cast<float>(lo) + 0.5f - s.ox;
        const float ry = static_cast<float>(py) + 0.5f - s.oy;
        const std::size_t start = static_cast<std::size_t>(py) * static_cast<std::size_t>(buffers.width) +
                                  static_cast<std::size_t>(lo);
        Row row;
        row.colors = buffers.colors + start;
        row.depths = buffers.depths + start;
        row.stencils = buffers.stencils + start;
        row.z0 = s.z.at(rx, ry);
        row.q0 = s.q.at(rx, ry);
        row.u0 = s.u.at(rx, ry);
        row.v0 = s.v.at(rx, ry);
        row.c0 = s.color0 + s.colorDx * rx + s.colorDy * ry;
        const int count = static_cast<int>(hi - lo) + 1;
        for (int i = 0; i < count; i += kSpan) {
            written += shadeSpan(call, t, row, tests, i, std::min(kSpan, count - i));
        }
    }
    return written;
}

}  // namespace engine::raster
