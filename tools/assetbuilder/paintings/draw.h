// Drawing helpers for the reference pictures: per-pixel loops over unit coordinates (u across,
// v down, both 0..1 on the square picture) and soft-edged coverage of simple shapes.
#pragma once

#include "assetbuilder/paintings/image.h"
#include "assetbuilder/paintings/noise.h"

#include <algorithm>
#include <cmath>

namespace paintings {

// Calls fn(u, v, colour) for every pixel of the unit rectangle [u0, u1] x [v0, v1]; fn changes
// the colour in place.
template <class Fn>
void shadeRect(Image& image, float u0, float v0, float u1, float v1, Fn fn) {
    const float n = static_cast<float>(image.width());
    const int x0 = std::clamp(static_cast<int>(std::floor(u0 * n)), 0, image.width());
    const int x1 = std::clamp(static_cast<int>(std::ceil(u1 * n)), 0, image.width());
    const int y0 = std::clamp(static_cast<int>(std::floor(v0 * n)), 0, image.height());
    const int y1 = std::clamp(static_cast<int>(std::ceil(v1 * n)), 0, image.height());
    const float inv = 1.0f / n;
    for (int y = y0; y < y1; ++y) {
        float* p = image.row(y) + static_cast<std::size_t>(x0) * 3;
        const float v = (static_cast<float>(y) + 0.5f) * inv;
        for (int x = x0; x < x1; ++x, p += 3) {
            Rgb c{p[0], p[1], p[2]};
            fn((static_cast<float>(x) + 0.5f) * inv, v, c);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
}

template <class Fn>
void shadeAll(Image& image, Fn fn) {
    shadeRect(image, 0.0f, 0.0f, 1.0f, 1.0f, fn);
}

inline void blend(Rgb& c, Rgb paint, float alpha) {
    if (alpha > 0.0f) c = mix(c, paint, std::min(alpha, 1.0f));
}

// 1 inside, 0 outside, with a soft rim `soft` wide (unit coordinates) on the border.
inline float coverageOf(float signedDistance, float soft) {
    return std::clamp(0.5f - signedDistance / soft, 0.0f, 1.0f);
}

inline float circleDistance(float u, float v, float cx, float cy, float r) {
    return std::hypot(u - cx, v - cy) - r;
}

inline float ellipseDistance(float u, float v, float cx, float cy, float rx, float ry) {
    const float dx = (u - cx) / rx;
    const float dy = (v - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
}

inline float boxDistance(float u, float v, float u0, float v0, float u1, float v1) {
    const float dx = std::max(u0 - u, u - u1);
    const float dy = std::max(v0 - v, v - v1);
    return std::max(dx, dy);
}

// Distance to the segment a-b minus a radius: a capsule.
inline float capsuleDistance(float u, float v, float ax, float ay, float bx, float by, float r) {
    const float dx = bx - ax;
    const float dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0.0f ? std::clamp(((u - ax) * dx + (v - ay) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(u - ax - t * dx, v - ay - t * dy) - r;
}

// Signed distance to a triangle (negative inside).
float triangleDistance(float u, float v, float ax, float ay, float bx, float by, float cx, float cy);

}  // namespace paintings
