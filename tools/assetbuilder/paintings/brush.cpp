#include "assetbuilder/paintings/brush.h"

#include "assetbuilder/paintings/noise.h"

#include <algorithm>
#include <cmath>

namespace paintings {

namespace {

// Samples across the brush; everything that depends only on the position across the stroke is
// looked up here rather than worked out per pixel.
constexpr int kBristleTable = 64;

struct BristleSample {
    float bristle;  // bristle density 0..1
    float cover;    // paint laid down: streaks and the ragged rim
    float shade;    // lighter and darker streaks
    float ridge;    // paint height across the stroke
};

// Bristle density across the stroke: a 1D noise over `count` bristles.
float bristleAt(float across, std::uint32_t seed, float count) {
    const float x = (across + 1.0f) * 0.5f * count;
    const float f = std::floor(x);
    const int i = static_cast<int>(f);
    const float t = x - f;
    const float a = hashUnit(i, 0, seed);
    const float b = hashUnit(i + 1, 0, seed);
    return a + (b - a) * (t * t * (3.0f - 2.0f * t));
}

}  // namespace

// What every segment of one stroke shares.
struct PaintSurface::Brush {
    const Stroke& stroke;
    float bristles;  // streak strength for this brush size
    float dryStart;  // position along the stroke where it starts to run dry
    float taper;     // how much narrower the tail end is
    BristleSample table[kBristleTable + 1];
};

// One piece of the path. It paints the band beside it; the first and last add round caps, and
// each joint fills the wedge on the outside of the turn that neither band reaches.
struct PaintSurface::Segment {
    Vec2 a;
    Vec2 b;
    float along0;
    float along1;
    bool first;
    bool last;
    Vec2 nextB;  // end of the following segment (when not last)
};

PaintSurface::PaintSurface(int size, const Image& ground)
    : size_(size), colour_(size, size), height_(static_cast<std::size_t>(size) * size, 0.0f) {
    const float inv = 1.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            colour_.set(
                x, y,
                ground.sample((static_cast<float>(x) + 0.5f) * inv, (static_cast<float>(y) + 0.5f) * inv));
        }
    }
}

void PaintSurface::apply(const Stroke& stroke) {
    if (stroke.path.empty() || stroke.radius <= 0.0f) return;
    Brush brush{stroke,
                stroke.bristles * std::clamp(stroke.radius / 3.0f, 0.0f, 1.0f),
                1.0f - stroke.dryness,
                stroke.taper,
                {}};
    // Wider brushes carry more, finer bristles; tiny ones are nearly smooth.
    const float count = std::clamp(stroke.radius * 0.6f, 3.0f, 16.0f);
    for (int i = 0; i <= kBristleTable; ++i) {
        const float across = 2.0f * static_cast<float>(i) / kBristleTable - 1.0f;
        const float b = bristleAt(across, stroke.seed, count);
        BristleSample& sample = brush.table[i];
        sample.bristle = b;
        // Streaks: bristles lay down more or less paint, and the outer ones leave a ragged edge.
        sample.cover =
            (1.0f - brush.bristles * 0.5f * (1.0f - b) * (1.0f - b)) *
            (1.0f - smoothstep(0.7f, 1.0f, std::fabs(across) + (1.0f - b) * 0.35f * brush.bristles));
        sample.shade = 1.0f + brush.bristles * 0.1f * (b - 0.5f);
        // Paint piles up in the middle and along the bristles.
        sample.ridge = stroke.thickness * (0.6f + 0.4f * b) * (1.0f - 0.35f * across * across);
    }
    const std::vector<Vec2>& path = stroke.path;
    if (path.size() == 1) {
        paintSegment(brush, {path[0], path[0], 0.0f, 0.0f, true, true, path[0]});
        return;
    }
    float total = 0.0f;
    for (std::size_t i = 1; i < path.size(); ++i) {
        total += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
    }
    float walked = 0.0f;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const float len = std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
        const float t0 = total > 0.0f ? walked / total : 0.0f;
        walked += len;
        const float t1 = total > 0.0f ? walked / total : 0.0f;
        const bool last = i + 1 == path.size();
        paintSegment(brush, {path[i - 1], path[i], t0, t1, i == 1, last, last ? path[i] : path[i + 1]});
    }
}

void PaintSurface::paintSegment(const Brush& brush, const Segment& seg) {
    const Stroke& stroke = brush.stroke;
    const float r = stroke.radius;
    const float dx = seg.b.x - seg.a.x;
    const float dy = seg.b.y - seg.a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // Unit direction and normal; a dot has no direction, so use a fixed one.
    const float ux = len > 0.0f ? dx / len : 1.0f;
    const float uy = len > 0.0f ? dy / len : 0.0f;
    const float nx = -uy;
    const float ny = ux;
    const float edge = std::min(1.0f, r * 0.5f);  // antialiased rim, in pixels
    const float invEdge = 1.0f / edge;
    const float pad = r + edge;
    const float invR = 1.0f / r;
    const float invLen = len > 0.0f ? 1.0f / len : 0.0f;
    // The following segment, for the joint: pixels it covers itself are left to it.
    const float nlx = seg.nextB.x - seg.b.x;
    const float nly = seg.nextB.y - seg.b.y;
    // The rectangle that holds this segment's share: from a (or its cap) to past b.
    const float back = seg.first ? pad : 0.0f;
    const Vec2 corners[4] = {{seg.a.x - ux * back + nx * pad, seg.a.y - uy * back + ny * pad},
                             {seg.b.x + ux * pad + nx * pad, seg.b.y + uy * pad + ny * pad},
                             {seg.b.x + ux * pad - nx * pad, seg.b.y + uy * pad - ny * pad},
                             {seg.a.x - ux * back - nx * pad, seg.a.y - uy * back - ny * pad}};
    float minY = corners[0].y;
    float maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(size_, static_cast<int>(std::ceil(maxY)) + 1);
    const float opacity = stroke.opacity;
    const Rgb colour = stroke.colour;
    for (int y = y0; y < y1; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        // The rectangle's span on this row: where the row crosses its edges.
        float lo = 1e30f;
        float hi = -1e30f;
        for (int e = 0; e < 4; ++e) {
            const Vec2 p = corners[e];
            const Vec2 q = corners[(e + 1) & 3];
            if ((p.y - cy) * (q.y - cy) > 0.0f) continue;
            if (p.y == q.y) {
                lo = std::min({lo, p.x, q.x});
                hi = std::max({hi, p.x, q.x});
                continue;
            }
            const float x = p.x + (cy - p.y) * (q.x - p.x) / (q.y - p.y);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        const int x0 = std::max(0, static_cast<int>(std::floor(lo - 0.5f)));
        const int x1 = std::min(size_, static_cast<int>(std::ceil(hi + 0.5f)));
        if (x0 >= x1) continue;
        const float py = cy - seg.a.y;
        float* dst = colour_.row(y) + static_cast<std::size_t>(x0) * 3;
        float* hgt = &height_[static_cast<std::size_t>(y) * size_ + x0];
        for (int x = x0; x < x1; ++x, dst += 3, ++hgt) {
            const float px = static_cast<float>(x) + 0.5f - seg.a.x;
            float t = px * ux + py * uy;        // pixels along the segment
            const float s = px * nx + py * ny;  // pixels across it
            float dist = std::fabs(s);
            if (t < 0.0f) {
                if (!seg.first) continue;
                dist = std::sqrt(t * t + s * s);
                t = 0.0f;
            } else if (t > len) {
                // Past the end: the cap of the last segment, or the joint's outer wedge.
                if (!seg.last && (px - dx) * nlx + (py - dy) * nly >= 0.0f) continue;
                const float e = t - len;
                dist = std::sqrt(e * e + s * s);
                t = len;
            }
            if (dist >= pad) continue;
            const float along = seg.along0 + (seg.along1 - seg.along0) * (t * invLen);
            // The brush lifts toward the end, so the stroke tapers.
            float lift = 1.0f;
            float acrossScale = invR;
            if (along > 0.6f) {
                lift = 1.0f - brush.taper * (along - 0.6f) * 2.5f;
                acrossScale = invR / lift;
            }
            float c = std::min(1.0f, (r * lift - dist) * invEdge + 0.5f);
            if (c <= 0.0f) continue;
            const float across = std::clamp(s * acrossScale, -1.0f, 1.0f);
            const BristleSample& bs =
                brush.table[static_cast<int>((across + 1.0f) * (0.5f * kBristleTable) + 0.5f)];
            c *= bs.cover;
            // Dry tail: bristles give out one by one toward the end.
            if (along > brush.dryStart) {
                const float dry = (along - brush.dryStart) / stroke.dryness;
                c *= smoothstep(dry - 0.25f, dry + 0.05f, bs.bristle * 1.1f);
            }
            const float alpha = c * opacity;
            if (alpha <= 0.0f) continue;
            dst[0] += (colour.r * bs.shade - dst[0]) * alpha;
            dst[1] += (colour.g * bs.shade - dst[1]) * alpha;
            dst[2] += (colour.b * bs.shade - dst[2]) * alpha;
            // Thicker where the brush first touched.
            const float ridge = bs.ridge * (1.1f - 0.3f * along);
            *hgt += (ridge - *hgt) * alpha;
        }
    }
}

}  // namespace paintings
