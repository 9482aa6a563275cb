/*
 * Builds outlines as a list of move, line, cubic and close commands, and flattens them to pixel
 * polylines. The shape builders reduce to those four commands, so transformed, reversed and
 * flatten have no other cases to handle. Drawing calls continue from the last command's end point;
 * after a close, or on an empty path, they start a new contour first. This keeps a Move at the
 * head of each contour, which reversed depends on.
 */
#include "assetbuilder/drawing/path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assets::draw {

namespace {

constexpr double kPi = std::numbers::pi;
// Control-point distance of a cubic that follows a quarter circle.
constexpr double kQuarterArc = 0.5522847498307936;

}  // namespace

// Needs an open contour: callers check hasCurrent first, as an empty list has no last command and
// a Close has no end point.
Vec2 Path::current() const {
    const Command& c = commands_.back();
    return c.op == Op::Cubic ? c.p[2] : c.p[0];
}

Path& Path::moveTo(Vec2 p) {
    commands_.push_back({Op::Move, {p, {}, {}}});
    return *this;
}

Path& Path::lineTo(Vec2 p) {
    if (!hasCurrent()) {
        return moveTo(p);
    }
    commands_.push_back({Op::Line, {p, {}, {}}});
    return *this;
}

Path& Path::quadTo(Vec2 control, Vec2 p) {
    if (!hasCurrent()) {
        moveTo(control);
    }
    const Vec2 s = current();
    // The same curve raised to a cubic: each control point lies two thirds of the way from an end
    // point to the quadratic's control point.
    return cubicTo(s + (control - s) * (2.0 / 3.0), p + (control - p) * (2.0 / 3.0), p);
}

Path& Path::cubicTo(Vec2 c1, Vec2 c2, Vec2 p) {
    if (!hasCurrent()) {
        moveTo(c1);
    }
    commands_.push_back({Op::Cubic, {c1, c2, p}});
    return *this;
}

Path& Path::arc(Vec2 centre, double radius, double a0, double a1) {
    const Vec2 start = centre + polar(a0, radius);
    if (hasCurrent()) {
        lineTo(start);
    } else {
        moveTo(start);
    }
    // At most a quarter turn per cubic, to keep the fit close. The small slack stops rounding in
    // a1 - a0 from splitting an exact quarter turn in two.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(a1 - a0) / (kPi / 2) - 1e-9)));
    // The sign of the step carries into the tangent length, so an arc with a1 below a0 runs
    // backwards correctly. A quarter turn gives 0.5523 times the radius, matching kQuarterArc.
    const double step = (a1 - a0) / pieces;
    // Tangent length for a piece of `step` radians.
    const double k = 4.0 / 3.0 * std::tan(step / 4) * radius;
    for (int i = 0; i < pieces; ++i) {
        const double s = a0 + step * i, e = s + step;
        const Vec2 p0 = centre + polar(s, radius), p3 = centre + polar(e, radius);
        const Vec2 t0 = {-std::sin(s), std::cos(s)}, t3 = {-std::sin(e), std::cos(e)};
        cubicTo(p0 + t0 * k, p3 - t3 * k, p3);
    }
    return *this;
}

Path& Path::close() {
    // With no contour open nothing is added, so closing twice leaves one Close.
    if (hasCurrent()) {
        commands_.push_back({Op::Close, {}});
    }
    return *this;
}

Path& Path::circle(Vec2 centre, double radius) {
    return ellipse(centre, radius, radius);
}

Path& Path::ellipse(Vec2 centre, double rx, double ry, double rotation) {
    // Applied right to left: the unit circle is scaled, then rotated, then moved to the centre.
    const Affine t = Affine::translate(centre.x, centre.y) * Affine::rotate(rotation) * Affine::scale(rx, ry);
    const double k = kQuarterArc;
    const Vec2 pts[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    moveTo(t.apply(pts[0]));
    for (int i = 0; i < 4; ++i) {
        const Vec2 p0 = pts[i], p3 = pts[(i + 1) % 4];
        // Tangent at p0 turning towards p3 is (-p0.y, p0.x).
        cubicTo(t.apply(p0 + Vec2{-p0.y, p0.x} * k), t.apply(p3 + Vec2{p3.y, -p3.x} * k), t.apply(p3));
    }
    return close();
}

Path& Path::rect(double x, double y, double w, double h) {
    const Vec2 pts[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    return polygon(pts);
}

Path& Path::roundedRect(double x, double y, double w, double h, double radius) {
    // Limits the radius to half the shorter side so corners cannot overlap: a 10 by 4 box with
    // radius 5 gets 2.
    const double r = std::clamp(radius, 0.0, std::min(w, h) / 2);
    if (r <= 0) {
        return rect(x, y, w, h);
    }
    moveTo({x + r, y});
    // The straight sides come from arc itself, which draws a line from the current point to its
    // start.
    arc({x + w - r, y + r}, r, -kPi / 2, 0);
    arc({x + w - r, y + h - r}, r, 0, kPi / 2);
    arc({x + r, y + h - r}, r, kPi / 2, kPi);
    arc({x + r, y + r}, r, kPi, 1.5 * kPi);
    return close();
}

Path& Path::polygon(std::span<const Vec2> points) {
    if (points.empty()) {
        return *this;
    }
    moveTo(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) {
        lineTo(points[i]);
    }
    return close();
}

Path& Path::smoothClosed(std::span<const Vec2> points) {
    const std::size_t n = points.size();
    if (n < 3) {
        return polygon(points);
    }
    moveTo(points[0]);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p0 = points[(i + n - 1) % n], p1 = points[i], p2 = points[(i + 1) % n],
                   p3 = points[(i + 2) % n];
        // The tangent at a point follows the line between its two neighbours. The cubics on both
        // sides use the same one, so the curve has no corner there.
        cubicTo(p1 + (p2 - p0) * (1.0 / 6.0), p2 - (p3 - p1) * (1.0 / 6.0), p2);
    }
    return close();
}

Path& Path::append(const Path& other) {
    commands_.insert(commands_.end(), other.commands_.begin(), other.commands_.end());
    return *this;
}

Path Path::transformed(const Affine& t) const {
    Path out = *this;
    for (Command& c : out.commands_) {
        // Moves the unused slots of a command as well, which has no effect because only the points
        // its op defines are read.
        for (Vec2& p : c.p) {
            p = t.apply(p);
        }
    }
    return out;
}

Path Path::reversed() const {
    // Rebuild each contour from its end: a line to p becomes a line back to the previous point,
    // a cubic swaps its control points.
    Path out;
    std::size_t i = 0;
    while (i < commands_.size()) {
        if (commands_[i].op != Op::Move) {
            ++i;
            continue;
        }
        // Ends up just past the contour's last drawing command, on a Close, on the next Move or at
        // the end of the list.
        std::size_t end = i + 1;
        while (end < commands_.size() && commands_[end].op != Op::Move && commands_[end].op != Op::Close) {
            ++end;
        }
        const bool closed = end < commands_.size() && commands_[end].op == Op::Close;
        auto endPoint = [&](std::size_t k) {
            const Command& c = commands_[k];
            return c.op == Op::Cubic ? c.p[2] : c.p[0];
        };
        out.moveTo(endPoint(end - 1));
        // Command k draws from the end of k - 1, so going back over it leads there. Move A, Line
        // B, Line C, Close becomes Move C, Line B, Line A, Close.
        for (std::size_t k = end - 1; k > i; --k) {
            const Command& c = commands_[k];
            const Vec2 back = endPoint(k - 1);
            if (c.op == Op::Cubic) {
                out.cubicTo(c.p[1], c.p[0], back);
            } else {
                out.lineTo(back);
            }
        }
        if (closed) {
            out.close();
        }
        // Steps over the Close; an open contour already stops at the next Move.
        i = closed ? end + 1 : end;
    }
    return out;
}

std::vector<Polyline> Path::flatten(const Affine& toCanvas, double tolerance) const {
    std::vector<Polyline> out;
    Polyline cur;
    auto finish = [&](bool closed) {
        // A contour of a single point has no segment and is dropped.
        if (cur.points.size() >= 2) {
            cur.closed = closed;
            out.push_back(std::move(cur));
        }
        cur = Polyline{};
    };
    Vec2 last{};
    for (const Command& c : commands_) {
        switch (c.op) {
            case Op::Move:
                finish(false);
                last = toCanvas.apply(c.p[0]);
                cur.points.push_back(last);
                break;
            case Op::Line:
                last = toCanvas.apply(c.p[0]);
                cur.points.push_back(last);
                break;
            case Op::Cubic: {
                // Control points are transformed before splitting, which is exact for affine maps
                // and makes the tolerance count in pixels.
                const Vec2 p0 = last, p1 = toCanvas.apply(c.p[0]), p2 = toCanvas.apply(c.p[1]),
                           p3 = toCanvas.apply(c.p[2]);
                // The second differences bound how far a chord strays from the curve.
                const double dd = std::max(length(p0 - p1 * 2 + p2), length(p1 - p2 * 2 + p3));
                // The error falls with the square of the piece count. A second difference of 10
                // pixels at tolerance 0.05 gives the root of 150, rounded up to 13 pieces; evenly
                // spaced points on a line give 1.
                const int n =
                    std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75 * dd / tolerance))), 1, 512);
                // Starts at 1 because the curve's first point is already in the list.
                for (int k = 1; k <= n; ++k) {
                    const double t = static_cast<double>(k) / n, u = 1 - t;
                    cur.points.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) +
                                         p3 * (t * t * t));
                }
                last = p3;
                break;
            }
            case Op::Close:
                finish(true);
                break;
        }
    }
    // The last contour may end without a Close or a following Move, so it is stored here as open.
    finish(false);
    return out;
}

}  // namespace assets::draw
