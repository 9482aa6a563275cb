// Points and affine transforms of the 2D drawing helper. Drawing code works in its own units
// (y down, as image rows run); a transform maps them to the pixels of a canvas.
#pragma once

#include <cmath>

namespace assets::draw {

struct Vec2 {
    double x = 0;
    double y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, double s) {
    return {a.x * s, a.y * s};
}
inline Vec2 operator*(double s, Vec2 a) {
    return {a.x * s, a.y * s};
}
inline double dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline double length(Vec2 a) {
    return std::sqrt(dot(a, a));
}
inline Vec2 lerp(Vec2 a, Vec2 b, double t) {
    return a + (b - a) * t;
}
// The direction at `angle` radians (0 = +x, growing towards +y).
inline Vec2 polar(double angle, double radius = 1) {
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

// x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    static Affine translate(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
    static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine scale(double s) { return scale(s, s); }
    static Affine rotate(double radians) {
        const double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Rotation about a point.
    static Affine rotate(double radians, Vec2 centre) {
        return translate(centre.x, centre.y) * rotate(radians) * translate(-centre.x, -centre.y);
    }

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // The length a unit of user space has on the canvas (geometric mean of the axes).
    double lengthScale() const { return std::sqrt(std::abs(a * d - b * c)); }

    // (this * o)(p) = this(o(p)).
    friend Affine operator*(const Affine& l, const Affine& o) {
        return {l.a * o.a + l.c * o.b, l.b * o.a + l.d * o.b,       l.a * o.c + l.c * o.d,
                l.b * o.c + l.d * o.d, l.a * o.e + l.c * o.f + l.e, l.b * o.e + l.d * o.f + l.f};
    }
};

}  // namespace assets::draw
