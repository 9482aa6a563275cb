// Shared strokes of the sprite drawings: outlined fills, soft shadows, glossy highlights and a
// few path shortcuts, so every sprite speaks the same flat, friendly style.
#pragma once

#include "assetbuilder/drawing/canvas.h"

#include <initializer_list>

namespace assets::sprites::style {

using draw::Canvas;
using draw::Coverage;
using draw::Paint;
using draw::Path;
using draw::Rgba;
using draw::Vec2;

inline Path circle(Vec2 c, double r) {
    return Path().circle(c, r);
}
inline Path ellipse(Vec2 c, double rx, double ry, double rotation = 0) {
    return Path().ellipse(c, rx, ry, rotation);
}
inline Path roundedRect(double x, double y, double w, double h, double r) {
    return Path().roundedRect(x, y, w, h, r);
}
inline Path polygon(std::initializer_list<Vec2> pts) {
    return Path().polygon(std::span<const Vec2>(pts.begin(), pts.size()));
}
inline Path polyline(std::initializer_list<Vec2> pts) {
    Path p;
    for (const Vec2& v : pts) p.lineTo(v);
    return p;
}

// Fills the shape and rings it with an outline `width` wide outside its edge.
inline void outlined(Canvas& canvas, const Path& shape, const Paint& fill, Rgba outline, double width) {
    if (width > 0) {
        canvas.stroke(shape, width * 2, outline);
        canvas.fill(shape, outline);
    }
    canvas.fill(shape, fill);
}

// A vertical gradient from `top` at y0 to `bottom` at y1.
inline Paint vertical(double y0, double y1, Rgba top, Rgba bottom) {
    return Paint::linear({0, y0}, {0, y1}, {{0, top}, {1, bottom}});
}

// A soft dark shadow under a shape.
inline void dropShadow(Canvas& canvas, const Path& shape, Vec2 offset, double blur, float alpha) {
    canvas.shadow(shape, offset, blur, Rgba{0.05f, 0.07f, 0.15f, alpha});
}

// A glossy sheen: a light band over the upper part of the shape, kept inside it.
inline void sheen(Canvas& canvas, const Path& shape, const Path& band, float alpha) {
    canvas.clipToPath(shape);
    canvas.fill(band, Rgba{1, 1, 1, alpha});
    canvas.resetClip();
}

}  // namespace assets::sprites::style
