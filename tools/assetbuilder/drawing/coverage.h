// Anti-aliased coverage: for each pixel, the share of it that a shape covers (0 to 1). Fills
// are exact across each sub-scanline and sampled at 16 sub-scanlines per pixel row; strokes are
// unions of round-capped segments. Coverages combine like masks (union, intersection, cut).
#pragma once

#include "assetbuilder/drawing/path.h"

#include <vector>

namespace assets::draw {

enum class FillRule { NonZero, EvenOdd };

class Coverage final {
public:
    Coverage(int width, int height, float value = 0.0f);

    int width() const { return width_; }
    int height() const { return height_; }
    // Row 0 is the top row.
    float at(int x, int y) const { return values_[static_cast<std::size_t>(y) * width_ + x]; }
    float& at(int x, int y) { return values_[static_cast<std::size_t>(y) * width_ + x]; }
    std::vector<float>& values() { return values_; }
    const std::vector<float>& values() const { return values_; }

    Coverage& unite(const Coverage& other);      // max
    Coverage& intersect(const Coverage& other);  // product
    Coverage& subtract(const Coverage& other);   // this * (1 - other)
    Coverage& scale(float factor);
    // Moves the content by whole pixels; what comes in from the edges is empty.
    Coverage shifted(int dx, int dy) const;
    // Three box passes, close to a Gaussian of the given standard deviation (pixels).
    Coverage blurred(double sigma) const;
    // Maps each value through a smoothstep between lo and hi: sharpens a blurred edge.
    Coverage& contrast(float lo, float hi);

private:
    int width_;
    int height_;
    std::vector<float> values_;
};

// Fills closed contours (open ones are closed) given in canvas pixels.
Coverage fillCoverage(const std::vector<Polyline>& contours, int width, int height,
                      FillRule rule = FillRule::NonZero);
// Strokes contours of canvas pixels with round caps and joins.
Coverage strokeCoverage(const std::vector<Polyline>& contours, double lineWidth, int width, int height);

}  // namespace assets::draw
