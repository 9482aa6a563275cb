#include "engine/physics/narrow_phase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>

namespace engine::collision {
namespace {

// A start-touching sphere counts as moving toward the target only beyond this share of its motion,
// so the rounding left after a velocity is cut along a surface does not read as a new approach.
constexpr double approachShare = 1e-5;
// Points closer than this are one contact point.
constexpr float samePoint = 1e-5f;

glm::vec3 toLocal(const OrientedBox& b, glm::vec3 p) {
    return glm::conjugate(b.rotation) * (p - b.centre);
}
glm::vec3 toWorld(const OrientedBox& b, glm::vec3 local) {
    return b.centre + b.rotation * local;
}

// Outward normal (box frame) of the face nearest to a point inside the box, and the distance to it.
template <typename Vec>
std::pair<Vec, typename Vec::value_type> nearestFace(Vec local, Vec half) {
    int axis = 0;
    auto best = half.x - std::abs(local.x);
    for (int i = 1; i < 3; ++i) {
        auto d = half[i] - std::abs(local[i]);
        if (d < best) {
            best = d;
            axis = i;
        }
    }
    Vec n(0);
    n[axis] = local[axis] < 0 ? -1 : 1;
    return {n, best};
}

// Outward direction (box frame) from the box toward p; for a point on or inside the box, the nearest face.
glm::dvec3 outwardNormal(glm::dvec3 p, glm::dvec3 half) {
    glm::dvec3 d = p - glm::clamp(p, -half, half);
    double len2 = glm::dot(d, d);
    if (len2 > 1e-24) return d / std::sqrt(len2);
    return nearestFace(p, half).first;
}

std::array<glm::vec3, 8> corners(const OrientedBox& b) {
    std::array<glm::vec3, 8> out{};
    for (int i = 0; i < 8; ++i) {
        glm::vec3 local((i & 1) ? b.halfSize.x : -b.halfSize.x, (i & 2) ? b.halfSize.y : -b.halfSize.y,
                        (i & 4) ? b.halfSize.z : -b.halfSize.z);
        out[i] = toWorld(b, local);
    }
    return out;
}

// The part of segment p..q inside the box grown by margin, as fractions of the segment.
bool clipSegment(const OrientedBox& box, float margin, glm::vec3 p, glm::vec3 q, float& t0, float& t1) {
    glm::vec3 a = toLocal(box, p);
    glm::vec3 d = toLocal(box, q) - a;
    t0 = 0.0f;
    t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        float e = box.halfSize[i] + margin;
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(a[i]) > e) return false;
            continue;
        }
        float u = (-e - a[i]) / d[i];
        float v = (e - a[i]) / d[i];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

void addPoint(std::vector<glm::vec3>& points, glm::vec3 p) {
    for (const auto& q : points) {
        if (glm::distance(p, q) < samePoint) return;
    }
    points.push_back(p);
}

// Keeps up to four points that span the contact area: the outermost, the one farthest from it, the
// one farthest from their line, then the one farthest from those three.
void keepSpread(const std::vector<glm::vec3>& points, Contact& out) {
    if (points.size() <= static_cast<std::size_t>(Contact::maxPoints)) {
        for (const auto& p : points) out.points[out.pointCount++] = p;
        return;
    }
    glm::vec3 centroid(0.0f);
    for (const auto& p : points) centroid += p;
    centroid /= static_cast<float>(points.size());
    auto pick = [&](auto score) {
        std::size_t best = 0;
        float bestScore = -1.0f;
        for (std::size_t i = 0; i < points.size(); ++i) {
            float s = score(points[i]);
            if (s > bestScore) {
                bestScore = s;
                best = i;
            }
        }
        return points[best];
    };
    glm::vec3 p0 = pick([&](glm::vec3 p) { return glm::distance(p, centroid); });
    glm::vec3 p1 = pick([&](glm::vec3 p) { return glm::distance(p, p0); });
    glm::vec3 p2 = pick([&](glm::vec3 p) { return glm::length(glm::cross(p1 - p0, p - p0)); });
    glm::vec3 p3 = pick([&](glm::vec3 p) {
        return std::min({glm::distance(p, p0), glm::distance(p, p1), glm::distance(p, p2)});
    });
    out.points = {p0, p1, p2, p3};
    out.pointCount = 4;
}

}  // namespace

glm::vec3 closestPointOnBox(const OrientedBox& box, glm::vec3 p) {
    return toWorld(box, glm::clamp(toLocal(box, p), -box.halfSize, box.halfSize));
}

std::optional<Contact> sphereSphere(const Sphere& a, const Sphere& b, float tolerance) {
    glm::vec3 d = b.centre - a.centre;
    float dist = glm::length(d);
    float separation = dist - a.radius - b.radius;
    if (separation > tolerance) return std::nullopt;
    Contact c;
    c.normal = dist > 1e-6f ? d / dist : glm::vec3(0.0f, 1.0f, 0.0f);
    c.separation = separation;
    c.points[0] = a.centre + c.normal * (a.radius + 0.5f * separation);
    c.pointCount = 1;
    return c;
}

std::optional<Contact> sphereBox(const Sphere& a, const OrientedBox& b, float tolerance) {
    glm::vec3 local = toLocal(b, a.centre);
    glm::vec3 nearest = glm::clamp(local, -b.halfSize, b.halfSize);
    glm::vec3 d = local - nearest;
    float dist2 = glm::dot(d, d);
    Contact c;
    if (dist2 > 1e-12f) {
        float dist = std::sqrt(dist2);
        c.separation = dist - a.radius;
        if (c.separation > tolerance) return std::nullopt;
        c.normal = -(b.rotation * (d / dist));
    } else {
        // The centre is inside the box: the way out is through the nearest face.
        auto [face, depth] = nearestFace(local, b.halfSize);
        c.separation = -(depth + a.radius);
        c.normal = -(b.rotation * face);
        for (int i = 0; i < 3; ++i) {
            if (face[i] != 0.0f) nearest[i] = face[i] * b.halfSize[i];
        }
    }
    c.points[0] = toWorld(b, nearest);
    c.pointCount = 1;
    return c;
}

std::optional<Contact> boxBox(const OrientedBox& a, const OrientedBox& b, float tolerance) {
    const glm::mat3 ra = glm::mat3_cast(a.rotation);
    const glm::mat3 rb = glm::mat3_cast(b.rotation);
    const glm::vec3 d = b.centre - a.centre;
    float best = -std::numeric_limits<float>::infinity();
    glm::vec3 bestAxis(0.0f, 1.0f, 0.0f);
    // Separating axes: the least overlap (or largest gap) decides the normal. An edge axis must beat
    // the face axes clearly, or two flat boxes resting on each other would flicker to edge normals.
    auto test = [&](glm::vec3 axis, bool edge) {
        float len = glm::length(axis);
        if (len < 1e-5f) return true;
        axis /= len;
        float projA = 0.0f;
        float projB = 0.0f;
        for (int i = 0; i < 3; ++i) {
            projA += a.halfSize[i] * std::abs(glm::dot(ra[i], axis));
            projB += b.halfSize[i] * std::abs(glm::dot(rb[i], axis));
        }
        float dist = glm::dot(d, axis);
        float separation = std::abs(dist) - projA - projB;
        if (separation > tolerance) return false;
        if (separation > best + (edge ? 1e-4f : 0.0f)) {
            best = separation;
            bestAxis = dist < 0.0f ? -axis : axis;
        }
        return true;
    };
    for (int i = 0; i < 3; ++i) {
        if (!test(ra[i], false)) return std::nullopt;
    }
    for (int i = 0; i < 3; ++i) {
        if (!test(rb[i], false)) return std::nullopt;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (!test(glm::cross(ra[i], rb[j]), true)) return std::nullopt;
        }
    }
    // Contact points: where the edges of each box cross the other (grown by the tolerance). Together
    // these are the corners of the overlap, or of the near-touching region.
    std::vector<glm::vec3> points;
    auto clipEdges = [&](const OrientedBox& from, const OrientedBox& into) {
        const auto c = corners(from);
        for (int i = 0; i < 8; ++i) {
            for (int bit = 1; bit < 8; bit <<= 1) {
                if (i & bit) continue;
                glm::vec3 p = c[i];
                glm::vec3 q = c[i | bit];
                float t0 = 0.0f;
                float t1 = 0.0f;
                if (!clipSegment(into, tolerance, p, q, t0, t1)) continue;
                addPoint(points, p + (q - p) * t0);
                addPoint(points, p + (q - p) * t1);
            }
        }
    };
    clipEdges(a, b);
    clipEdges(b, a);
    // No crossing within the tolerance: the gap is wider than the separating axes alone could tell.
    if (points.empty()) return std::nullopt;
    Contact c;
    c.normal = bestAxis;
    c.separation = best;
    keepSpread(points, c);
    return c;
}

std::optional<SweepHit> sweepSphereSphere(const Sphere& s, glm::vec3 motion, const Sphere& target,
                                          glm::vec3 targetMotion) {
    const glm::dvec3 p0 = glm::dvec3(s.centre) - glm::dvec3(target.centre);
    const glm::dvec3 d = glm::dvec3(motion) - glm::dvec3(targetMotion);
    const double reach = double{s.radius} + double{target.radius};
    const double c = glm::dot(p0, p0) - reach * reach;
    const double len2 = glm::dot(d, d);
    if (c <= 0.0) {
        double len = glm::length(p0);
        glm::dvec3 n = len > 1e-12 ? p0 / len : glm::dvec3(0.0, 1.0, 0.0);
        if (glm::dot(d, n) >= -approachShare * std::sqrt(len2)) return std::nullopt;
        return SweepHit{0.0f, glm::vec3(n), target.centre + glm::vec3(n) * target.radius};
    }
    if (len2 < 1e-24) return std::nullopt;
    const double b = glm::dot(p0, d);
    if (b >= 0.0) return std::nullopt;
    const double disc = b * b - len2 * c;
    if (disc < 0.0) return std::nullopt;
    const double t = (-b - std::sqrt(disc)) / len2;
    if (t > 1.0) return std::nullopt;
    const glm::dvec3 n = glm::normalize(p0 + d * t);
    const glm::vec3 targetCentre = target.centre + targetMotion * static_cast<float>(t);
    return SweepHit{static_cast<float>(t), glm::vec3(n), targetCentre + glm::vec3(n) * target.radius};
}

std::optional<SweepHit> sweepSphereBox(const Sphere& s, glm::vec3 motion, const OrientedBox& target,
                                       glm::vec3 targetMotion) {
    // Work in the box's frame, where the box is still and axis-aligned and the sphere's centre moves
    // along a line. Its distance to the box is convex along that line, which makes the search safe.
    const glm::dquat inverse = glm::conjugate(glm::dquat(target.rotation));
    const glm::dvec3 p0 = inverse * (glm::dvec3(s.centre) - glm::dvec3(target.centre));
    const glm::dvec3 d = inverse * (glm::dvec3(motion) - glm::dvec3(targetMotion));
    const glm::dvec3 half(target.halfSize);
    const double r = s.radius;
    const double len = glm::length(d);
    auto gap = [&](double t) {
        glm::dvec3 p = p0 + d * t;
        return glm::length(p - glm::clamp(p, -half, half)) - r;
    };
    auto hitAt = [&](double t) {
        glm::dvec3 p = p0 + d * t;
        glm::dvec3 n = outwardNormal(p, half);
        glm::dvec3 onSurface = glm::clamp(p, -half, half);
        glm::vec3 centre = target.centre + targetMotion * static_cast<float>(t);
        return SweepHit{static_cast<float>(t), target.rotation * glm::vec3(n),
                        centre + target.rotation * glm::vec3(onSurface)};
    };

    if (gap(0.0) <= 0.0) {
        if (glm::dot(d, outwardNormal(p0, half)) >= -approachShare * len) return std::nullopt;
        return hitAt(0.0);
    }
    if (len < 1e-12) return std::nullopt;

    // The line must cross the box grown by r on every axis, which holds the rounded box.
    double enter = 0.0;
    double exit = 1.0;
    for (int i = 0; i < 3; ++i) {
        double e = half[i] + r;
        if (std::abs(d[i]) < 1e-15) {
            if (std::abs(p0[i]) > e) return std::nullopt;
            continue;
        }
        double u = (-e - p0[i]) / d[i];
        double v = (e - p0[i]) / d[i];
        if (u > v) std::swap(u, v);
        enter = std::max(enter, u);
        exit = std::min(exit, v);
        if (enter > exit) return std::nullopt;
    }
    // Entering through a face: the grown box and the rounded box agree there.
    if (gap(enter) <= 1e-9 * (1.0 + r)) return hitAt(enter);

    // Entering near an edge or corner: find a point of the line that touches (the gap's lowest point,
    // by golden-section search, stopping early at any touching point), then close in on the first touch.
    constexpr double golden = 0.6180339887498949;
    double lo = enter;
    double hi = exit;
    double touch = -1.0;
    double c = hi - golden * (hi - lo);
    double e = lo + golden * (hi - lo);
    double gc = gap(c);
    double ge = gap(e);
    for (int i = 0; i < 80 && touch < 0.0; ++i) {
        if (gc <= 0.0) {
            touch = c;
        } else if (ge <= 0.0) {
            touch = e;
        } else if ((hi - lo) * len < 1e-9) {
            break;
        } else if (gc < ge) {
            hi = e;
            e = c;
            ge = gc;
            c = hi - golden * (hi - lo);
            gc = gap(c);
        } else {
            lo = c;
            c = e;
            gc = ge;
            e = lo + golden * (hi - lo);
            ge = gap(e);
        }
    }
    if (touch < 0.0) {
        if (gap(exit) > 0.0) return std::nullopt;
        touch = exit;
    }
    double before = enter;
    double at = touch;
    for (int i = 0; i < 80 && (at - before) * len > 1e-9; ++i) {
        double mid = 0.5 * (before + at);
        if (gap(mid) <= 0.0) {
            at = mid;
        } else {
            before = mid;
        }
    }
    return hitAt(at);
}

}  // namespace engine::collision
