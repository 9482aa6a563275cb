/*
 * Fills one triangle into the colour, depth and stencil buffers. drawTriangle computes the setup
 * shared by all rows, fixes the mipmap levels once if the triangle is affine, and picks a shade()
 * variant compiled for the draw state, so the pixel loop need not test for perspective, texturing
 * or blend mode. Large triangles are split into interleaved bands of rows for the worker threads.
 * A band writes only to its own rows, so the bands share the buffers without locks; two triangles
 * drawn into the same buffers at once would not have that guarantee.
 */
#include "engine/render/triangle_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/raster_workers.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace engine::raster {

namespace {

using sampler::Float4;
using sampler::load;

inline void store(Color* c, Float4 v) {
    std::memcpy(static_cast<void*>(c), &v, sizeof v);
}

// Each channel into 0..1; NaN becomes 0.
inline Float4 clamp01(Float4 v) {
#if defined(__SSE__)
    // The value has to be the first operand of maxps, which returns the second (zero) when the
    // first is NaN. Swapped, the NaN would pass through and the min would turn it into 1.
    return reinterpret_cast<Float4>(
        _mm_min_ps(_mm_max_ps(reinterpret_cast<__m128>(v), _mm_setzero_ps()), _mm_set1_ps(1.0f)));
#else
    for (int i = 0; i < 4; ++i) v[i] = sampler::clampCoord(v[i], 0.0f, 1.0f);
    return v;
#endif
}

// The source is clamped before any blending, so the weights below are within 0..1 and colours
// above 1 do not survive into a float target.
template <BlendMode Mode>
inline void blendStore(Color* dst, Float4 s) {
    s = clamp01(s);
    if constexpr (Mode == BlendMode::Opaque) {
        store(dst, s);
    } else if constexpr (Mode == BlendMode::Additive) {
        // Colour is weighted by the source alpha, but alpha itself is added unweighted: with alpha
        // 0.5 the product would hold 0.25 in that channel, so it is put back to 0.5.
        Float4 add = s * s[3];
        add[3] = s[3];
        store(dst, clamp01(load(dst) + add));
    } else {
        const float sa = s[3];
        // Leaves only the colour untouched; the caller still writes depth and counts the pixel.
        if (sa <= 0.0f) {
            return;
        }
        const Float4 d = load(dst);
        const float inv = 1.0f - sa;
        // On an opaque target the weights sa and inv already add up to 1, so no division is
        // needed. Alpha is set by hand because the mix would lower it: with sa = 0.5 it gives 0.5
        // * 0.5 + 1 * 0.5 = 0.75.
        if (d[3] >= 1.0f) {
            Float4 out = s * sa + d * inv;
            out[3] = 1.0f;
            store(dst, out);
            return;
        }
        // Straight alpha on a see-through target: the exact "over" operator, so drawing onto
        // transparent black keeps the source colour instead of darkening it.
        const float dw = d[3] * inv;
        // With source and target alpha both 0.5, dw is 0.25 and outA 0.75, so the source counts
        // for 2/3 and the target for 1/3. The early return for sa <= 0 keeps the divisor above
        // zero for target alphas of 0 or more.
        const float outA = sa + dw;
        Float4 out = (s * sa + d * dw) * (1.0f / outA);
        out[3] = outA;
        store(dst, clamp01(out));
    }
}

// What the shading loops read besides the triangle: texture size and whether a perspective
// triangle picks a mipmap level per pixel.
struct Extra {
    bool needLod = false;
    float textureWidth = 1.0f;
    float textureHeight = 1.0f;
};

// Rows go to threads in chunks of this many, interleaved, which balances triangles whose rows
// differ in length.
constexpr std::int64_t kRowChunk = 4;

// Draws without stencil, alpha cutoff or colour masking: the common case, compiled without
// those per-pixel tests.
bool isPlain(const DrawState& state) {
    // A negative cutoff means off. Zero is an active cutoff, since it discards pixels with alpha
    // 0.
    return state.stencilTest == StencilTest::Off && state.stencilWriteBits == 0 && state.alphaCutoff < 0.0f &&
           state.colorWrite;
}

// Shades the rows of chunks band, band + bands, band + 2 bands, ...
template <bool Perspective, bool Textured, bool Plain, BlendMode Blend>
std::uint64_t shade(const Buffers& buffers, const Material& material, const Setup& s, const Extra& extra,
                    const sampler::BoundTexture::Plan& plan, int band, int bands) {
    const DrawState& state = *material.state;
    const sampler::BoundTexture* texture = material.texture;
    const bool hasCutoff = !Plain && state.alphaCutoff >= 0.0f;
    const float cutoff = state.alphaCutoff;
    const bool stencilInside = !Plain && state.stencilTest == StencilTest::Inside;
    const bool stencilOutside = !Plain && state.stencilTest == StencilTest::Outside;
    const std::uint8_t readBits = state.stencilReadBits;
    const std::uint8_t writeBits = Plain ? 0 : state.stencilWriteBits;
    const bool depthTest = state.depthTest;
    const bool depthWrite = state.depthWrite;
    const bool colorWrite = Plain || state.colorWrite;
    const float tw = extra.textureWidth;
    const float th = extra.textureHeight;
    std::uint64_t written = 0;

    // With py0 = 10 and three bands, band 1 starts at row 14 and steps by 12: rows 14 to 17, then
    // 26 to 29. Taken together, the bands cover every row exactly once.
    for (std::int64_t chunk = s.py0 + band * kRowChunk; chunk <= s.py1; chunk += bands * kRowChunk) {
        for (std::int64_t py = chunk; py <= std::min(s.py1, chunk + kRowChunk - 1); ++py) {
            std::int64_t lo = 0;
            std::int64_t hi = 0;
            rowSpan(s, py, lo, hi);
            if (lo > hi) {
                continue;
            }

            // Planes are evaluated at pixel centres, hence the 0.5, relative to the setup's origin
            // (ox, oy).
            const float rx = static_cast<float>(lo) + 0.5f - s.ox;
            const float ry = static_cast<float>(py) + 0.5f - s.oy;
            auto rowStart = [&](const Plane& p) { return p.f0 + p.dx * rx + p.dy * ry; };
            const float z0 = rowStart(s.z);
            const float q0 = rowStart(s.q);
            const float u0 = rowStart(s.u);
            const float v0 = rowStart(s.v);
            const Float4 c0 = s.color0 + s.colorDx * rx + s.colorDy * ry;
            const std::size_t row = static_cast<std::size_t>(py) * static_cast<std::size_t>(buffers.width);
            Color* colors = buffers.colors + row;
            float* depths = buffers.depths + row;
            std::uint8_t* stencils = buffers.stencils + row;

            const int first = static_cast<int>(lo);
            const int count = static_cast<int>(hi - lo) + 1;

            // The per-pixel tail shared by all paths; `texel` is only called for pixels that
            // pass the stencil and depth tests.
            auto pixel = [&](int i, auto&& texel) {
                const int x = first + i;
                if (stencilInside && (stencils[x] & readBits) == 0) {
                    return;
                }
                if (stencilOutside && (stencils[x] & readBits) != 0) {
                    return;
                }
                // Values are computed from the row start instead of being summed pixel by pixel,
                // so rounding errors do not build up along a long row.
                const auto k = static_cast<float>(i);
                const float z = z0 + s.z.dx * k;
                // Equal depth passes, so a later draw at the same depth wins. The negated form
                // also rejects a NaN depth.
                if (depthTest && !(z <= depths[x])) {
                    return;
                }
                float w = 1.0f;
                // The planes are linear on screen, which perspective attributes are only after
                // multiplication by q; dividing by the interpolated q recovers the true value at
                // this pixel.
                if constexpr (Perspective) {
                    w = 1.0f / (q0 + s.q.dx * k);
                }
                Float4 fragment = s.flat;
                if (!s.flatColor) {
                    fragment = (c0 + s.colorDx * k) * w;
                }
                if constexpr (Textured) {
                    fragment *= texel(k, w);
                }
                // Comes before all writes, so a cut-out pixel leaves stencil, depth and colour as
                // they were. Alpha equal to the cutoff is discarded too.
                if (hasCutoff && fragment[3] <= cutoff) {
                    return;
                }
                // Bits are only added here, never cleared, and only by pixels that passed the
                // tests above.
                if (writeBits != 0) {
                    stencils[x] = static_cast<std::uint8_t>(stencils[x] | writeBits);
                }
                if (colorWrite) {
                    blendStore<Blend>(colors + x, fragment);
                }
                if (depthWrite) {
                    depths[x] = z;
                }
                // Counts pixels that passed the tests, even when colour writing is off.
                ++written;
            };

            if constexpr (Textured && !Perspective) {
                // Affine: texel addresses four pixels at a time.
                const Float4 lanes = {0.0f, 1.0f, 2.0f, 3.0f};
                // For a row of 6 pixels the second batch computes addresses for pixels 4 to 7, but
                // n = 2 stops the reads after pixel 5.
                for (int i = 0; i < count; i += 4) {
                    const Float4 k4 = lanes + static_cast<float>(i);
                    const auto batch = plan.prepare(u0 + s.u.dx * k4, v0 + s.v.dx * k4);
                    const int n = std::min(4, count - i);
                    for (int lane = 0; lane < n; ++lane) {
                        pixel(i + lane, [&](float, float) { return plan.sampleAt(batch, lane); });
                    }
                }
            } else if constexpr (Textured) {
                // The level of detail can change from pixel to pixel here, so the texture is
                // sampled directly and the plan is not used.
                for (int i = 0; i < count; ++i) {
                    pixel(i, [&](float k, float w) {
                        const float u = (u0 + s.u.dx * k) * w;
                        const float v = (v0 + s.v.dx * k) * w;
                        float lod = 0.0f;
                        if (extra.needLod) {
                            lod = perspectiveLod(s, u, v, w, tw, th);
                        }
                        return texture->sample(u, v, lod);
                    });
                }
            } else {
                for (int i = 0; i < count; ++i) {
                    pixel(i, [](float, float) { return Float4{1, 1, 1, 1}; });
                }
            }
        }
    }
    return written;
}

// Triangles whose bounds cover fewer pixels are drawn on the calling thread alone: waking the
// workers would cost more than it saves.
constexpr std::int64_t kParallelPixels = 4096;

using ShadeFn = std::uint64_t (*)(const Buffers&, const Material&, const Setup&, const Extra&,
                                  const sampler::BoundTexture::Plan&, int, int);

// These three pickers turn run-time flags into template arguments, one or two at a time. An
// unknown blend mode falls back to Alpha.
template <bool Perspective, bool Textured, bool Plain>
ShadeFn pickBlend(BlendMode mode) {
    switch (mode) {
        case BlendMode::Opaque:
            return &shade<Perspective, Textured, Plain, BlendMode::Opaque>;
        case BlendMode::Additive:
            return &shade<Perspective, Textured, Plain, BlendMode::Additive>;
        case BlendMode::Alpha:
        default:
            return &shade<Perspective, Textured, Plain, BlendMode::Alpha>;
    }
}

template <bool Perspective, bool Textured>
ShadeFn pickPlain(bool plain, BlendMode mode) {
    return plain ? pickBlend<Perspective, Textured, true>(mode)
                 : pickBlend<Perspective, Textured, false>(mode);
}

ShadeFn pickShader(bool perspective, bool textured, bool plain, BlendMode mode) {
    if (perspective) {
        return textured ? pickPlain<true, true>(plain, mode) : pickPlain<true, false>(plain, mode);
    }
    return textured ? pickPlain<false, true>(plain, mode) : pickPlain<false, false>(plain, mode);
}

}  // namespace

Result drawTriangle(const Buffers& buffers, const Material& material, const Corner& a, const Corner& b,
                    const Corner& c, Workers* workers) {
    Setup s;
    if (!setupTriangle(a, b, c, buffers.width, buffers.height, buffers.clip, s)) {
        return {};
    }
    Extra extra;
    extra.textureWidth = material.textureWidth;
    extra.textureHeight = material.textureHeight;
    extra.needLod = material.texture && material.texture->last > 0;

    sampler::BoundTexture::Plan plan;
    // Affine u and v have constant gradients, so one level of detail fits the whole triangle. For
    // perspective triangles the plan keeps its null levels and must not be sampled.
    if (material.texture && !s.perspective) {
        const float lod = extra.needLod ? affineLod(s, extra.textureWidth, extra.textureHeight) : 0.0f;
        plan = material.texture->plan(lod);
    }
    const ShadeFn fn = pickShader(s.perspective, material.texture != nullptr, isPlain(*material.state),
                                  material.state->blend);

    Result result;
    result.rasterized = true;
    const std::int64_t rows = s.py1 - s.py0 + 1;
    const std::int64_t boundsArea = rows * (s.px1 - s.px0 + 1);
    // Eight rows guarantee at least two chunks. A triangle 2000 pixels wide and 6 rows high has
    // area enough but stays on the calling thread.
    if (workers && workers->threads() > 1 && rows >= 2 * kRowChunk && boundsArea >= kParallelPixels) {
        const int bands = workers->threads();
        std::vector<std::uint64_t> written(static_cast<std::size_t>(bands), 0);
        // Each band has its own counter, so no atomics are needed. The lambda refers to locals and
        // the counters are summed right after, so run() must not return before all bands are done.
        workers->run(bands, [&](int band) {
            written[static_cast<std::size_t>(band)] = fn(buffers, material, s, extra, plan, band, bands);
        });
        for (std::uint64_t n : written) {
            result.fragments += n;
        }
    } else {
        // Band 0 of 1 steps from chunk to chunk without gaps and so covers all rows.
        result.fragments = fn(buffers, material, s, extra, plan, 0, 1);
    }
    return result;
}

}  // namespace engine::raster
