// The directions brush strokes follow across the picture: a coarse grid of line directions
// (180-degree symmetric, stored as doubled angles so that blending never cancels), set by each
// style and bent along the edges of its reference picture.
#pragma once

#include "assetbuilder/paintings/image.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace paintings {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

class FlowField final {
public:
    explicit FlowField(int cells = 64);

    // Sets every cell from fn(u, v) -> angle in radians (0 = to the right, pi/2 = downwards).
    template <class Fn>
    void fill(Fn fn) {
        for (int j = 0; j < cells_; ++j) {
            for (int i = 0; i < cells_; ++i) {
                const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(cells_);
                const float v = (static_cast<float>(j) + 0.5f) / static_cast<float>(cells_);
                setAngle(i, j, fn(u, v));
            }
        }
    }
    void setAngle(int i, int j, float angle, float weight = 1.0f);

    // Turns each direction by up to `amount` radians, varying smoothly across the picture, so
    // that neighbouring strokes are not all parallel.
    void wobble(float amount, float scale, std::uint32_t seed);

    // Turns directions toward the tangents of the reference's brightness and colour edges, the
    // more so the stronger the edge; `strength` 0 leaves the field as it is.
    void alignToEdges(const Image& reference, float strength);

    // Unit direction at unit coordinates; the sign is arbitrary (strokes pick their own).
    Vec2 at(float u, float v) const;

private:
    int cells_;
    std::vector<float> c2_;  // cos(2 angle) * weight
    std::vector<float> s2_;  // sin(2 angle) * weight
};

}  // namespace paintings
