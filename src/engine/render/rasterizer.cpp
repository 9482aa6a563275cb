#include "engine/render/rasterizer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/vec4.hpp>

#include "engine/core/log.h"
#include "engine/render/texture_sampler.h"

namespace engine {

namespace {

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

float clamp01(float v) {
    return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f;
}
Color clamp01(const Color& c) {
    return {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)};
}

void blend(Color& dst, const Color& source, BlendMode mode) {
    const Color s = clamp01(source);
    switch (mode) {
        case BlendMode::Opaque:
            dst = s;
            return;
        case BlendMode::Additive:
            dst = {clamp01(dst.r + s.r * s.a), clamp01(dst.g + s.g * s.a), clamp01(dst.b + s.b * s.a),
                   clamp01(dst.a + s.a)};
            return;
        case BlendMode::Alpha:
        default: {
            if (s.a <= 0.0f) return;
            const float inv = 1.0f - s.a;
            if (dst.a >= 1.0f) {
                dst = {s.r * s.a + dst.r * inv, s.g * s.a + dst.g * inv, s.b * s.a + dst.b * inv, 1.0f};
                return;
            }
            // Straight alpha on a see-through target: the exact "over" operator, so drawing onto
            // transparent black keeps the source colour instead of darkening it.
            const float da = dst.a * inv;
            const float outA = s.a + da;
            const float k = 1.0f / outA;
            dst = {clamp01((s.r * s.a + dst.r * da) * k), clamp01((s.g * s.a + dst.g * da) * k),
                   clamp01((s.b * s.a + dst.b * da) * k), clamp01(outA)};
            return;
        }
    }
}

// A value that varies linearly over the screen: f0 at (ox, oy) plus the two gradients.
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

}  // namespace

struct Rasterizer::Context {
    const DrawState* state = nullptr;
    RenderTarget* target = nullptr;
    int width = 0;
    int height = 0;
    RectInt clip;  // already inside the target
    const sampler::BoundTexture* texture = nullptr;
    float textureWidth = 1.0f;
    float textureHeight = 1.0f;
    bool needLod = false;
};

void Rasterizer::drawTriangles(RenderTarget& target, const glm::mat4& viewProjection,
                               std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                               const DrawState& state) {
    Context context;
    context.state = &state;
    context.target = &target;
    context.width = target.width();
    context.height = target.height();
    context.clip = RectInt{0, 0, target.width(), target.height()};
    if (state.clip) context.clip = RectInt::intersect(context.clip, *state.clip);
    if (context.clip.empty()) return;

    std::optional<sampler::BoundTexture> bound;
    if (state.texture) {
        bound.emplace(*state.texture);
        context.texture = &*bound;
        context.textureWidth = static_cast<float>(state.texture->width());
        context.textureHeight = static_cast<float>(state.texture->height());
        context.needLod = bound->last > 0;
    }

    transformed_.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        transformed_[i] = {viewProjection * glm::vec4(v.position, 1.0f), v.uv, v.color * state.tint};
    }

    if (indices.empty()) {
        for (std::size_t i = 0; i + 2 < transformed_.size(); i += 3) {
            clipAndDraw(context, transformed_[i], transformed_[i + 1], transformed_[i + 2]);
        }
        return;
    }
    bool badIndex = false;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i];
        const std::uint32_t b = indices[i + 1];
        const std::uint32_t c = indices[i + 2];
        if (a >= transformed_.size() || b >= transformed_.size() || c >= transformed_.size()) {
            badIndex = true;
            continue;
        }
        clipAndDraw(context, transformed_[a], transformed_[b], transformed_[c]);
    }
    if (badIndex) Log::error("Rasterizer.drawTriangles: skipped triangles whose indices are out of range");
}

void Rasterizer::drawQuad(RenderTarget& target, const glm::mat4& viewProjection,
                          const std::array<Vertex, 4>& corners, const DrawState& state) {
    static constexpr std::uint32_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(target, viewProjection, corners, kIndices, state);
}

void Rasterizer::drawTexture(RenderTarget& target, const glm::mat4& projection, const Rect& rect,
                             const DrawState& state) {
    const float x0 = rect.x;
    const float x1 = rect.xMax();
    const float top = rect.y;
    const float bottom = rect.yMax();
    const std::array<Vertex, 4> corners = {
        Vertex{{x0, bottom, 0.0f}, {0.0f, 0.0f}, Color::white()},
        Vertex{{x1, bottom, 0.0f}, {1.0f, 0.0f}, Color::white()},
        Vertex{{x1, top, 0.0f}, {1.0f, 1.0f}, Color::white()},
        Vertex{{x0, top, 0.0f}, {0.0f, 1.0f}, Color::white()},
    };
    drawQuad(target, projection, corners, state);
}

void Rasterizer::drawScreenRect(RenderTarget& target, const Rect& pixels, const Rect& uv,
                                const DrawState& state) {
    DrawState flat = state;
    flat.depthTest = false;
    flat.depthWrite = false;
    const std::array<Vertex, 4> corners = {
        Vertex{{pixels.x, pixels.y, 0.0f}, {uv.x, uv.y}, Color::white()},
        Vertex{{pixels.xMax(), pixels.y, 0.0f}, {uv.xMax(), uv.y}, Color::white()},
        Vertex{{pixels.xMax(), pixels.yMax(), 0.0f}, {uv.xMax(), uv.yMax()}, Color::white()},
        Vertex{{pixels.x, pixels.yMax(), 0.0f}, {uv.x, uv.yMax()}, Color::white()},
    };
    drawQuad(target, screenProjection(target.width(), target.height()), corners, flat);
}

glm::mat4 Rasterizer::unitSquareProjection() {
    return glm::orthoLH_ZO(0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 1.0f);
}

glm::mat4 Rasterizer::screenProjection(int width, int height) {
    return glm::orthoLH_ZO(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
}

namespace {

// Signed distances to the clip planes, inside when >= 0: x and y within -w..w, z within 0..w,
// and w clearly positive so the divide is safe.
constexpr int kPlaneCount = 7;

float planeDistance(const glm::vec4& p, int plane) {
    switch (plane) {
        case 0:
            return p.w + p.x;
        case 1:
            return p.w - p.x;
        case 2:
            return p.w + p.y;
        case 3:
            return p.w - p.y;
        case 4:
            return p.z;
        case 5:
            return p.w - p.z;
        default:
            return p.w - 1e-6f;
    }
}

unsigned outcode(const glm::vec4& p) {
    unsigned code = 0;
    for (int i = 0; i < kPlaneCount; ++i) {
        if (planeDistance(p, i) < 0.0f) code |= 1u << i;
    }
    return code;
}

bool finite(const glm::vec4& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.w);
}

}  // namespace

void Rasterizer::clipAndDraw(const Context& context, const ClipVertex& a, const ClipVertex& b,
                             const ClipVertex& c) {
    if (!finite(a.position) || !finite(b.position) || !finite(c.position)) return;
    const unsigned ca = outcode(a.position);
    const unsigned cb = outcode(b.position);
    const unsigned cc = outcode(c.position);
    if ((ca | cb | cc) == 0) {
        rasterize(context, a, b, c);
        return;
    }
    if ((ca & cb & cc) != 0) return;

    polygon_.assign({a, b, c});
    const unsigned crossed = ca | cb | cc;
    for (int plane = 0; plane < kPlaneCount; ++plane) {
        if ((crossed & (1u << plane)) == 0) continue;
        scratch_.clear();
        for (std::size_t i = 0; i < polygon_.size(); ++i) {
            const ClipVertex& from = polygon_[i];
            const ClipVertex& to = polygon_[(i + 1) % polygon_.size()];
            const float df = planeDistance(from.position, plane);
            const float dt = planeDistance(to.position, plane);
            if (df >= 0.0f) scratch_.push_back(from);
            if ((df >= 0.0f) != (dt >= 0.0f)) {
                const float t = df / (df - dt);
                scratch_.push_back({from.position + (to.position - from.position) * t,
                                    from.uv + (to.uv - from.uv) * t, Color::lerp(from.color, to.color, t)});
            }
        }
        polygon_.swap(scratch_);
        if (polygon_.size() < 3) return;
    }
    for (std::size_t i = 1; i + 1 < polygon_.size(); ++i)
        rasterize(context, polygon_[0], polygon_[i], polygon_[i + 1]);
}

void Rasterizer::rasterize(const Context& context, const ClipVertex& a, const ClipVertex& b,
                           const ClipVertex& c) {
    const DrawState& state = *context.state;
    const ClipVertex* in[3] = {&a, &b, &c};
    ScreenVertex v[3];
    for (int i = 0; i < 3; ++i) {
        const glm::vec4& p = in[i]->position;
        const float invW = 1.0f / p.w;
        const double sx = (static_cast<double>(p.x) * invW * 0.5 + 0.5) * context.width;
        const double sy = (static_cast<double>(p.y) * invW * 0.5 + 0.5) * context.height;
        v[i].x = std::llround(sx * kSub);
        v[i].y = std::llround(sy * kSub);
        v[i].fx = static_cast<double>(v[i].x) / kSub;
        v[i].fy = static_cast<double>(v[i].y) / kSub;
        v[i].z = clamp01(p.z * invW);
        v[i].q = invW;
    }
    std::int64_t area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
    if (area == 0) return;
    if (area < 0) {  // make it counter-clockwise so "inside" means every edge function >= 0
        std::swap(v[1], v[2]);
        std::swap(in[1], in[2]);
        area = -area;
    }

    // Pixel rows and columns whose centres the triangle's bounds hold, inside the clip.
    const std::int64_t minX = std::min({v[0].x, v[1].x, v[2].x});
    const std::int64_t maxX = std::max({v[0].x, v[1].x, v[2].x});
    const std::int64_t minY = std::min({v[0].y, v[1].y, v[2].y});
    const std::int64_t maxY = std::max({v[0].y, v[1].y, v[2].y});
    const std::int64_t px0 = std::max<std::int64_t>(ceilDiv(minX - kHalf, kSub), context.clip.x);
    const std::int64_t px1 = std::min<std::int64_t>(floorDiv(maxX - kHalf, kSub), context.clip.xMax() - 1);
    const std::int64_t py0 = std::max<std::int64_t>(ceilDiv(minY - kHalf, kSub), context.clip.y);
    const std::int64_t py1 = std::min<std::int64_t>(floorDiv(maxY - kHalf, kSub), context.clip.yMax() - 1);
    if (px0 > px1 || py0 > py1) return;
    ++stats_.triangles;

    // Edge functions E(p) = A (p.x - a.x) + B (p.y - a.y), >= 0 inside. A pixel centre exactly on
    // an edge belongs to one of the two triangles that share the edge: the one for which the
    // edge runs with A > 0 (or A == 0 and B < 0); the other one needs E > 0.
    struct Edge {
        std::int64_t a, b, ox, oy, bias;
    };
    Edge edges[3];
    for (int i = 0; i < 3; ++i) {
        const ScreenVertex& from = v[i];
        const ScreenVertex& to = v[(i + 1) % 3];
        Edge& e = edges[i];
        e.a = from.y - to.y;
        e.b = to.x - from.x;
        e.ox = from.x;
        e.oy = from.y;
        const bool owned = e.a > 0 || (e.a == 0 && e.b < 0);
        e.bias = owned ? 0 : -1;
    }

    // Attribute planes, relative to vertex 0. Triangles whose corners share one depth in view
    // (sprites facing the camera, every 2D draw) are affine: no divide per pixel.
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

    const Plane zPlane = plane(v[0].z, v[1].z, v[2].z);
    const Plane qPlane = plane(q[0], q[1], q[2]);
    const Plane uPlane = plane(in[0]->uv.x * q[0], in[1]->uv.x * q[1], in[2]->uv.x * q[2]);
    const Plane vPlane = plane(in[0]->uv.y * q[0], in[1]->uv.y * q[1], in[2]->uv.y * q[2]);
    const bool flatColor = in[0]->color == in[1]->color && in[0]->color == in[2]->color;
    Plane colorPlanes[4];
    if (!flatColor) {
        colorPlanes[0] = plane(in[0]->color.r * q[0], in[1]->color.r * q[1], in[2]->color.r * q[2]);
        colorPlanes[1] = plane(in[0]->color.g * q[0], in[1]->color.g * q[1], in[2]->color.g * q[2]);
        colorPlanes[2] = plane(in[0]->color.b * q[0], in[1]->color.b * q[1], in[2]->color.b * q[2]);
        colorPlanes[3] = plane(in[0]->color.a * q[0], in[1]->color.a * q[1], in[2]->color.a * q[2]);
    }
    const Color flat = in[0]->color;

    const float tw = context.textureWidth;
    const float th = context.textureHeight;
    float affineLod = 0.0f;
    if (!perspective && context.needLod) {
        const float ax = (uPlane.dx * tw) * (uPlane.dx * tw) + (vPlane.dx * th) * (vPlane.dx * th);
        const float ay = (uPlane.dy * tw) * (uPlane.dy * tw) + (vPlane.dy * th) * (vPlane.dy * th);
        const float rho2 = std::max(ax, ay);
        affineLod = rho2 > 0.0f ? 0.5f * std::log2(rho2) : 0.0f;
    }

    Color* colors = context.target->colorBuffer().data();
    float* depths = context.target->depthBuffer().data();
    std::uint8_t* stencils = context.target->stencilBuffer().data();
    const sampler::BoundTexture* texture = context.texture;
    const bool hasCutoff = state.alphaCutoff >= 0.0f;
    const bool stencilInside = state.stencilTest == StencilTest::Inside;
    const bool stencilOutside = state.stencilTest == StencilTest::Outside;
    const auto ox = static_cast<float>(v[0].fx);
    const auto oy = static_cast<float>(v[0].fy);
    std::uint64_t written = 0;

    for (std::int64_t py = py0; py <= py1; ++py) {
        const std::int64_t centreY = py * kSub + kHalf;
        std::int64_t lo = px0;
        std::int64_t hi = px1;
        for (const Edge& e : edges) {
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
        if (lo > hi) continue;

        const float rx = static_cast<float>(lo) + 0.5f - ox;
        const float ry = static_cast<float>(py) + 0.5f - oy;
        auto rowStart = [&](const Plane& p) { return p.f0 + p.dx * rx + p.dy * ry; };
        const float z0 = rowStart(zPlane);
        const float q0 = rowStart(qPlane);
        const float u0 = rowStart(uPlane);
        const float v0 = rowStart(vPlane);
        float c0[4] = {0, 0, 0, 0};
        if (!flatColor) {
            for (int k = 0; k < 4; ++k) c0[k] = rowStart(colorPlanes[k]);
        }
        const std::size_t row = static_cast<std::size_t>(py) * context.width;

        for (std::int64_t px = lo; px <= hi; ++px) {
            const std::size_t index = row + static_cast<std::size_t>(px);
            if (stencilInside && (stencils[index] & state.stencilReadBits) == 0) continue;
            if (stencilOutside && (stencils[index] & state.stencilReadBits) != 0) continue;
            const auto k = static_cast<float>(px - lo);
            const float z = z0 + zPlane.dx * k;
            if (state.depthTest && !(z <= depths[index])) continue;

            const float w = perspective ? 1.0f / (q0 + qPlane.dx * k) : 1.0f;
            Color fragment = flat;
            if (!flatColor) {
                fragment = {(c0[0] + colorPlanes[0].dx * k) * w, (c0[1] + colorPlanes[1].dx * k) * w,
                            (c0[2] + colorPlanes[2].dx * k) * w, (c0[3] + colorPlanes[3].dx * k) * w};
            }
            if (texture) {
                const float u = (u0 + uPlane.dx * k) * w;
                const float tv = (v0 + vPlane.dx * k) * w;
                float lod = affineLod;
                if (perspective && context.needLod) {
                    // d(u)/dx of u = (u q) / q, per screen pixel, in texels.
                    const float dudx = (uPlane.dx - u * qPlane.dx) * w * tw;
                    const float dvdx = (vPlane.dx - tv * qPlane.dx) * w * th;
                    const float dudy = (uPlane.dy - u * qPlane.dy) * w * tw;
                    const float dvdy = (vPlane.dy - tv * qPlane.dy) * w * th;
                    const float rho2 = std::max(dudx * dudx + dvdx * dvdx, dudy * dudy + dvdy * dvdy);
                    lod = 0.5f * fastLog2(rho2);
                }
                fragment = fragment * texture->sample(u, tv, lod);
            }
            if (hasCutoff && fragment.a <= state.alphaCutoff) continue;
            if (state.stencilWriteBits != 0) stencils[index] |= state.stencilWriteBits;
            if (state.colorWrite) blend(colors[index], fragment, state.blend);
            if (state.depthWrite) depths[index] = z;
            ++written;
        }
    }
    stats_.fragments += written;
}

}  // namespace engine
