// The paint surface and one brush stroke on it: a round brush dragged along a path, leaving
// bristle streaks, a dry-brush tail and a paint height that the finish lights as impasto.
#pragma once

#include "assetbuilder/paintings/flow_field.h"
#include "assetbuilder/paintings/image.h"

#include <cstdint>
#include <vector>

namespace paintings {

struct Stroke {
    std::vector<Vec2> path;  // pixel coordinates, at least one point
    float radius = 4.0f;     // pixels
    Rgb colour;
    float opacity = 0.9f;
    float bristles = 0.6f;   // 0: smooth paint, 1: strong streaks
    float dryness = 0.3f;    // share of the stroke's tail where the brush runs dry
    float thickness = 1.0f;  // paint height it leaves
    float taper = 0.4f;      // the tail is this much narrower than the head
    std::uint32_t seed = 0;
};

class PaintSurface final {
public:
    // The ground (an underpainting) may be smaller than the surface by a whole factor.
    PaintSurface(int size, const Image& ground);

    int size() const { return size_; }
    const Image& colour() const { return colour_; }
    const std::vector<float>& height() const { return height_; }

    void apply(const Stroke& stroke);

private:
    struct Brush;
    struct Segment;
    void paintSegment(const Brush& brush, const Segment& segment);

    int size_;
    Image colour_;
    std::vector<float> height_;
};

}  // namespace paintings
