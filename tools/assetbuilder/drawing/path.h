// Outlines for the 2D drawing helper: contours of lines and cubic curves in user units, with
// builders for the usual shapes. Curves stay curves until a canvas flattens them at its own
// resolution, so one drawing serves every size class.
#pragma once

#include "assetbuilder/drawing/geometry.h"

#include <span>
#include <vector>

namespace assets::draw {

// A closed or open run of points, in canvas pixels, after flattening.
struct Polyline {
    std::vector<Vec2> points;
    bool closed = true;
};

class Path final {
public:
    Path& moveTo(Vec2 p);
    Path& lineTo(Vec2 p);
    Path& quadTo(Vec2 control, Vec2 p);
    Path& cubicTo(Vec2 c1, Vec2 c2, Vec2 p);
    // An arc about `centre` from angle a0 to a1 (radians, y down so positive turns clockwise on
    // screen); starts a contour at the arc's first point when none is open, else draws a line to it.
    Path& arc(Vec2 centre, double radius, double a0, double a1);
    Path& close();

    // Closed shapes, each its own contour, all turning the same way (so unions fill as one).
    Path& circle(Vec2 centre, double radius);
    Path& ellipse(Vec2 centre, double rx, double ry, double rotation = 0);
    Path& rect(double x, double y, double w, double h);
    Path& roundedRect(double x, double y, double w, double h, double radius);
    Path& polygon(std::span<const Vec2> points);
    // A smooth closed curve through the points (Catmull-Rom turned into cubics).
    Path& smoothClosed(std::span<const Vec2> points);
    Path& append(const Path& other);

    // The same outline with every contour turned the other way: drawn after a shape in one path
    // and filled with the non-zero rule, it cuts a hole.
    Path reversed() const;
    Path transformed(const Affine& t) const;

    // Contours as point runs on the canvas, curves split so that no point is farther than
    // `tolerance` pixels from the true curve.
    std::vector<Polyline> flatten(const Affine& toCanvas, double tolerance = 0.05) const;

    bool empty() const { return commands_.empty(); }

private:
    enum class Op { Move, Line, Cubic, Close };
    struct Command {
        Op op;
        Vec2 p[3];
    };
    bool hasCurrent() const { return !commands_.empty() && commands_.back().op != Op::Close; }
    Vec2 current() const;

    std::vector<Command> commands_;
};

}  // namespace assets::draw
