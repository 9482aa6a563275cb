#include "engine/render/triangle_setup.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace engine::raster {

namespace {

using sampler::Float4;
using sampler::load;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
    return -floorDiv(-a, b);
}

// floorDiv(n, d) for d > 0 from an estimate through `inverse` = 1 / d, corrected exactly (the
// estimate is off by at most one for the values edges produce, below 2^53).
std::int64_t floorDivBy(std::int64_t n, std::int64_t d, double inverse) {
    auto q = static_cast<std::int64_t>(static_cast<double>(n) * inverse);
    while (q * d > n) {
        --q;
    }
    while ((q + 1) * d <= n) {
        ++q;
    }
    return q;
}

// std::llround without the library call: half-way values round away from zero.
std::int64_t roundToInt(double x) {
    const auto t = static_cast<std::int64_t>(x);  // toward zero, exact below 2^63
    const double frac = x - static_cast<double>(t);
    return frac >= 0.5 ? t + 1 : (frac <= -0.5 ? t - 1 : t);
}

float clampDepth(float z) {
    return z > 0.0f ? (z < 1.0f ? z : 1.0f) : 0.0f;
}

struct ScreenVertex {
    std::int64_t x = 0;  // fixed point
    std::int64_t y = 0;
    double fx = 0.0;  // the same position in pixels
    double fy = 0.0;
    float z = 0.0f;
    float q = 1.0f;  // 1 / w
};

ScreenVertex toScreen(const glm::vec4& p, int width, int height) {
    ScreenVertex v;
    const float invW = 1.0f / p.w;
    const double sx = (static_cast<double>(p.x) * invW * 0.5 + 0.5) * width;
    const double sy = (static_cast<double>(p.y) * invW * 0.5 + 0.5) * height;
    v.x = roundToInt(sx * kSub);
    v.y = roundToInt(sy * kSub);
    v.fx = static_cast<double>(v.x) / kSub;
    v.fy = static_cast<double>(v.y) / kSub;
    v.z = clampDepth(p.z * invW);
    v.q = invW;
    return v;
}

// A pixel centre exactly on an edge belongs to one of the two triangles sharing the edge: the
// one for which the edge runs with a > 0 (or a == 0 and b < 0); the other needs E > 0.
Edge makeEdge(const ScreenVertex& from, const ScreenVertex& to) {
    Edge e;
    e.a = from.y - to.y;
    e.b = to.x - from.x;
    e.ox = from.x;
    e.oy = from.y;
    e.bias = (e.a > 0 || (e.a == 0 && e.b < 0)) ? 0 : -1;
    e.inverse = e.a != 0 ? 1.0 / static_cast<double>((e.a > 0 ? e.a : -e.a) * kSub) : 0.0;
    return e;
}

}  // namespace

bool setupTriangle(const Corner& a, const Corner& b, const Corner& c, int width, int height,
                   const RectInt& clip, Setup& s) {
    const Corner* in[3] = {&a, &b, &c};
    ScreenVertex v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = toScreen(in[i]->position, width, height);
    }
    const std::int64_t area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
    if (area == 0) {
        return false;
    }
    if (area < 0) {  // counter-clockwise, so "inside" means every edge function >= 0
        std::swap(v[1], v[2]);
        std::swap(in[1], in[2]);
    }

    // Rows and columns whose pixel centres lie in the triangle's bounds and in the clip.
    const std::int64_t minX = std::min({v[0].x, v[1].x, v[2].x});
    const std::int64_t maxX = std::max({v[0].x, v[1].x, v[2].x});
    const std::int64_t minY = std::min({v[0].y, v[1].y, v[2].y});
    const std::int64_t maxY = std::max({v[0].y, v[1].y, v[2].y});
    s.px0 = std::max<std::int64_t>(ceilDiv(minX - kHalf, kSub), clip.x);
    s.px1 = std::min<std::int64_t>(floorDiv(maxX - kHalf, kSub), clip.xMax() - 1);
    s.py0 = std::max<std::int64_t>(ceilDiv(minY - kHalf, kSub), clip.y);
    s.py1 = std::min<std::int64_t>(floorDiv(maxY - kHalf, kSub), clip.yMax() - 1);
    if (s.px0 > s.px1 || s.py0 > s.py1) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        s.edges[i] = makeEdge(v[i], v[(i + 1) % 3]);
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
    s.perspective = std::max(std::abs(w1 - w0), std::abs(w2 - w0)) > 1e-6f * wMax;
    const float q[3] = {s.perspective ? v[0].q : 1.0f, s.perspective ? v[1].q : 1.0f,
                        s.perspective ? v[2].q : 1.0f};

    s.ox = static_cast<float>(v[0].fx);
    s.oy = static_cast<float>(v[0].fy);
    s.z = plane(v[0].z, v[1].z, v[2].z);
    s.zMin = std::min({v[0].z, v[1].z, v[2].z});
    s.zMax = std::max({v[0].z, v[1].z, v[2].z});
    s.q = plane(q[0], q[1], q[2]);
    s.u = plane(in[0]->uv.x * q[0], in[1]->uv.x * q[1], in[2]->uv.x * q[2]);
    s.v = plane(in[0]->uv.y * q[0], in[1]->uv.y * q[1], in[2]->uv.y * q[2]);
    s.flat = load(in[0]->color);
    s.flatColor = in[0]->color == in[1]->color && in[0]->color == in[2]->color;
    s.opaqueCorners = in[0]->color.a >= 1.0f && in[1]->color.a >= 1.0f && in[2]->color.a >= 1.0f;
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
    return true;
}

void rowSpan(const Setup& s, std::int64_t py, std::int64_t& lo, std::int64_t& hi) {
    const std::int64_t centreY = py * kSub + kHalf;
    lo = s.px0;
    hi = s.px1;
    for (const Edge& e : s.edges) {
        const std::int64_t rowValue = e.a * (kHalf - e.ox) + e.b * (centreY - e.oy) + e.bias;
        const std::int64_t step = e.a * kSub;
        if (step > 0) {
            lo = std::max(lo, -floorDivBy(rowValue, step, e.inverse));
        } else if (step < 0) {
            hi = std::min(hi, floorDivBy(rowValue, -step, e.inverse));
        } else if (rowValue < 0) {
            hi = lo - 1;
        }
    }
}

float affineLod(const Setup& s, float tw, float th) {
    const float ax = (s.u.dx * tw) * (s.u.dx * tw) + (s.v.dx * th) * (s.v.dx * th);
    const float ay = (s.u.dy * tw) * (s.u.dy * tw) + (s.v.dy * th) * (s.v.dy * th);
    const float rho2 = std::max(ax, ay);
    return rho2 > 0.0f ? 0.5f * std::log2(rho2) : 0.0f;
}

float fastLog2(float x) {
    const auto bits = std::bit_cast<std::uint32_t>(x);
    const float exponent = static_cast<float>(static_cast<int>((bits >> 23) & 255u) - 127);
    const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u);
    return exponent - 2.4968459f +
           m * (4.0285475f + m * (-2.0812137f + m * (0.62887341f + m * -0.07915813f)));
}

}  // namespace engine::raster
