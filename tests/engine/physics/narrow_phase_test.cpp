/*
 * Sweep tests check when, where and with which normal a moving sphere first meets a box or another
 * sphere; contact tests check the overlap of shapes at rest. Hit times are fractions of the step's
 * motion, from 0 to 1. Most expected values are worked out by hand from simple layouts, while
 * randomly turned boxes are compared with a slow reference that samples the distance along the
 * path.
 */
#include "engine/physics/narrow_phase.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace {

using engine::collision::OrientedBox;
using engine::collision::Sphere;

glm::quat yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// The conjugate of a unit quaternion is its inverse, so the point moves into the box's own axes,
// where clamping to the half size gives the nearest point. Inside the box clamping changes nothing
// and the distance is 0. Doubles keep the reference's error well below the 1e-6 allowed for hit
// times.
double distanceToBox(const OrientedBox& box, glm::dvec3 p) {
    glm::dvec3 local = glm::conjugate(glm::dquat(box.rotation)) * (p - glm::dvec3(box.centre));
    glm::dvec3 half(box.halfSize);
    return glm::length(local - glm::clamp(local, -half, half));
}

// The first sampled moment at which the moving centre comes within r of the box, refined by halving
// the interval before it: the slow reference.
double firstTouchBySampling(const Sphere& s, glm::vec3 motion, const OrientedBox& box) {
    constexpr int samples = 5000;
    auto touches = [&](double t) {
        return distanceToBox(box, glm::dvec3(s.centre) + glm::dvec3(motion) * t) <= s.radius;
    };
    // A contact that begins and ends between two samples goes unseen, and the result is then -1.
    for (int i = 0; i <= samples; ++i) {
        double t = static_cast<double>(i) / samples;
        if (!touches(t)) continue;
        double before = i == 0 ? 0.0 : t - 1.0 / samples;
        // Keeps t touching and `before` not touching while the gap halves. Forty halvings of
        // 1/5000 leave about 2e-16, close to the limit of a double. With i == 0 the sphere touches
        // at the start and there is nothing to refine.
        for (int k = 0; k < 40 && i > 0; ++k) {
            double mid = 0.5 * (before + t);
            (touches(mid) ? t : before) = mid;
        }
        return t;
    }
    return -1.0;
}

TEST(SweepSphereBox, HitsAThinBoxFaceAtTheExactMomentOfTouch) {
    // 70 units/s for one 0.02 s step: the sphere starts in front of the box and would end far behind it.
    const OrientedBox canvas{{0, 3, 10}, {1, 0, 0, 0}, {4, 3, 0.005f}};
    const Sphere ball{{0.5f, 2.5f, 9.0f}, 0.2f};
    const glm::vec3 motion(0, 0, 1.4f);
    // The motion ends at z = 10.4, beyond the box, so testing only the end position would find no
    // contact. The expected time is 0.795 / 1.4, about 0.568.
    auto hit = engine::collision::sweepSphereBox(ball, motion, canvas, glm::vec3(0));
    ASSERT_TRUE(hit.has_value()) << "a sphere crossing a 0.01 thick box within one step must hit it";
    // The centre touches when it is r in front of the face at z = 9.995.
    EXPECT_NEAR(hit->time, (9.995f - 0.2f - 9.0f) / 1.4f, 1e-5f);
    EXPECT_NEAR(hit->point.z, 9.995f, 1e-5f) << "the point lies on the front face";
    EXPECT_NEAR(hit->point.x, 0.5f, 1e-5f);
    EXPECT_NEAR(hit->point.y, 2.5f, 1e-5f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-5f) << "the face normal points back toward the sphere";
}

TEST(SweepSphereBox, MatchesSampledFirstTouchNearEdgesAndCorners) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int hits = 0;
    int misses = 0;
    int edgeHits = 0;
    for (int n = 0; n < 300; ++n) {
        // The quaternion's w is 1 before normalizing, so its length can't be zero. Half sizes stay
        // positive: 0.1 to 0.9, 0.1 to 0.5, and 0.05.
        const OrientedBox box{{0, 0, 0},
                              glm::normalize(glm::quat(1, unit(rng), unit(rng), unit(rng))),
                              {0.5f + 0.4f * unit(rng), 0.3f + 0.2f * unit(rng), 0.05f}};
        // Starts at z = -3 with a radius of at most 0.2, while the box reaches at most about 1.03
        // from the origin, so no case begins in contact.
        const Sphere s{{unit(rng) * 3, unit(rng) * 3, -3.0f}, 0.1f + 0.1f * std::abs(unit(rng))};
        // Aim near the box so that many paths pass close to edges and corners.
        const glm::vec3 aim(unit(rng) * 0.9f, unit(rng) * 0.6f, unit(rng) * 0.2f);
        // Doubling the vector puts the aim point at time 0.5, so the path continues past the box
        // instead of stopping at it.
        const glm::vec3 motion = (aim - s.centre) * 2.0f;
        const double expected = firstTouchBySampling(s, motion, box);
        auto hit = engine::collision::sweepSphereBox(s, motion, box, glm::vec3(0));
        if (expected < 0.0) {
            // Grazing paths may touch between samples; anything else must miss.
            if (hit) {
                // A hit that sampling did not see is accepted only if the centre is exactly one
                // radius from the box at the reported time.
                glm::dvec3 at = glm::dvec3(s.centre) + glm::dvec3(motion) * double{hit->time};
                EXPECT_NEAR(distanceToBox(box, at), s.radius, 1e-4) << "case " << n;
            }
            ++misses;
            continue;
        }
        ++hits;
        ASSERT_TRUE(hit.has_value()) << "case " << n << ": sampled touch at " << expected;
        EXPECT_NEAR(hit->time, expected, 1e-6) << "case " << n;
        EXPECT_NEAR(distanceToBox(box, glm::dvec3(hit->point)), 0.0, 1e-5)
            << "case " << n << ": point on the box";
        // A point on two or three faces at once is on an edge or a corner.
        glm::vec3 local = glm::conjugate(box.rotation) * (hit->point - box.centre);
        // In the box's axes, a coordinate equal to plus or minus the half size lies on a face. One
        // match means a face, two an edge and three a corner.
        int faces = 0;
        for (int i = 0; i < 3; ++i) faces += std::abs(std::abs(local[i]) - box.halfSize[i]) < 1e-5f;
        edgeHits += faces >= 2;
    }
    // These totals keep the comparison meaningful if the random ranges are changed: without them,
    // a table of nothing but misses could pass.
    EXPECT_GT(edgeHits, 10) << "the table should exercise edge and corner hits";
    EXPECT_GT(hits, 50) << "the table should exercise hits";
    EXPECT_GT(misses, 20) << "the table should exercise misses";
}

TEST(SweepSphereBox, MovingBoxMeetsAStillSphere) {
    const OrientedBox cloud{{-3, 0, 0}, {1, 0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    const Sphere ball{{0, 0, 0}, 0.5f};
    // Only the relative motion matters for the time. The box's face starts at x = -2.5 and the
    // sphere's surface is at -0.5, so 2 of 4 units give 0.5; the point is reported where the box
    // is at that moment.
    auto hit = engine::collision::sweepSphereBox(ball, glm::vec3(0), cloud, glm::vec3(4, 0, 0));
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->time, 0.5f, 1e-5f) << "the box face reaches x = -0.5 after 2 of its 4 units";
    EXPECT_NEAR(hit->point.x, -0.5f, 1e-5f) << "the point is on the moved box's face";
    EXPECT_NEAR(hit->normal.x, 1.0f, 1e-5f);
}

TEST(SweepSphereBox, StartingInContactOnlyHitsWhileApproaching) {
    const OrientedBox floor{{0, -0.5f, 0}, {1, 0, 0, 0}, {5, 0.5f, 5}};
    // The sphere's lowest point and the floor's top are both at y = 0, so the distance is the same
    // in all three calls and the direction of motion alone decides.
    const Sphere resting{{0, 0.5f, 0}, 0.5f};
    EXPECT_TRUE(engine::collision::sweepSphereBox(resting, {0, -0.1f, 0}, floor, glm::vec3(0)).has_value())
        << "pressing into the floor";
    EXPECT_FALSE(engine::collision::sweepSphereBox(resting, {1, 0, 0}, floor, glm::vec3(0)).has_value())
        << "sliding along the floor";
    EXPECT_FALSE(engine::collision::sweepSphereBox(resting, {0, 1, 0}, floor, glm::vec3(0)).has_value())
        << "leaving the floor";
}

TEST(SweepSphereSphere, FirstTouchAndMisses) {
    struct Case {
        const char* name;
        glm::vec3 start;
        glm::vec3 motion;
        bool hits;
        float time;
    };
    const Case cases[] = {
        {"head on", {0, 0, -5}, {0, 0, 10}, true, 0.4f},  // centres 1 apart at z = -1
        {"passes beside", {1.01f, 0, -5}, {0, 0, 10}, false, 0},
        {"stops short", {0, 0, -5}, {0, 0, 3.9f}, false, 0},
        {"moving away", {0, 0, -5}, {0, 0, -10}, false, 0},
    };
    const Sphere target{{0, 0, 0}, 0.6f};
    for (const auto& c : cases) {
        auto hit = engine::collision::sweepSphereSphere({c.start, 0.4f}, c.motion, target, glm::vec3(0));
        ASSERT_EQ(hit.has_value(), c.hits) << c.name;
        if (!hit) continue;
        EXPECT_NEAR(hit->time, c.time, 1e-5f) << c.name;
        EXPECT_NEAR(glm::length(hit->point - target.centre), 0.6f, 1e-5f)
            << c.name << ": point on the target";
    }
}

TEST(DiscreteContacts, SphereBoxFromOutsideAndInside) {
    const OrientedBox box{{0, 0, 0}, yaw(90), {1, 0.5f, 2}};  // yawed: x half 2, z half 1 in the world
    // The centre is 0.3 outside the face at x = 2 and the radius is 0.4, which gives -0.1.
    // Negative separation means overlap.
    auto outside = engine::collision::sphereBox({{2.3f, 0, 0}, 0.4f}, box, 0.0f);
    ASSERT_TRUE(outside.has_value());
    EXPECT_NEAR(outside->separation, -0.1f, 1e-5f);
    EXPECT_NEAR(outside->points[0].x, 2.0f, 1e-5f);
    EXPECT_NEAR(outside->normal.x, -1.0f, 1e-5f) << "normal points from the sphere toward the box";

    // With the centre inside, the nearest face decides: z is 0.2 away, y 0.5 and x 2. Separation
    // is then -(0.2 + 0.1).
    auto inside = engine::collision::sphereBox({{0, 0, 0.8f}, 0.1f}, box, 0.0f);
    ASSERT_TRUE(inside.has_value());
    EXPECT_NEAR(inside->separation, -0.3f, 1e-5f) << "0.2 to the nearest face plus the radius";
    EXPECT_NEAR(inside->points[0].z, 1.0f, 1e-5f) << "the way out is the nearest face";

    // The gaps are 0.1 and 0.03, on either side of the 0.05 tolerance.
    EXPECT_FALSE(engine::collision::sphereBox({{2.5f, 0, 0}, 0.4f}, box, 0.05f).has_value());
    EXPECT_TRUE(engine::collision::sphereBox({{2.43f, 0, 0}, 0.4f}, box, 0.05f).has_value())
        << "within the tolerance counts as touching";
}

TEST(DiscreteContacts, BoxBoxStackedAndSeparated) {
    const OrientedBox floor{{0, -0.5f, 0}, {1, 0, 0, 0}, {5, 0.5f, 5}};
    // The crate's bottom is at 0.49 - 0.5 = -0.01, so it sinks 0.01 into the floor.
    const OrientedBox crate{{0, 0.49f, 0}, yaw(30), {0.5f, 0.5f, 0.5f}};
    auto c = engine::collision::boxBox(floor, crate, 0.001f);
    ASSERT_TRUE(c.has_value());
    EXPECT_NEAR(c->normal.y, 1.0f, 1e-4f) << "a resting crate has the floor's normal";
    EXPECT_NEAR(c->separation, -0.01f, 1e-4f);
    EXPECT_EQ(c->pointCount, 4) << "the crate's four bottom corners";
    // The margin covers the whole overlap, so a point may lie on either surface or between them.
    for (int i = 0; i < c->pointCount; ++i) EXPECT_NEAR(c->points[i].y, 0.0f, 0.011f);

    const OrientedBox lifted{{0, 0.6f, 0}, yaw(30), {0.5f, 0.5f, 0.5f}};
    EXPECT_FALSE(engine::collision::boxBox(floor, lifted, 0.001f).has_value());

    // Edge on edge: two boxes turned so that only their edges cross.
    const OrientedBox a{{0, 0, 0}, glm::angleAxis(glm::radians(45.0f), glm::vec3(1, 0, 0)), {1, 0.5f, 0.5f}};
    const OrientedBox b{
        {0, 1.39f, 0}, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)), {0.5f, 0.5f, 1}};
    auto edge = engine::collision::boxBox(a, b, 0.001f);
    ASSERT_TRUE(edge.has_value()) << "the edges overlap by about 0.024";
    EXPECT_NEAR(edge->normal.y, 1.0f, 1e-3f);
    EXPECT_GE(edge->pointCount, 1);
    EXPECT_NEAR(edge->points[0].y, 0.7f, 0.03f);
}

}  // namespace
