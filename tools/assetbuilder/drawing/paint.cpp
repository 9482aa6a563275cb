/*
 * Works out a paint's colour at a canvas point. Gradients keep their geometry as points, which
 * transformed moves into canvas space; at then turns a position into a distance along the
 * gradient, and colorAt blends the stops around it. Stops must be in ascending offset order, since
 * the first one at or beyond the distance ends the search.
 */
#include "assetbuilder/drawing/paint.h"

#include <algorithm>
#include <cmath>

namespace assets::draw {

Paint Paint::linear(Vec2 from, Vec2 to, std::vector<ColorStop> stops) {
    Paint p;
    p.kind_ = Kind::Linear;
    p.stops_ = std::move(stops);
    p.p0_ = from;
    p.p1_ = to;
    return p;
}

Paint Paint::radial(Vec2 centre, double radius, std::vector<ColorStop> stops) {
    Paint p;
    p.kind_ = Kind::Radial;
    p.stops_ = std::move(stops);
    p.p0_ = centre;
    p.p1_ = centre + Vec2{radius, 0};
    p.p2_ = centre + Vec2{0, radius};
    return p;
}

Paint Paint::transformed(const Affine& t) const {
    Paint p = *this;
    p.p0_ = t.apply(p0_);
    p.p1_ = t.apply(p1_);
    p.p2_ = t.apply(p2_);
    return p;
}

Rgba Paint::colorAt(double t) const {
    if (stops_.empty()) {
        return {};
    }
    if (t <= stops_.front().offset) {
        return stops_.front().color;
    }
    for (std::size_t i = 1; i < stops_.size(); ++i) {
        const ColorStop &a = stops_[i - 1], &b = stops_[i];
        if (t <= b.offset) {
            const float span = b.offset - a.offset;
            const float u = span > 0 ? static_cast<float>((t - a.offset) / span) : 1.0f;
            // Interpolate premultiplied, so a fade to transparent keeps its hue.
            const float alpha = a.color.a + (b.color.a - a.color.a) * u;
            // Avoids dividing by zero below when both stops are transparent.
            if (alpha <= 0) {
                return {b.color.r, b.color.g, b.color.b, 0};
            }
            // Halfway from opaque red to transparent blue, alpha is 0.5 and red is 0.5 / 0.5 = 1,
            // with no blue mixed in.
            auto ch = [&](float ca, float cb) {
                return (ca * a.color.a + (cb * b.color.a - ca * a.color.a) * u) / alpha;
            };
            return {ch(a.color.r, b.color.r), ch(a.color.g, b.color.g), ch(a.color.b, b.color.b), alpha};
        }
    }
    return stops_.back().color;
}

Rgba Paint::at(Vec2 p) const {
    switch (kind_) {
        case Kind::Solid:
            return stops_.front().color;
        case Kind::Linear: {
            const Vec2 d = p1_ - p0_;
            const double len2 = dot(d, d);
            // The projection may fall outside 0 to 1, where colorAt holds the end colours.
            // Coinciding end points give the first stop.
            return colorAt(len2 > 0 ? dot(p - p0_, d) / len2 : 0);
        }
        case Kind::Radial: {
            // Solve p = p0 + u * (p1 - p0) + v * (p2 - p0); the distance is |(u, v)|.
            const Vec2 a = p1_ - p0_, b = p2_ - p0_, q = p - p0_;
            const double det = a.x * b.y - a.y * b.x;
            // The axes have collapsed, through a zero radius or a flattening transform, so the
            // system has no single solution.
            if (std::abs(det) < 1e-12) {
                return colorAt(0);
            }
            const double u = (q.x * b.y - q.y * b.x) / det, v = (a.x * q.y - a.y * q.x) / det;
            return colorAt(std::sqrt(u * u + v * v));
        }
    }
    return {};
}

}  // namespace assets::draw
