// What a fill is painted with: one colour, or a linear or radial gradient through colour stops.
// Gradients are given in user units and follow the canvas transform.
#pragma once

#include "assetbuilder/drawing/geometry.h"
#include "assetbuilder/drawing/rgba.h"

#include <vector>

namespace assets::draw {

struct ColorStop {
    float offset;  // 0 to 1 along the gradient
    Rgba color;
};

class Paint final {
public:
    Paint(Rgba color) : stops_{{0, color}} {}  // NOLINT: a colour is the plain paint
    static Paint linear(Vec2 from, Vec2 to, std::vector<ColorStop> stops);
    static Paint radial(Vec2 centre, double radius, std::vector<ColorStop> stops);

    Paint transformed(const Affine& t) const;
    // The colour at a point of the canvas (straight alpha).
    Rgba at(Vec2 p) const;
    bool isSolid() const { return kind_ == Kind::Solid; }

private:
    enum class Kind { Solid, Linear, Radial };
    Paint() = default;
    Rgba colorAt(double t) const;

    Kind kind_ = Kind::Solid;
    std::vector<ColorStop> stops_;
    // Linear: from p0 to p1. Radial: centre p0, p1 = centre + (radius, 0) and p2 = centre +
    // (0, radius), so that a transformed circle becomes the right ellipse.
    Vec2 p0_{}, p1_{}, p2_{};
};

}  // namespace assets::draw
