/*
 * Turns a reference picture into strokes, one layer at a time. For each layer paintLayers sizes
 * the brush and blurs the target to suit it, paintLayer picks start points where the canvas is
 * still off, and makeStroke traces a path from each along the flow field. The surface carries the
 * result from layer to layer, so the order of the list shapes the picture. The random draws come
 * from one generator in sequence, so adding or reordering a draw shifts the ones after it.
 */
#include "assetbuilder/paintings/painter.h"

#include <algorithm>
#include <cmath>

namespace paintings {

PaintStyle impressionistStyle() {
    PaintStyle style;
    // The threshold of 0 makes the first layer cover the whole canvas; the finer ones need a
    // rising error, 0.045 to 0.065.
    style.layers = {
        {0.026f, 2.0f, 5.0f, 1.6f, 0.0f, 0.95f, 0.035f},
        {0.013f, 2.0f, 5.0f, 1.3f, 0.045f, 0.92f, 0.03f},
        {0.0065f, 1.5f, 5.0f, 1.2f, 0.055f, 0.9f, 0.025f},
        {0.0035f, 1.0f, 4.0f, 1.0f, 0.065f, 0.9f, 0.02f},
    };
    return style;
}

namespace {

// Holds references, so it must not outlive the loop turn in paintLayers that owns the target.
struct LayerContext {
    const Image& target;  // reference blurred to the layer's brush size
    const FlowField& flow;
    const PaintStyle& style;
    const PaintLayer& layer;
    float radius;  // pixels
    float size;    // picture side in pixels
};

// Mean colour error between the canvas and the target over one grid cell, on a few samples.
// The target may be smaller than the canvas (by a whole factor).
float cellError(const Image& canvas, const Image& target, int x0, int y0, int cell) {
    const int step = std::max(1, cell / 4);
    // On a 1024 canvas with a 512 target the factor is 2, so canvas pixel (10, 6) is compared with
    // target pixel (5, 3).
    const int factor = std::max(1, canvas.width() / target.width());
    float sum = 0.0f;
    int n = 0;
    for (int y = y0; y < std::min(y0 + cell, canvas.height()); y += step) {
        for (int x = x0; x < std::min(x0 + cell, canvas.width()); x += step) {
            const Rgb d = canvas.at(x, y) - target.at(x / factor, y / factor);
            sum += std::fabs(d.r) + std::fabs(d.g) + std::fabs(d.b);
            ++n;
        }
    }
    return n > 0 ? sum / (3.0f * static_cast<float>(n)) : 0.0f;
}

// Broken colour: each stroke's paint is mixed a little differently, in value and in hue.
Rgb jittered(Rgb c, float amount, Rng& rng) {
    // One shift shared by the three channels changes the value; the smaller separate ones bend the
    // hue.
    const float value = rng.range(-amount, amount);
    const float tint = amount * 0.6f;
    return clamp01(Rgb{c.r + value + rng.range(-tint, tint), c.g + value + rng.range(-tint, tint),
                       c.b + value + rng.range(-tint, tint)});
}

// Walks from the start along the flow until the length is used up, the picture ends or the
// target's colour moves too far from the stroke's own.
Stroke makeStroke(const LayerContext& lc, Vec2 start, Rng& rng) {
    Stroke s;
    s.radius = lc.radius;
    const Rgb base = lc.target.sample(start.x / lc.size, start.y / lc.size);
    s.colour = jittered(base, lc.layer.jitter, rng);
    s.opacity = lc.layer.opacity;
    s.bristles = lc.style.bristles;
    s.dryness = lc.style.dryness * rng.range(0.5f, 1.3f);
    s.thickness = lc.style.thickness * rng.range(0.8f, 1.2f);
    s.seed = static_cast<std::uint32_t>(rng.next());
    s.path.push_back(start);
    const int maxSteps = static_cast<int>(rng.range(lc.layer.minLength, lc.layer.maxLength));
    const float minSteps = lc.layer.minLength;
    Vec2 p = start;
    Vec2 dir{0.0f, 0.0f};
    const float stepLength = lc.radius * lc.style.step;
    for (int i = 0; i < maxSteps; ++i) {
        Vec2 d = lc.flow.at(p.x / lc.size, p.y / lc.size);
        if (i == 0) {
            // The field gives no leftward directions, so without this toss no stroke would set off
            // to the left.
            if (rng.chance(0.5f)) d = {-d.x, -d.y};
        } else {
            // Matched to the previous step before blending, or opposite signs would cancel or send
            // the stroke back.
            if (d.x * dir.x + d.y * dir.y < 0.0f) d = {-d.x, -d.y};
            const float k = lc.style.curvature;
            d = {dir.x * k + d.x * (1.0f - k), dir.y * k + d.y * (1.0f - k)};
            // With curvature 0.55, heading (1, 0) and field (0, 1) mix to (0.55, 0.45), rescaled
            // to (0.77, 0.63) so that steps keep their length.
            const float n = std::max(1e-6f, std::hypot(d.x, d.y));
            d = {d.x / n, d.y / n};
        }
        dir = d;
        const Vec2 next{p.x + d.x * stepLength, p.y + d.y * stepLength};
        if (next.x < -lc.radius || next.y < -lc.radius || next.x > lc.size + lc.radius ||
            next.y > lc.size + lc.radius) {
            break;
        }
        const Rgb there = lc.target.sample(next.x / lc.size, next.y / lc.size);
        // Compared with the colour before jitter, so the random tint does not shorten strokes.
        // With minLength 2, steps 0 and 1 skip this test.
        if (static_cast<float>(i) >= minSteps && channelDistance(there, base) > lc.style.edgeStop) break;
        s.path.push_back(next);
        p = next;
    }
    return s;
}

void paintLayer(const LayerContext& lc, Rng& rng, PaintSurface& surface) {
    // Radius 26.6 and spacing 1.6 give cells of 42 pixels; a side of 1024 takes (1024 + 41) / 42 =
    // 25, the last hanging over the edge.
    const int cell = std::max(1, static_cast<int>(lc.radius * lc.layer.spacing));
    const int cells = (static_cast<int>(lc.size) + cell - 1) / cell;
    // Gathered before this layer paints anything, so each cell is judged by what the earlier
    // layers left.
    std::vector<Vec2> starts;
    starts.reserve(static_cast<std::size_t>(cells) * cells);
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            const int x0 = i * cell;
            const int y0 = j * cell;
            if (lc.layer.threshold > 0.0f &&
                cellError(surface.colour(), lc.target, x0, y0, cell) < lc.layer.threshold) {
                continue;
            }
            starts.push_back({static_cast<float>(x0) + rng.uniform() * static_cast<float>(cell),
                              static_cast<float>(y0) + rng.uniform() * static_cast<float>(cell)});
        }
    }
    // Random order, so no stroke direction of the grid walk shows.
    for (std::size_t i = starts.size(); i > 1; --i) {
        std::swap(starts[i - 1], starts[static_cast<std::size_t>(rng.below(static_cast<int>(i)))]);
    }
    for (const Vec2& start : starts) surface.apply(makeStroke(lc, start, rng));
}

}  // namespace

void paintLayers(const Image& reference, const FlowField& flow, const PaintStyle& style, Rng& rng,
                 PaintSurface& surface) {
    const float size = static_cast<float>(surface.size());
    for (const PaintLayer& layer : style.layers) {
        const float radius = std::max(0.75f, layer.radius * size);
        // Converts canvas pixels to reference pixels: over a half-size reference, a brush of 26.6
        // blurs by 26.6 * 0.5 * 0.5 = 6.7.
        const float scale = static_cast<float>(reference.width()) / size;
        const Image target = blurred(reference, radius * 0.5f * scale);
        const LayerContext lc{target, flow, style, layer, radius, size};
        paintLayer(lc, rng, surface);
    }
}

}  // namespace paintings
