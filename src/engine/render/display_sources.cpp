#include "engine/render/display_sources.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::raster {

namespace {

using lanes::U16x8;
using sampler::Float4;
using sampler::Int4;

// Weight vectors for 8-bit fractions, looked up instead of built per pixel.
struct WeightTables {
    U16x8 splat[257];       // the weight in every lane
    U16x8 horizontal[256];  // 256 - fraction for the left texel, the fraction for the right one
};

WeightTables makeWeightTables() {
    WeightTables t;
    for (int i = 0; i <= 256; ++i) {
        t.splat[i] = lanes::splat(static_cast<std::uint16_t>(i));
    }
    for (int i = 0; i < 256; ++i) {
        const auto w = static_cast<std::uint16_t>(i);
        const auto iw = static_cast<std::uint16_t>(256 - i);
        t.horizontal[i] = U16x8{iw, iw, iw, iw, w, w, w, w};
    }
    return t;
}

const WeightTables kWeights = makeWeightTables();

// ---- Fixed-point stepping ------------------------------------------------------------------

// A texel coordinate along a piece of a span in 16.16 fixed point: its value at the first
// pixel, its step per pixel and its clamp.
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

// `value` at the first pixel and `step` per pixel, in texture coordinates (0..1), over `size`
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

// ---- Filtering -------------------------------------------------------------------------------

// The bilinear filter at fixed-point (fx, fy), already clamped, up to the last step: the texel
// pair at the integer parts filtered vertically, then weighted for the horizontal sum (lanes
// 0-3 the left texel's share, 4-7 the right one's). Thanks to the repeated edge, x + 1 and
// y + 1 exist.
inline U16x8 weightedColumns(const PackedLevel& level, std::int64_t fx, std::int64_t fy) {
    const std::uint32_t* p = level.texels + (fy >> 16) * level.stride + (fx >> 16);
    const U16x8 top = lanes::loadTwo(p);
    const U16x8 bottom = lanes::loadTwo(p + level.stride);
    const U16x8& wy = kWeights.splat[(fy >> 8) & 255];
    const U16x8 column = (top * (256 - wy) + bottom * wy + 128) >> 8;
    return column * kWeights.horizontal[(fx >> 8) & 255];
}

// The texel pair at (x, y) and the one above it, filtered vertically by the fraction of fy: the
// part of a bilinear read that pixels reading the same texels share.
inline U16x8 columnPair(const PackedLevel& level, std::int64_t x, std::int64_t fy) {
    const std::uint32_t* p = level.texels + (fy >> 16) * level.stride + x;
    const U16x8& wy = kWeights.splat[(fy >> 8) & 255];
    return (lanes::loadTwo(p) * (256 - wy) + lanes::loadTwo(p + level.stride) * wy + 128) >> 8;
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

// From fixed-point fx (whose clamped texel is x), how many pixels read texel x before the step
// moves them on (at least one; very many when they never leave it).
std::int64_t pixelsOnTexel(std::int64_t fx, std::int64_t x, const Axis& a) {
    constexpr std::int64_t kForever = std::int64_t{1} << 40;
    if (a.step > 0) {
        if (x >= (a.max >> 16)) return kForever;
        return (((x + 1) << 16) - fx + a.step - 1) / a.step;
    }
    if (a.step < 0) {
        if (x <= 0) return kForever;
        return (fx - (x << 16)) / -a.step + 1;
    }
    return kForever;
}

// Whether both texels of a filtered pair hold the same colour (then the horizontal weight does
// not matter).
inline bool sameHalves(U16x8 v) {
    std::uint64_t halves[2];
    std::memcpy(halves, &v, sizeof halves);
    return halves[0] == halves[1];
}

// Whether a coordinate stays within its clamp over n pixels; then its steps need no clamping.
bool inside(const Axis& a, int n) {
    const std::int64_t end = a.start + a.step * (n - 1);
    return a.start >= 0 && a.start <= a.max && end >= 0 && end <= a.max;
}

template <bool Clamp>
inline std::int64_t limit(std::int64_t v, std::int64_t max) {
    return Clamp ? clampFixed(v, max) : v;
}

// Nearest texels of one level.
template <bool Modulate>
void pointSpan(const PackedTriangle& t, const PackedLevel& level, Axis ax, Axis ay, int n,
               std::uint32_t* out) {
    std::int64_t fx = ax.start;
    std::int64_t fy = ay.start;
    for (int j = 0; j < n; ++j, fx += ax.step, fy += ay.step) {
        const std::int64_t x = clampFixed(fx, ax.max) >> 16;
        const std::int64_t y = clampFixed(fy, ay.max) >> 16;
        storeOne<Modulate>(t, out + j, lanes::loadOne(level.texels + y * level.stride + x));
    }
}

// One level, bilinear, two pixels at a time; a span along one texel row (screen-aligned quads)
// keeps its vertical weights.
template <bool Modulate, bool Clamp>
void bilinearSpan(const PackedTriangle& t, const PackedLevel& level, Axis ax, Axis ay, int n,
                  std::uint32_t* out) {
    std::int64_t fx = ax.start;
    std::int64_t fy = ay.start;
    int j = 0;
    if (ay.step == 0 && ax.step > -0x8000 && ax.step < 0x8000) {
        // Magnified along one texel row: pixels reading the same texel pair share its vertical
        // filter, and when the pair's two texels agree every one of them gets that colour.
        const std::int64_t cy = clampFixed(fy, ay.max);
        while (j < n) {
            const std::int64_t x = limit<Clamp>(fx, ax.max) >> 16;
            const U16x8 column = columnPair(level, x, cy);
            const int m = static_cast<int>(std::min<std::int64_t>(n - j, pixelsOnTexel(fx, x, ax)));
            if (sameHalves(column)) {
                lanes::fill32(out + j, static_cast<std::size_t>(m),
                              lanes::firstPixel(Modulate ? lanes::modulate(column, t.factor) : column));
            } else {
                int k = 0;
                for (; k + 1 < m; k += 2) {
                    const std::int64_t fa = limit<Clamp>(fx + ax.step * k, ax.max);
                    const std::int64_t fb = limit<Clamp>(fx + ax.step * (k + 1), ax.max);
                    storePair<Modulate>(t, out + j + k,
                                        sumPair(column * kWeights.horizontal[(fa >> 8) & 255],
                                                column * kWeights.horizontal[(fb >> 8) & 255]));
                }
                if (k < m) {
                    const std::int64_t fa = limit<Clamp>(fx + ax.step * k, ax.max);
                    const U16x8 w = column * kWeights.horizontal[(fa >> 8) & 255];
                    storeOne<Modulate>(t, out + j + k, (w + lanes::high(w) + 128) >> 8);
                }
            }
            j += m;
            fx += ax.step * m;
        }
        return;
    } else if (ay.step == 0) {
        const std::int64_t cy = clampFixed(fy, ay.max);
        for (; j + 1 < n; j += 2, fx += 2 * ax.step) {
            const U16x8 a = weightedColumns(level, limit<Clamp>(fx, ax.max), cy);
            const U16x8 b = weightedColumns(level, limit<Clamp>(fx + ax.step, ax.max), cy);
            storePair<Modulate>(t, out + j, sumPair(a, b));
        }
    } else {
        for (; j + 1 < n; j += 2, fx += 2 * ax.step, fy += 2 * ay.step) {
            const U16x8 a = weightedColumns(level, limit<Clamp>(fx, ax.max), limit<Clamp>(fy, ay.max));
            const U16x8 b = weightedColumns(level, limit<Clamp>(fx + ax.step, ax.max),
                                            limit<Clamp>(fy + ay.step, ay.max));
            storePair<Modulate>(t, out + j, sumPair(a, b));
        }
    }
    if (j < n) {
        storeOne<Modulate>(t, out + j, bilinearAt(level, clampFixed(fx, ax.max), clampFixed(fy, ay.max)));
    }
}

// Two levels mixed (trilinear), two pixels at a time, the mix stepping from one end of the span
// to the other.
template <bool Modulate, bool Clamp>
void trilinearSpan(const PackedTriangle& t, const LinearRead& c, const Axis (&axes)[4], int n,
                   std::uint32_t* out) {
    const PackedLevel& first = *c.first;
    const PackedLevel& second = *c.second;
    const Axis& ax = axes[0];
    const Axis& ay = axes[1];
    const Axis& bx = axes[2];
    const Axis& by = axes[3];
    std::int64_t fx = ax.start;
    std::int64_t fy = ay.start;
    std::int64_t gx = bx.start;
    std::int64_t gy = by.start;
    std::int64_t weight = (std::int64_t{c.weight0} << 16) + 0x8000;
    const std::int64_t weightStep = n > 1 ? ((std::int64_t{c.weight1} - c.weight0) << 16) / (n - 1) : 0;
    int j = 0;
    for (; j + 1 < n; j += 2) {
        const U16x8 a = sumPair(
            weightedColumns(first, limit<Clamp>(fx, ax.max), limit<Clamp>(fy, ay.max)),
            weightedColumns(first, limit<Clamp>(fx + ax.step, ax.max), limit<Clamp>(fy + ay.step, ay.max)));
        const U16x8 b = sumPair(
            weightedColumns(second, limit<Clamp>(gx, bx.max), limit<Clamp>(gy, by.max)),
            weightedColumns(second, limit<Clamp>(gx + bx.step, bx.max), limit<Clamp>(gy + by.step, by.max)));
        const U16x8 w =
            lanes::lowHalves(kWeights.splat[weight >> 16], kWeights.splat[(weight + weightStep) >> 16]);
        storePair<Modulate>(t, out + j, lanes::lerp256(a, b, w));
        fx += 2 * ax.step;
        fy += 2 * ay.step;
        gx += 2 * bx.step;
        gy += 2 * by.step;
        weight += 2 * weightStep;
    }
    if (j < n) {
        const U16x8 a = bilinearAt(first, clampFixed(fx, ax.max), clampFixed(fy, ay.max));
        const U16x8 b = bilinearAt(second, clampFixed(gx, bx.max), clampFixed(gy, by.max));
        storeOne<Modulate>(t, out + j, lanes::lerp256(a, b, kWeights.splat[weight >> 16]));
    }
}

template <bool Modulate>
void sampleLinearAs(const PackedTriangle& t, const LinearRead& c, int n, std::uint32_t* out) {
    const PackedLevel& level = *c.first;
    const Axis ax = makeAxis(c.u, c.du, level.fw, c.point);
    const Axis ay = makeAxis(c.v, c.dv, level.fh, c.point);
    if (c.point) {
        pointSpan<Modulate>(t, level, ax, ay, n, out);
        return;
    }
    if (!c.second) {
        if (inside(ax, n) && inside(ay, n)) {
            bilinearSpan<Modulate, false>(t, level, ax, ay, n, out);
        } else {
            bilinearSpan<Modulate, true>(t, level, ax, ay, n, out);
        }
        return;
    }
    const Axis axes[4] = {ax, ay, makeAxis(c.u, c.du, c.second->fw, false),
                          makeAxis(c.v, c.dv, c.second->fh, false)};
    if (inside(axes[0], n) && inside(axes[1], n) && inside(axes[2], n) && inside(axes[3], n)) {
        trilinearSpan<Modulate, false>(t, c, axes, n, out);
    } else {
        trilinearSpan<Modulate, true>(t, c, axes, n, out);
    }
}

// n pixels of a linear read.
void sampleLinear(const PackedTriangle& t, const LinearRead& c, int n, std::uint32_t* out) {
    if (t.modulate) {
        sampleLinearAs<true>(t, c, n, out);
    } else {
        sampleLinearAs<false>(t, c, n, out);
    }
}

// Pixels [i0, i0 + n) of a read that covers `length` pixels from its first one.
LinearRead part(const LinearRead& whole, int length, int i0, int n) {
    LinearRead r = whole;
    const auto k = static_cast<float>(i0);
    r.u = whole.u + whole.du * k;
    r.v = whole.v + whole.dv * k;
    if (whole.second && length > 1) {
        const int span = whole.weight1 - whole.weight0;
        r.weight0 = whole.weight0 + span * i0 / (length - 1);
        r.weight1 = whole.weight0 + span * (i0 + n - 1) / (length - 1);
    }
    return r;
}

// ---- Kinds of source ----------------------------------------------------------------------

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

// What a perspective texture lookup at pixel k of the row needs: coordinates and level.
struct Exact {
    float u = 0.0f;
    float v = 0.0f;
    int level = 0;   // the first level read
    int weight = 0;  // trilinear: the share of the next level, 0..256
};

Exact exactAt(const DrawCall& call, const PackedTriangle& t, const Row& row, int k) {
    const Setup& s = t.setup;
    const auto fk = static_cast<float>(k);
    const float w = 1.0f / (row.q0 + s.q.dx * fk);
    Exact e;
    e.u = (row.u0 + s.u.dx * fk) * w;
    e.v = (row.v0 + s.v.dx * fk) * w;
    const int last = call.texture->levelCount() - 1;
    if (last == 0) {
        return e;
    }
    float lod = perspectiveLod(s, e.u, e.v, w, call.textureWidth, call.textureHeight);
    lod = sampler::clampCoord(lod, 0.0f, static_cast<float>(last));
    if (call.filter == FilterMode::Trilinear) {
        e.level = static_cast<int>(lod);
        e.weight = lanes::weight(lod - static_cast<float>(e.level));
    } else {
        e.level = sampler::nearestLevel(lod);
    }
    return e;
}

// Pixels [first, last] are read linearly when, at `middle`, the linear guess is within 1/512 of a
// texel of the exact coordinates and the levels agree (so the error stays below what 8-bit
// weights resolve). Fills `read` for the stretch when they are.
constexpr float kTexelError = 1.0f / 512.0f;

bool linearBetween(const DrawCall& call, const PackedTriangle& t, const Row& row, int first, int last,
                   LinearRead& read) {
    const int middle = first + (last - first) / 2;
    const Exact a = exactAt(call, t, row, first);
    const Exact b = exactAt(call, t, row, last);
    const Exact m = exactAt(call, t, row, middle);
    const float steps = static_cast<float>(last - first);
    const float f = steps > 0.0f ? static_cast<float>(middle - first) / steps : 0.0f;
    const bool linear = std::abs(a.u + (b.u - a.u) * f - m.u) * call.textureWidth <= kTexelError &&
                        std::abs(a.v + (b.v - a.v) * f - m.v) * call.textureHeight <= kTexelError &&
                        a.level == b.level && a.level == m.level &&
                        std::abs(a.weight + (b.weight - a.weight) * f - static_cast<float>(m.weight)) <= 1.0f;
    if (!linear) {
        return false;
    }
    const PackedTexture& texture = *call.texture;
    read = LinearRead{};
    read.first = &texture.level(a.level);
    read.point = call.filter == FilterMode::Point;
    if (call.filter == FilterMode::Trilinear && a.level + 1 < texture.levelCount() &&
        (a.weight | b.weight) != 0) {
        read.second = &texture.level(a.level + 1);
        read.weight0 = a.weight;
        read.weight1 = b.weight;
    }
    read.u = a.u;
    read.v = a.v;
    read.du = steps > 0.0f ? (b.u - a.u) / steps : 0.0f;
    read.dv = steps > 0.0f ? (b.v - a.v) / steps : 0.0f;
    return true;
}

constexpr int kShortestPiece = 4;

// A perspective stretch that is not linear as a whole: halved until the pieces are.
void samplePerspectivePiece(const DrawCall& call, const PackedTriangle& t, const Row& row, int i0, int n,
                            std::uint32_t* out) {
    LinearRead read;
    if (n < kShortestPiece) {
        sampleGeneral(call, t, row, i0, n, out);
    } else if (linearBetween(call, t, row, i0, i0 + n - 1, read)) {
        sampleLinear(t, read, n, out);
    } else {
        const int half = n / 2;
        samplePerspectivePiece(call, t, row, i0, half, out);
        samplePerspectivePiece(call, t, row, i0 + half, n - half, out + half);
    }
}

// Colours that vary over an untextured triangle: exact at the ends of each piece (divided by q
// when perspective), stepped in 8.16 fixed point between them.
Float4 colorAt(const Setup& s, const Row& row, int k) {
    const auto fk = static_cast<float>(k);
    const Float4 c = row.c0 + s.colorDx * fk;
    return s.perspective ? c * (1.0f / (row.q0 + s.q.dx * fk)) : c;
}

bool withinUnit(Float4 c) {
    return c[0] >= 0.0f && c[0] <= 1.0f && c[1] >= 0.0f && c[1] <= 1.0f && c[2] >= 0.0f && c[2] <= 1.0f &&
           c[3] >= 0.0f && c[3] <= 1.0f;
}

float largestChannel(Float4 c) {
    return std::max(std::max(std::abs(c[0]), std::abs(c[1])), std::max(std::abs(c[2]), std::abs(c[3])));
}

// A quarter of an 8-bit step: the linear guess rounds as the exact colour would.
constexpr float kColorError = 0.25f / 255.0f;

// Whether the colours of pixels [first, last] are linear enough to step: a and b get the exact
// colours at the ends.
bool linearColours(const Setup& s, const Row& row, int first, int last, Float4& a, Float4& b) {
    a = colorAt(s, row, first);
    b = colorAt(s, row, last);
    if (last - first + 1 < kShortestPiece || !withinUnit(a) || !withinUnit(b)) {
        return false;
    }
    if (!s.perspective) {
        return true;
    }
    const int middle = first + (last - first) / 2;
    const float f = static_cast<float>(middle - first) / static_cast<float>(last - first);
    return largestChannel(a + (b - a) * f - colorAt(s, row, middle)) <= kColorError;
}

// n pixels stepping from colour a to colour b, in 8.16 fixed point.
void stepColours(Float4 a, Float4 b, int n, std::uint32_t* out) {
    constexpr float kScale = 255.0f * 65536.0f;
    Int4 c = __builtin_convertvector(a * kScale + 32768.0f, Int4);
    const Int4 step =
        n > 1 ? __builtin_convertvector((b - a) * (kScale / static_cast<float>(n - 1)), Int4) : Int4{};
    for (int j = 0; j < n; ++j, c += step) {
        out[j] = lanes::packChannels(c >> 16);
    }
}

void sampleGradientPiece(const DrawCall& call, const PackedTriangle& t, const Row& row, int i0, int n,
                         std::uint32_t* out) {
    Float4 a;
    Float4 b;
    const bool linear = linearColours(t.setup, row, i0, i0 + n - 1, a, b);
    if (!linear) {
        if (n < kShortestPiece * 2) {
            sampleGeneral(call, t, row, i0, n, out);
            return;
        }
        const int half = n / 2;
        sampleGradientPiece(call, t, row, i0, half, out);
        sampleGradientPiece(call, t, row, i0 + half, n - half, out + half);
        return;
    }
    stepColours(a, b, n, out);
}

// The texture levels a triangle without perspective reads, picked as BoundTexture::plan does.
void chooseAffineLevels(const DrawCall& call, PackedTriangle& t) {
    const PackedTexture& texture = *call.texture;
    const int last = texture.levelCount() - 1;
    float lod = last > 0 ? affineLod(t.setup, call.textureWidth, call.textureHeight) : 0.0f;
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

bool allLevelsOpaque(const PackedTexture& texture) {
    for (int i = 0; i < texture.levelCount(); ++i) {
        if (!texture.level(i).opaque()) return false;
    }
    return true;
}

}  // namespace

void prepareSource(const DrawCall& call, PackedTriangle& t) {
    const Setup& s = t.setup;
    t.blend = call.blend;
    const bool colourRead = call.colorWrite || call.hasCutoff;
    if (!call.texture || !colourRead) {
        t.kind = s.flatColor || !colourRead ? SourceKind::Solid : SourceKind::Gradient;
        t.solid = lanes::packColor(s.flat);
        // Alpha blending a colour that is opaque at every corner (so everywhere) is a copy.
        if (call.blend == BlendMode::Alpha && s.opaqueCorners) {
            t.blend = BlendMode::Opaque;
        }
        return;
    }
    if (!s.perspective) {
        chooseAffineLevels(call, t);
    }
    // Nearest-texel reads in perspective stay exact per pixel: a linear guess that is off by
    // a fraction of a texel would pick the neighbouring texel at texel edges.
    const bool pointInPerspective = s.perspective && call.filter == FilterMode::Point;
    if (!s.flatColor || !withinUnit(s.flat) || pointInPerspective) {
        t.kind = SourceKind::General;
        return;
    }
    t.kind = s.perspective ? SourceKind::Perspective : SourceKind::Affine;
    t.opaqueColour = s.flat[3] >= 1.0f;
    const std::uint16_t r = lanes::weight(s.flat[0]);
    const std::uint16_t g = lanes::weight(s.flat[1]);
    const std::uint16_t b = lanes::weight(s.flat[2]);
    const std::uint16_t a = lanes::weight(s.flat[3]);
    t.factor = U16x8{r, g, b, a, r, g, b, a};
    t.modulate = (r & g & b & a) != 256;
    // Opaque texels under an opaque colour: alpha blending is a copy.
    const bool opaque = s.perspective ? allLevelsOpaque(*call.texture)
                                      : t.first->opaque() && (!t.second || t.second->opaque());
    if (opaque && s.flat[3] >= 1.0f && call.blend == BlendMode::Alpha) {
        t.blend = BlendMode::Opaque;
    }
}

void prepareRow(const DrawCall& call, const PackedTriangle& t, Row& row) {
    row.linear = false;
    if (t.kind == SourceKind::Affine) {
        const Setup& s = t.setup;
        row.read = LinearRead{t.first, t.second, t.secondWeight, t.secondWeight, t.point,
                              row.u0,  s.u.dx,   row.v0,         s.v.dx};
        row.linear = true;
    } else if (t.kind == SourceKind::Perspective && row.count >= kShortestPiece) {
        row.linear = linearBetween(call, t, row, 0, row.count - 1, row.read);
    } else if (t.kind == SourceKind::Gradient) {
        row.linear = linearColours(t.setup, row, 0, row.count - 1, row.colour, row.colourEnd);
    }
}

namespace {

// The texels a linear read of n pixels may touch in `level`, with a texel to spare on each side
// for the rounding of fixed-point steps: what the level holds there in common.
Cover coverIn(const PackedLevel& level, const LinearRead& r, int n) {
    const float shift = r.point ? 0.0f : 0.5f;
    const auto last = static_cast<float>(n - 1);
    const float x0 = sampler::clampCoord(r.u * level.fw - shift, -2.0f, level.fw + 2.0f);
    const float x1 = sampler::clampCoord((r.u + r.du * last) * level.fw - shift, -2.0f, level.fw + 2.0f);
    const float y0 = sampler::clampCoord(r.v * level.fh - shift, -2.0f, level.fh + 2.0f);
    const float y1 = sampler::clampCoord((r.v + r.dv * last) * level.fh - shift, -2.0f, level.fh + 2.0f);
    // The values are above -3, so truncating them 4 higher floors them.
    auto floorOf = [](float v) { return static_cast<int>(v + 4.0f) - 4; };
    const int left = floorOf(std::min(x0, x1)) - 1;
    const int right = floorOf(std::max(x0, x1)) + 2;
    const int bottom = floorOf(std::min(y0, y1)) - 1;
    const int top = floorOf(std::max(y0, y1)) + 2;
    if (level.clearIn(left, bottom, right, top)) return Cover::Clear;
    if (level.solidIn(left, bottom, right, top)) return Cover::Solid;
    return Cover::Mixed;
}

}  // namespace

SpanRead spanRead(const DrawCall& call, const PackedTriangle& t, const Row& row, int i0, int n) {
    SpanRead r;
    if (t.kind != SourceKind::Affine && t.kind != SourceKind::Perspective) {
        return r;
    }
    if (row.linear) {
        r.linear = true;
        r.read = part(row.read, row.count, i0, n);
    } else if (n >= kShortestPiece) {
        r.linear = linearBetween(call, t, row, i0, i0 + n - 1, r.read);
    }
    return r;
}

SpanRead subRead(const SpanRead& whole, int n, int offset, int length) {
    SpanRead r;
    r.linear = whole.linear;
    if (whole.linear) {
        r.read = part(whole.read, n, offset, length);
    }
    return r;
}

Cover spanCover(const SpanRead& span, int n) {
    if (!span.linear) {
        return Cover::Mixed;
    }
    const LinearRead& r = span.read;
    const Cover first = coverIn(*r.first, r, n);
    if (first == Cover::Mixed || !r.second) {
        return first;
    }
    return coverIn(*r.second, r, n) == first ? first : Cover::Mixed;
}

void sampleSpan(const DrawCall& call, const PackedTriangle& t, const Row& row, const SpanRead& read, int i0,
                int n, std::uint32_t* out) {
    switch (t.kind) {
        case SourceKind::Solid:
            lanes::fill32(out, static_cast<std::size_t>(n), t.solid);
            return;
        case SourceKind::Affine:
        case SourceKind::Perspective:
            if (read.linear) {
                sampleLinear(t, read.read, n, out);
            } else {
                samplePerspectivePiece(call, t, row, i0, n, out);
            }
            return;
        case SourceKind::Gradient:
            if (row.linear) {
                // The row's colours are linear as a whole: the span's ends follow from them.
                const float last = static_cast<float>(row.count - 1);
                const Float4 step = (row.colourEnd - row.colour) * (1.0f / std::max(last, 1.0f));
                stepColours(row.colour + step * static_cast<float>(i0),
                            row.colour + step * static_cast<float>(i0 + n - 1), n, out);
            } else {
                sampleGradientPiece(call, t, row, i0, n, out);
            }
            return;
        case SourceKind::General:
        default:
            sampleGeneral(call, t, row, i0, n, out);
            return;
    }
}

}  // namespace engine::raster
