#include "engine/render/triangle_raster.h"

#include <algorithm>
#include <bit>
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

// Screen positions are snapped to 1/256 pixel and edges are evaluated in exact integers, so
// triangles that share an edge cover each pixel on it exactly once (no seams, no double blends).
constexpr int kSubBits = 8;
constexpr std::int64_t kSub = std::int64_t{1} << kSubBits;
constexpr std::int64_t kHalf = kSub / 2;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
    return -floorDiv(-a, b);
}

// log2 to about 2e-4, for the per-pixel mipmap level of perspective triangles.
float fastLog2(float x) {
    const auto bits = std::bit_cast<std::uint32_t>(x);
    const float exponent = static_cast<float>(static_cast<int>((bits >> 23) & 255u) - 127);
    const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u);
    return exponent - 2.4968459f +
           m * (4.0285475f + m * (-2.0812137f + m * (0.62887341f + m * -0.07915813f)));
}

inline void store(Color* c, Float4 v) {
    std::memcpy(static_cast<void*>(c), &v, sizeof v);
}

// Each channel into 0..1; NaN becomes 0.
inline Float4 clamp01(Float4 v) {
#if defined(__SSE__)
    return reinterpret_cast<Float4>(
        _mm_min_ps(_mm_max_ps(reinterpret_cast<__m128>(v), _mm_setzero_ps()), _mm_set1_ps(1.0f)));
#else
    for (int i = 0; i < 4; ++i) v[i] = sampler::clampCoord(v[i], 0.0f, 1.0f);
    return v;
#endif
}

template <BlendMode Mode>
inline void blendStore(Color* dst, Float4 s) {
    s = clamp01(s);
    if constexpr (Mode == BlendMode::Opaque) {
        store(dst, s);
    } else if constexpr (Mode == BlendMode::Additive) {
        Float4 add = s * s[3];
        add[3] = s[3];
        store(dst, clamp01(load(dst) + add));
    } else {
        const float sa = s[3];
        if (sa <= 0.0f) {
            return;
        }
        const Float4 d = load(dst);
        const float inv = 1.0f - sa;
        if (d[3] >= 1.0f) {
            Float4 out = s * sa + d * inv;
            out[3] = 1.0f;
            store(dst, out);
            return;
        }
        // Straight alpha on a see-through target: the exact "over" operator, so drawing onto
        // transparent black keeps the source colour instead of darkening it.
        const float dw = d[3] * inv;
        const float outA = sa + dw;
        Float4 out = (s * sa + d * dw) * (1.0f / outA);
        out[3] = outA;
        store(dst, clamp01(out));
    }
}

// A value that varies linearly over the screen: f0 at the setup's origin plus two gradients.
struct Plane {
    float f0 = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
};

struct ScreenVertex {
    std::int64_t x = 0;  // fixed point
    std::int64_t y = 0;
    double fx = 0.0;  // the same position in pixels
    double fy = 0.0;
    float z = 0.0f;
    float q = 1.0f;  // 1 / w
};

// Edge function E(p) = a (p.x - ox) + b (p.y - oy) + bias, >= 0 inside.
struct Edge {
    std::int64_t a, b, ox, oy, bias;
};

struct Setup {
    Edge edges[3];
    std::int64_t px0, px1, py0, py1;
    float ox, oy;  // origin of the planes, in pixels
    Plane z, q, u, v;
    Float4 color0, colorDx, colorDy;  // colour planes (times q when perspective)
    bool flatColor;
    Float4 flat;
    bool needLod;  // perspective triangles with a mipmapped texture pick a level per pixel
    float textureWidth, textureHeight;
};

// Rows go to threads in chunks of this many, interleaved, which balances triangles whose rows
// differ in length.
constexpr std::int64_t kRowChunk = 4;

// Draws without stencil, alpha cutoff or colour masking: the common case, compiled without
// those per-pixel tests.
bool isPlain(const DrawState& state) {
    return state.stencilTest == StencilTest::Off && state.stencilWriteBits == 0 && state.alphaCutoff < 0.0f &&
           state.colorWrite;
}

// Shades the rows of chunks band, band + bands, band + 2 bands, ...
template <bool Perspective, bool Textured, bool Plain, BlendMode Blend>
std::uint64_t shade(const Buffers& buffers, const Material& material, const Setup& s,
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
    const float tw = s.textureWidth;
    const float th = s.textureHeight;
    std::uint64_t written = 0;

    for (std::int64_t chunk = s.py0 + band * kRowChunk; chunk <= s.py1; chunk += bands * kRowChunk) {
        for (std::int64_t py = chunk; py <= std::min(s.py1, chunk + kRowChunk - 1); ++py) {
            const std::int64_t centreY = py * kSub + kHalf;
            std::int64_t lo = s.px0;
            std::int64_t hi = s.px1;
            for (const Edge& e : s.edges) {
                const std::int64_t rowValue = e.a * (kHalf - e.ox) + e.b * (centreY - e.oy) + e.bias;
                const std::int64_t step = e.a * kSub;
                if (step > 0) {
                    lo = std::max(lo, ceilDiv(-rowValue, step));
                } else if (step < 0) {
                    hi = std::min(hi, floorDiv(rowValue, -step));
                } else if (rowValue < 0) {
                    hi = lo - 1;
                }
            }
            if (lo > hi) {
                continue;
            }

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
                const auto k = static_cast<float>(i);
                const float z = z0 + s.z.dx * k;
                if (depthTest && !(z <= depths[x])) {
                    return;
                }
                float w = 1.0f;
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
                if (hasCutoff && fragment[3] <= cutoff) {
                    return;
                }
                if (writeBits != 0) {
                    stencils[x] = static_cast<std::uint8_t>(stencils[x] | writeBits);
                }
                if (colorWrite) {
                    blendStore<Blend>(colors + x, fragment);
                }
                if (depthWrite) {
                    depths[x] = z;
                }
                ++written;
            };

            if constexpr (Textured && !Perspective) {
                // Affine: texel addresses four pixels at a time.
                const Float4 lanes = {0.0f, 1.0f, 2.0f, 3.0f};
                for (int i = 0; i < count; i += 4) {
                    const Float4 k4 = lanes + static_cast<float>(i);
                    const auto batch = plan.prepare(u0 + s.u.dx * k4, v0 + s.v.dx * k4);
                    const int n = std::min(4, count - i);
                    for (int lane = 0; lane < n; ++lane) {
                        pixel(i + lane, [&](float, float) { return plan.sampleAt(batch, lane); });
                    }
                }
            } else if constexpr (Textured) {
                for (int i = 0; i < count; ++i) {
                    pixel(i, [&](float k, float w) {
                        const float u = (u0 + s.u.dx * k) * w;
                        const float v = (v0 + s.v.dx * k) * w;
                        float lod = 0.0f;
                        if (s.needLod) {
                            // Derivatives of u = (u q) / q per screen pixel, in texels.
                            const float dudx = (s.u.dx - u * s.q.dx) * w * tw;
                            const float dvdx = (s.v.dx - v * s.q.dx) * w * th;
                            const float dudy = (s.u.dy - u * s.q.dy) * w * tw;
                            const float dvdy = (s.v.dy - v * s.q.dy) * w * th;
                            const float rho2 = std::max(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy);
                            lod = 0.5f * fastLog2(rho2);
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

using ShadeFn = std::uint64_t (*)(const Buffers&, const Material&, const Setup&,
                                  const sampler::BoundTexture::Plan&, int, int);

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

float clampDepth(float z) {
    return z > 0.0f ? (z < 1.0f ? z : 1.0f) : 0.0f;
}

}  // namespace

Result drawTriangle(const Buffers& buffers, const Material& material, const Corner& a, const Corner& b,
                    const Corner& c, Workers* workers) {
    const Corner* in[3] = {&a, &b, &c};
    ScreenVertex v[3];
    for (int i = 0; i < 3; ++i) {
        const glm::vec4& p = in[i]->position;
        const float invW = 1.0f / p.w;
        const double sx = (static_cast<double>(p.x) * invW * 0.5 + 0.5) * buffers.width;
        const double sy = (static_cast<double>(p.y) * invW * 0.5 + 0.5) * buffers.height;
        v[i].x = std::llround(sx * kSub);
        v[i].y = std::llround(sy * kSub);
        v[i].fx = static_cast<double>(v[i].x) / kSub;
        v[i].fy = static_cast<double>(v[i].y) / kSub;
        v[i].z = clampDepth(p.z * invW);
        v[i].q = invW;
    }
    std::int64_t area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
    if (area == 0) {
        return {};
    }
    if (area < 0) {  // counter-clockwise, so "inside" means every edge function >= 0
        std::swap(v[1], v[2]);
        std::swap(in[1], in[2]);
    }

    Setup s;
    // Rows and columns whose pixel centres lie in the triangle's bounds and in the clip.
    const std::int64_t minX = std::min({v[0].x, v[1].x, v[2].x});
    const std::int64_t maxX = std::max({v[0].x, v[1].x, v[2].x});
    const std::int64_t minY = std::min({v[0].y, v[1].y, v[2].y});
    const std::int64_t maxY = std::max({v[0].y, v[1].y, v[2].y});
    s.px0 = std::max<std::int64_t>(ceilDiv(minX - kHalf, kSub), buffers.clip.x);
    s.px1 = std::min<std::int64_t>(floorDiv(maxX - kHalf, kSub), buffers.clip.xMax() - 1);
    s.py0 = std::max<std::int64_t>(ceilDiv(minY - kHalf, kSub), buffers.clip.y);
    s.py1 = std::min<std::int64_t>(floorDiv(maxY - kHalf, kSub), buffers.clip.yMax() - 1);
    if (s.px0 > s.px1 || s.py0 > s.py1) {
        return {};
    }

    // A pixel centre exactly on an edge belongs to one of the two triangles sharing the edge:
    // the one for which the edge runs with a > 0 (or a == 0 and b < 0); the other needs E > 0.
    for (int i = 0; i < 3; ++i) {
        const ScreenVertex& from = v[i];
        const ScreenVertex& to = v[(i + 1) % 3];
        Edge& e = s.edges[i];
        e.a = from.y - to.y;
        e.b = to.x - from.x;
        e.ox = from.x;
        e.oy = from.y;
        e.bias = (e.a > 0 || (e.a == 0 && e.b < 0)) ? 0 : -1;
    }

    // Attribute planes relative to vertex 0. Triangles whose corners share one w (sprites facing
    // the camera, every 2D draw) are affine: no divide per pixel, one mipmap level per triangle.
    const double d1x = v[1].fx - v[0].fx;
    const double d1y = v[1].fy - v[0].fy;
    const double d2x = v[2].fx - v[0].fx;
    const double d2y = v[2].fy - v[0].fy;
    const double invArea = 1.0 / (d1x * d2y - d2x * d1y);
    auto plane = [&](double f0, double f1, double f2) {
        Plane p;
        p.f0 = static_cast<float>(f0);
        p.dx = static_cast<float>(((f1 - f0) * d2y - (f2 - f0) * d1y) * invArea);
        p.dy = static_cast<float>(((f2 - f0) * d1x - (f1 - f0) * d2x) * invArea);
        return p;
    };
    const float w0 = in[0]->position.w;
    const float w1 = in[1]->position.w;
    const float w2 = in[2]->position.w;
    const float wMax = std::max({std::abs(w0), std::abs(w1), std::abs(w2)});
    const bool perspective = std::max(std::abs(w1 - w0), std::abs(w2 - w0)) > 1e-6f * wMax;
    const float q[3] = {perspective ? v[0].q : 1.0f, perspective ? v[1].q : 1.0f,
                        perspective ? v[2].q : 1.0f};

    s.ox = static_cast<float>(v[0].fx);
    s.oy = static_cast<float>(v[0].fy);
    s.z = plane(v[0].z, v[1].z, v[2].z);
    s.q = plane(q[0], q[1], q[2]);
    s.u = plane(in[0]->uv.x * q[0], in[1]->uv.x * q[1], in[2]->uv.x * q[2]);
    s.v = plane(in[0]->uv.y * q[0], in[1]->uv.y * q[1], in[2]->uv.y * q[2]);
    s.flat = load(in[0]->color);
    s.flatColor = in[0]->color == in[1]->color && in[0]->color == in[2]->color;
    s.color0 = s.colorDx = s.colorDy = Float4{0, 0, 0, 0};
    if (!s.flatColor) {
        const Float4 c0 = load(in[0]->color);
        const Float4 c1 = load(in[1]->color);
        const Float4 c2 = load(in[2]->color);
        for (int ch = 0; ch < 4; ++ch) {
            const Plane p = plane(c0[ch] * q[0], c1[ch] * q[1], c2[ch] * q[2]);
            s.color0[ch] = p.f0;
            s.colorDx[ch] = p.dx;
            s.colorDy[ch] = p.dy;
        }
    }
    s.textureWidth = material.textureWidth;
    s.textureHeight = material.textureHeight;
    s.needLod = material.texture && material.texture->last > 0;

    sampler::BoundTexture::Plan plan;
    if (material.texture && !perspective) {
        float lod = 0.0f;
        if (s.needLod) {
            const float tw = s.textureWidth;
            const float th = s.textureHeight;
            const float ax = (s.u.dx * tw) * (s.u.dx * tw) + (s.v.dx * th) * (s.v.dx * th);
            const float ay = (s.u.dy * tw) * (s.u.dy * tw) + (s.v.dy * th) * (s.v.dy * th);
            const float rho2 = std::max(ax, ay);
            lod = rho2 > 0.0f ? 0.5f * std::log2(rho2) : 0.0f;
        }
        plan = material.texture->plan(lod);
    }
    const ShadeFn fn =
        pickShader(perspective, material.texture != nullptr, isPlain(*material.state), material.state->blend);

    Result result;
    result.rasterized = true;
    const std::int64_t rows = s.py1 - s.py0 + 1;
    const std::int64_t boundsArea = rows * (s.px1 - s.px0 + 1);
    if (workers && workers->threads() > 1 && rows >= 2 * kRowChunk && boundsArea >= kParallelPixels) {
        const int bands = workers->threads();
        std::vector<std::uint64_t> written(static_cast<std::size_t>(bands), 0);
        workers->run([&](int band) {
            written[static_cast<std::size_t>(band)] = fn(buffers, material, s, plan, band, bands);
        });
        for (std::uint64_t n : written) {
            result.fragments += n;
        }
    } else {
        result.fragments = fn(buffers, material, s, plan, 0, 1);
    }
    return result;
}

}  // namespace engine::raster
