/*
 * Paints anti-aliased shapes on the CPU into a buffer of straight-alpha float colours. Each shape
 * method gives blendShape a bounding box and a coverage function built from a distance to the
 * shape's edge; blendShape samples it at pixel centres and blendPixel composites the result over
 * the buffer. Calls layer in order, so a later shape covers an earlier one, and clipToRoundedRect
 * trims only what was drawn before it. The fill methods replace pixels outright, so they belong
 * before the shapes. toTexture hands the finished buffer to a new texture.
 */
#include "app/scenes/picture.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

using engine::Color;
using engine::Vec2;

// Coverage of a pixel whose centre lies `distance` outside an edge (negative inside).
float edgeCoverage(float distance, float softness) {
    // The floor of 0.5 keeps the division finite when softness is zero. With softness 1, coverage
    // falls from 1 at half a pixel inside to 0 at half a pixel outside; with 4, the ramp runs from
    // 2 inside to 2 outside.
    const float s = std::max(softness, 0.5f);
    return std::clamp(0.5f - distance / s, 0.0f, 1.0f);
}

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // The clamp holds the nearest point between a and b, which gives thick segments round ends.
    // When a equals b, t is 0 and the result is the distance to that point.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Positive when b lies counter-clockwise of a, with y pointing up.
float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace

// Sizes below 1 become 1, so the buffer is never empty and the clamps in pixel() have a valid
// range. pixels_ is sized from width_ and height_, so those must stay declared before it. The
// matte's own alpha is ignored.
Picture::Picture(int width, int height, Color matte)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
              Color(matte.r, matte.g, matte.b, 0.0f)) {}

Color Picture::pixel(int x, int y) const {
    // Reads outside the picture return the nearest edge pixel, so x = -3 gives column 0.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

void Picture::fill(const std::function<Color(float, float)>& fn) {
    for (int y = 0; y < height_; ++y) {
        // Sampling at pixel centres means v stops short of 0 and 1: a height of 4 gives 0.125,
        // 0.375, 0.625 and 0.875.
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height_);
        for (int x = 0; x < width_; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width_);
            pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(x)] = fn(u, v);
        }
    }
}

void Picture::verticalGradient(const Color& bottom, const Color& top) {
    fill([&](float, float v) { return Color::lerp(bottom, top, v); });
}

void Picture::blendPixel(int x, int y, const Color& color, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0.0f) return;
    Color& d =
        pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    const float sa = color.a * coverage;
    const float oa = sa + d.a * (1.0f - sa);
    // Leaves the matte colour in place and avoids dividing by a zero alpha.
    if (oa <= 0.0f) return;
    // Weight of the old colour in the result. Half-transparent white over opaque black gives sa
    // 0.5, keep 0.5 and oa 1, so grey 0.5; over a fully transparent pixel keep is 0 and the matte
    // does not tint the shape.
    const float keep = d.a * (1.0f - sa);
    d = Color((color.r * sa + d.r * keep) / oa, (color.g * sa + d.g * keep) / oa,
              (color.b * sa + d.b * keep) / oa, oa);
}

void Picture::blendShape(Vec2 min, Vec2 max, const Color& color, const std::function<float(Vec2)>& coverage) {
    // The box is cut to the picture; a shape wholly outside leaves an empty range and the loops do
    // nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor(min.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(min.y)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(max.x)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(max.y)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            blendPixel(x, y, color, coverage(p));
        }
    }
}

void Picture::disc(Vec2 centre, float radius, const Color& color, float softness) {
    const float reach = radius + softness + 1.0f;
    blendShape(centre - Vec2(reach), centre + Vec2(reach), color,
               [&](Vec2 p) { return edgeCoverage(glm::length(p - centre) - radius, softness); });
}

void Picture::ring(Vec2 centre, float radius, float thickness, const Color& color) {
    const float reach = radius + thickness + 2.0f;
    blendShape(centre - Vec2(reach), centre + Vec2(reach), color, [&](Vec2 p) {
        // The band is centred on the radius: radius 10 with thickness 4 covers distances 8 to 12
        // from the centre.
        return edgeCoverage(std::abs(glm::length(p - centre) - radius) - thickness * 0.5f, 1.0f);
    });
}

float Picture::roundedRectDistance(Vec2 p, Vec2 min, Vec2 max, float radius) {
    const Vec2 centre = (min + max) * 0.5f;
    const Vec2 half = (max - min) * 0.5f;
    // Capping the radius at half the shorter side keeps the inner box in the next line from having
    // negative extents.
    const float r = std::min({radius, half.x, half.y});
    const Vec2 q = glm::abs(p - centre) - (half - Vec2(r));
    const Vec2 outside = glm::max(q, Vec2(0.0f));
    return glm::length(outside) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

void Picture::roundedRect(Vec2 min, Vec2 max, float radius, const Color& color, float softness) {
    const Vec2 reach(softness + 1.0f);
    blendShape(min - reach, max + reach, color,
               [&](Vec2 p) { return edgeCoverage(roundedRectDistance(p, min, max, radius), softness); });
}

void Picture::roundedFrame(Vec2 min, Vec2 max, float radius, float thickness, const Color& color) {
    blendShape(min - Vec2(1.0f), max + Vec2(1.0f), color, [&](Vec2 p) {
        const float d = roundedRectDistance(p, min, max, radius);
        // The smaller coverage keeps only the overlap of the inside of the outer edge and the
        // outside of the inner one. With thickness 3, d = -1 gives 1 from both, while d = -5 gives
        // 0 from the second.
        return std::min(edgeCoverage(d, 1.0f), edgeCoverage(-d - thickness, 1.0f));
    });
}

void Picture::segment(Vec2 a, Vec2 b, float thickness, const Color& color) {
    const float half = thickness * 0.5f;
    blendShape(glm::min(a, b) - Vec2(half + 1.0f), glm::max(a, b) + Vec2(half + 1.0f), color,
               [&](Vec2 p) { return edgeCoverage(segmentDistance(p, a, b) - half, 1.0f); });
}

void Picture::triangle(Vec2 a, Vec2 b, Vec2 c, const Color& color) {
    // Swapping to counter-clockwise order makes the three cross products below non-negative
    // inside, whatever order the caller used.
    if (cross(b - a, c - a) < 0.0f) std::swap(b, c);
    blendShape(glm::min(a, glm::min(b, c)) - Vec2(1.0f), glm::max(a, glm::max(b, c)) + Vec2(1.0f), color,
               [&](Vec2 p) {
                   // Inside all three edges; outside, the distance to the nearest edge.
                   const bool inside =
                       cross(b - a, p - a) >= 0 && cross(c - b, p - b) >= 0 && cross(a - c, p - c) >= 0;
                   const float d = std::min(
                       {segmentDistance(p, a, b), segmentDistance(p, b, c), segmentDistance(p, c, a)});
                   return edgeCoverage(inside ? -d : d, 1.0f);
               });
}

void Picture::clipToRoundedRect(Vec2 min, Vec2 max, float radius) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            Color& d = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                               static_cast<std::size_t>(x)];
            // Only alpha is scaled; the colour stays for filtering. The loop visits the whole
            // picture because pixels far outside the rectangle must be cleared too. Clipping twice
            // thins the edge: 0.5 becomes 0.25.
            d.a *= edgeCoverage(roundedRectDistance(p, min, max, radius), 1.0f);
        }
    }
}

std::shared_ptr<engine::Texture2D> Picture::toTexture() const {
    auto texture = std::make_shared<engine::Texture2D>(width_, height_, engine::TextureFormat::RGBA32, true);
    texture->setPixels(std::span<const Color>(pixels_));
    texture->setFilterMode(engine::FilterMode::Trilinear);
    texture->apply(true);
    return texture;
}

}  // namespace app
