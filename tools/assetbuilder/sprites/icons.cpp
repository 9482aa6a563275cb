/*
 * Turns an icon name into shapes around a centre point and draws them with one paint. Offsets and
 * stroke widths are fractions of the box side, so an icon keeps its proportions at any size. Most
 * icons gather their parts in one coverage mask and paint it once, so overlapping parts don't
 * build up a translucent paint.
 */
#include "assetbuilder/sprites/icons.h"

#include "assetbuilder/sprites/sprite_style.h"

#include <numbers>
#include <stdexcept>

namespace assets::sprites {

namespace {

using namespace style;
constexpr double kPi = std::numbers::pi;

// A triangle with rounded corners: the filled triangle plus a round-joined stroke of it.
void roundTriangle(Canvas& c, Vec2 a, Vec2 b, Vec2 d, double rounding, const Paint& paint) {
    const Path tri = polygon({a, b, d});
    Coverage cov = c.coverageOf(tri);
    // The stroke is centred on the edge, so half of its width falls outside and the triangle grows
    // by `rounding` on each side: for play at s = 100 the left edge moves from -26 to -32.
    cov.unite(c.strokeCoverageOf(tri, rounding * 2));
    c.paint(cov, paint);
}

}  // namespace

void drawIcon(Canvas& c, const std::string& icon, Vec2 m, double s, const Paint& paint) {
    const double line = s * 0.14;
    if (icon == "play") {
        roundTriangle(c, m + Vec2{-s * 0.26, -s * 0.34}, m + Vec2{s * 0.36, 0}, m + Vec2{-s * 0.26, s * 0.34},
                      s * 0.06, paint);
    } else if (icon == "next" || icon == "previous") {
        const double dir = icon == "next" ? 1 : -1;
        roundTriangle(c, m + Vec2{-s * 0.3 * dir, -s * 0.3}, m + Vec2{s * 0.18 * dir, 0},
                      m + Vec2{-s * 0.3 * dir, s * 0.3}, s * 0.05, paint);
        // The rectangle is placed by its left edge, so the mirrored bar starts at -0.33 s to end
        // at -0.2 s.
        c.fill(
            roundedRect(m.x + (dir > 0 ? s * 0.2 : -s * 0.33), m.y - s * 0.32, s * 0.13, s * 0.64, s * 0.05),
            paint);
    } else if (icon == "home") {
        Coverage cov =
            c.coverageOf(Path().roundedRect(m.x - s * 0.27, m.y - s * 0.06, s * 0.54, s * 0.4, s * 0.06));
        const Path roof =
            polyline({m + Vec2{-s * 0.38, s * 0.02}, m + Vec2{0, -s * 0.34}, m + Vec2{s * 0.38, s * 0.02}});
        cov.unite(c.strokeCoverageOf(roof, line));
        cov.unite(
            c.coverageOf(polygon({m + Vec2{-s * 0.3, 0}, m + Vec2{0, -s * 0.28}, m + Vec2{s * 0.3, 0}})));
        // The door ends 0.35 s below the centre, just past the wall's end at 0.34 s, so it cuts
        // through the bottom edge. Being subtracted, it shows whatever lies behind the icon.
        cov.subtract(
            c.coverageOf(Path().roundedRect(m.x - s * 0.08, m.y + s * 0.1, s * 0.16, s * 0.25, s * 0.04)));
        c.paint(cov, paint);
    } else if (icon == "retry") {
        const double r = s * 0.28;
        Coverage cov = c.strokeCoverageOf(Path().arc(m, r, -0.35 * kPi, 1.25 * kPi), line);
        // Arrowhead at the arc's start, pointing along the turn.
        const Vec2 tip = m + draw::polar(-0.35 * kPi, r);
        // The arc sweeps 1.6 pi and leaves a gap of 0.4 pi. Taking off a quarter turn aims the
        // head against the arc's growing angle, into that gap.
        const Vec2 along = draw::polar(-0.35 * kPi - kPi / 2), out = draw::polar(-0.35 * kPi);
        const Path head = polygon({tip + out * (s * 0.19), tip - out * (s * 0.19), tip + along * (s * 0.24)});
        cov.unite(c.coverageOf(head));
        cov.unite(c.strokeCoverageOf(head, s * 0.05));
        c.paint(cov, paint);
    } else if (icon == "back") {
        Coverage cov = c.strokeCoverageOf(polyline({m + Vec2{s * 0.32, 0}, m + Vec2{-s * 0.26, 0}}), line);
        cov.unite(c.strokeCoverageOf(
            polyline({m + Vec2{-s * 0.02, -s * 0.27}, m + Vec2{-s * 0.3, 0}, m + Vec2{-s * 0.02, s * 0.27}}),
            line));
        c.paint(cov, paint);
    } else if (icon == "close") {
        Coverage cov = c.strokeCoverageOf(
            polyline({m + Vec2{-s * 0.25, -s * 0.25}, m + Vec2{s * 0.25, s * 0.25}}), line);
        cov.unite(c.strokeCoverageOf(polyline({m + Vec2{s * 0.25, -s * 0.25}, m + Vec2{-s * 0.25, s * 0.25}}),
                                     line));
        c.paint(cov, paint);
    } else {
        throw std::runtime_error("icon '" + icon + "' is unknown");
    }
}

}  // namespace assets::sprites
