#include "engine/render/display_filter.h"

#include <algorithm>
#include <cstring>

namespace engine::raster {

namespace {

using lanes::U16x8;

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

// Steps below 1/16 texel per pixel: a texel pair serves enough pixels to be worth finding how
// many (one division per pair).
constexpr std::int64_t kStrongMagnification = 0x1000;

// From fixed-point fx (whose clamped texel is x), how many pixels read texel x before the step
// moves them on (at least one; very many when they never leave it).
std::int64_t pixelsOnTexel(std::int64_t fx, std::int64_t x, const Axis& a) {
    constexpr std::int64_t kForever = std::int64_t{1} << 40;
    if (a.step > 0) {
        if (x >= (a.max >> 16)) {
            return kForever;
        }
        return (((x + 1) << 16) - fx + a.step - 1) / a.step;
    }
    if (a.step < 0) {
        if (x <= 0) {
            return kForever;
        }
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
    if (ay.step == 0 && ax.step > -kStrongMagnification && ax.step < kStrongMagnification) {
        // Strongly magnified along one texel row: pixels reading the same texel pair share its
        // vertical filter, and when the pair's two texels agree every one of them gets that
        // colour (a gradient stretched over the screen).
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
    } else if (ay.step == 0 && ax.step > -0x8000 && ax.step < 0x8000) {
        // Magnified along one texel row: neighbouring pixels read the same texel pair, filtered
        // vertically once until the pair changes.
        const std::int64_t cy = clampFixed(fy, ay.max);
        std::int64_t x = limit<Clamp>(fx, ax.max) >> 16;
        U16x8 column = columnPair(level, x, cy);
        for (; j + 1 < n; j += 2, fx += 2 * ax.step) {
            const std::int64_t fa = limit<Clamp>(fx, ax.max);
            const std::int64_t fb = limit<Clamp>(fx + ax.step, ax.max);
            if ((fa >> 16) != x) {
                x = fa >> 16;
                column = columnPair(level, x, cy);
            }
            const U16x8 a = column * kWeights.horizontal[(fa >> 8) & 255];
            if ((fb >> 16) != x) {
                x = fb >> 16;
                column = columnPair(level, x, cy);
            }
            const U16x8 b = column * kWeights.horizontal[(fb >> 8) & 255];
            storePair<Modulate>(t, out + j, sumPair(a, b));
        }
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
// The mix's 16.16 share of the second level at the first pixel and its step per pixel.
struct Mix {
    std::int64_t weight = 0;
    std::int64_t step = 0;
};

template <bool Modulate, bool Clamp>
void trilinearSpan(const PackedTriangle& t, const LinearRead& c, const Axis (&axes)[4], Mix mix, int n,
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
    std::int64_t weight = mix.weight;
    const std::int64_t weightStep = mix.step;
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

// The axis moved on by `pixels` steps: exactly where stepping there would bring it.
Axis advanced(Axis a, int pixels) {
    a.start += a.step * pixels;
    return a;
}

template <bool Modulate>
void sampleLinearAs(const PackedTriangle& t, const LinearRead& c, int n, int from, int count,
                    std::uint32_t* out) {
    const PackedLevel& level = *c.first;
    const Axis ax = advanced(makeAxis(c.u, c.du, level.fw, c.point), from);
    const Axis ay = advanced(makeAxis(c.v, c.dv, level.fh, c.point), from);
    if (c.point) {
        pointSpan<Modulate>(t, level, ax, ay, count, out);
        return;
    }
    if (!c.second) {
        if (inside(ax, count) && inside(ay, count)) {
            bilinearSpan<Modulate, false>(t, level, ax, ay, count, out);
        } else {
            bilinearSpan<Modulate, true>(t, level, ax, ay, count, out);
        }
        return;
    }
    const Axis axes[4] = {ax, ay, advanced(makeAxis(c.u, c.du, c.second->fw, false), from),
                          advanced(makeAxis(c.v, c.dv, c.second->fh, false), from)};
    Mix mix;
    mix.step = n > 1 ? ((std::int64_t{c.weight1} - c.weight0) << 16) / (n - 1) : 0;
    mix.weight = (std::int64_t{c.weight0} << 16) + 0x8000 + mix.step * from;
    if (inside(axes[0], count) && inside(axes[1], count) && inside(axes[2], count) &&
        inside(axes[3], count)) {
        trilinearSpan<Modulate, false>(t, c, axes, mix, count, out);
    } else {
        trilinearSpan<Modulate, true>(t, c, axes, mix, count, out);
    }
}

}  // namespace

void sampleLinear(const PackedTriangle& t, const LinearRead& c, int n, int from, int count,
                  std::uint32_t* out) {
    if (t.modulate) {
        sampleLinearAs<true>(t, c, n, from, count, out);
    } else {
        sampleLinearAs<false>(t, c, n, from, count, out);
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
    if (level.clearIn(left, bottom, right, top)) {
        return Cover::Clear;
    }
    return level.solidIn(left, bottom, right, top) ? Cover::Solid : Cover::Mixed;
}

}  // namespace

Cover coverOf(const LinearRead& r, int n) {
    const Cover first = coverIn(*r.first, r, n);
    if (first == Cover::Mixed || !r.second) {
        return first;
    }
    return coverIn(*r.second, r, n) == first ? first : Cover::Mixed;
}

}  // namespace engine::raster
