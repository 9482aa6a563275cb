/*
 * Checks PhysicsWorld's contacts, motion and event reporting by building small scenes, stepping
 * them and comparing the outcome with hand-computed geometry. Descriptions come from ball, box and
 * canvas; a test may adjust one before addBody turns it into a handle. Fixture tests mostly
 * advance the shared world through run, which copies each step's events into one list that count
 * and firstBegin then search. Table-driven tests build a new world per case so that no contact
 * carries over. The last part runs one crowded scene twice and demands identical results.
 */
#include "engine/physics/physics_world.h"

#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"

namespace {

using engine::BodyDesc;
using engine::BodyId;
using engine::BodyKind;
using engine::ColliderShape;
using engine::ContactEvent;
using engine::ContactPhase;
using engine::PhysicsWorld;

const glm::vec3 muzzle(-0.1f, 2.9f, -1.6f);
// At the 0.02 s step this is 1.4 units per step, far more than the ball's 0.5 diameter or the
// canvas's 0.01 thickness. Looking for overlap only at the end of a step could miss the canvas, so
// these tests need contacts found along the path.
constexpr float ballSpeed = 70.0f;
constexpr float ballRadius = 0.25f;

// The sphere sits at the body's origin, so the body's position is the ball's centre. Mass,
// restitution and gravity keep their BodyDesc defaults; tests that need others change the returned
// description before adding it.
BodyDesc ball(glm::vec3 position, glm::vec3 velocity, float radius = ballRadius) {
    BodyDesc d;
    d.kind = BodyKind::Dynamic;
    d.position = position;
    d.velocity = velocity;
    d.shapes.push_back(ColliderShape::sphere(glm::vec3(0), radius));
    return d;
}

// The size is the full extent, not the half extent: a floor 1 high centred at y = -0.5 has its top
// at y = 0. The default rotation is the identity, written w first.
BodyDesc box(BodyKind kind, glm::vec3 position, glm::vec3 size, glm::quat rotation = {1, 0, 0, 0}) {
    BodyDesc d;
    d.kind = kind;
    d.position = position;
    d.rotation = rotation;
    d.shapes.push_back(ColliderShape::box(glm::vec3(0), size));
    return d;
}

// The canvas: 10 x 8 units, 0.01 thick, its front face at z = frontZ.
BodyDesc canvas(float frontZ) {
    // The centre lies half the thickness behind frontZ, which puts the face toward -z exactly
    // there. The sheet covers x from -5 to 5 and y from -1 to 7, so shots from the muzzle have to
    // stay within that.
    return box(BodyKind::Static, {0, 3, frontZ + 0.005f}, {10, 8, 0.01f});
}

// A world plus everything it reported, step by step.
class PhysicsWorldTest : public ::testing::Test {
protected:
    // Draining after every step keeps the list in the order of the steps. The list grows across
    // calls, so counts cover the whole test unless it clears events in between.
    void run(int steps) {
        for (int i = 0; i < steps; ++i) {
            world.step(PhysicsWorld::fixedStep);
            drain();
        }
    }
    // Events are copied out of the world, so later checks do not depend on how long the pointer
    // from nextEvent stays valid.
    void drain() {
        while (const ContactEvent* e = world.nextEvent()) events.push_back(*e);
    }
    // Either body may be reported as bodyA, so the pair is matched in both orders and callers can
    // name the bodies as they like.
    static bool involves(const ContactEvent& e, BodyId a, BodyId b) {
        return (e.bodyA == a && e.bodyB == b) || (e.bodyA == b && e.bodyB == a);
    }
    // Each comparison adds 0 or 1. Trigger contacts count like solid ones.
    int count(ContactPhase phase, BodyId a, BodyId b) const {
        int n = 0;
        for (const auto& e : events) n += e.phase == phase && involves(e, a, b);
        return n;
    }
    // The pointer goes into events, so fetch it after the last run: another push_back may move the
    // elements. It is null when the pair never began touching, which callers must rule out before
    // reading it.
    const ContactEvent* firstBegin(BodyId a, BodyId b) const {
        for (const auto& e : events) {
            if (e.phase == ContactPhase::Begin && involves(e, a, b)) return &e;
        }
        return nullptr;
    }
    // The normal of a begin event, seen from body `from` toward the other.
    static glm::vec3 normalFrom(const ContactEvent& e, BodyId from) {
        // The stored normal runs from bodyA to bodyB, so it is flipped when `from` is bodyB.
        // `from` must be one of the two bodies; any other handle would be treated as bodyB.
        return e.bodyA == from ? e.normal : -e.normal;
    }

    PhysicsWorld world;
    std::vector<ContactEvent> events;
};

TEST_F(PhysicsWorldTest, BodiesWithoutGravityKeepTheirVelocityAndGravityIsOptIn) {
    BodyId floating = world.addBody(ball({0, 0, 0}, {1, 0, 0}));
    BodyDesc fallingDesc = ball({10, 0, 0}, {0, 0, 0});
    fallingDesc.useGravity = true;
    BodyId falling = world.addBody(fallingDesc);
    // 50 steps of 0.02 s make one second, so the floating ball's x equals its speed and the
    // falling ball's speed equals the gravity constant.
    run(50);
    EXPECT_NEAR(world.position(floating).x, 1.0f, 1e-4f);
    EXPECT_NEAR(world.position(floating).y, 0.0f, 1e-6f) << "gravity is off unless asked for";
    EXPECT_NEAR(world.velocity(falling).y, -9.81f, 1e-3f) << "after one second of free fall";
    // The tolerance covers the error of stepping. Updating velocity before position gives 9.81 *
    // 0.0004 * 1275 = 5.003 units of fall against the exact 4.905, a difference of 0.098.
    EXPECT_NEAR(world.position(falling).y, -0.5f * 9.81f, 0.11f);
}

// The paint ball: 70 units/s from the muzzle at a 0.01 thick canvas. The hit happens at a different
// moment within the step in each case, and with or without gravity.
TEST_F(PhysicsWorldTest, FastBallHitsTheThinCanvasExactlyOnceOnItsFace) {
    struct Case {
        const char* name;
        glm::vec3 direction;
        float frontZ;
        bool gravity;
    };
    // The distances put the hit at different fractions of a step. Straight: the centre travels 10
    // - 0.25 + 1.6 = 11.35 units, 8.1 steps of 1.4. Close: 1.55 units, so the hit comes early in
    // the second step.
    const Case cases[] = {
        {"straight", {0, 0, 1}, 10.0f, false},
        {"up and right", {0.2f, 0.1f, 1}, 10.37f, false},
        {"steep left", {-0.3f, 0.2f, 1}, 11.11f, false},
        {"with gravity", {0.05f, 0.1f, 1}, 8.5f, true},
        {"close", {0, 0, 1}, 0.2f, false},
    };
    for (const auto& c : cases) {
        PhysicsWorld w;
        BodyId target = w.addBody(canvas(c.frontZ));
        BodyDesc desc = ball(muzzle, glm::normalize(c.direction) * ballSpeed);
        desc.useGravity = c.gravity;
        BodyId shot = w.addBody(desc);
        std::vector<ContactEvent> seen;
        // The two seconds go on long after the hit, so a ball that jitters on the canvas would
        // show up as extra begins.
        for (int i = 0; i < 100; ++i) {
            w.step();
            while (const ContactEvent* e = w.nextEvent()) seen.push_back(*e);
        }
        // Frictionless, a ball that hit at a slant slides off the canvas later (one end event); it
        // never begins touching a second time.
        ASSERT_GE(seen.size(), 1u) << c.name;
        int begins = 0;
        for (const auto& e : seen) begins += e.phase == ContactPhase::Begin;
        EXPECT_EQ(begins, 1) << c.name << ": one begin while the ball rests or slides on the canvas";
        const ContactEvent& hit = seen[0];
        EXPECT_EQ(hit.phase, ContactPhase::Begin) << c.name;
        EXPECT_TRUE(involves(hit, target, shot)) << c.name;
        // Stops here when there are no points, since the next line reads the first one.
        ASSERT_FALSE(hit.points.empty()) << c.name;
        const glm::vec3 p = hit.points[0];
        EXPECT_NEAR(p.z, c.frontZ, 1e-4f) << c.name << ": the point is on the canvas's front face";
        // Gravity bends the path, so the straight-line prediction holds only for the other cases.
        if (!c.gravity) {
            // Where the line of flight is when the ball's front touches the face.
            const glm::vec3 d = glm::normalize(c.direction);
            // Dividing by d.z gives the length of flight at which the centre is one radius before
            // the face. The canvas faces along z, so the touching point shares the centre's x and
            // y. Straight: 11.35 units, centre at (-0.1, 2.9, 9.75).
            const glm::vec3 centre = muzzle + d * ((c.frontZ - ballRadius - muzzle.z) / d.z);
            EXPECT_NEAR(p.x, centre.x, 1e-3f) << c.name;
            EXPECT_NEAR(p.y, centre.y, 1e-3f) << c.name;
        }
        EXPECT_NEAR(normalFrom(hit, shot).z, 1.0f, 1e-4f) << c.name << ": from the ball into the canvas";
        // A stopped ball's centre rests one radius in front of the face; the extra 0.001 allows
        // for rounding and contact tolerance.
        EXPECT_LT(w.position(shot).z, c.frontZ - ballRadius + 1e-3f)
            << c.name << ": the ball did not pass through";
    }
}

TEST_F(PhysicsWorldTest, BallPassingBesideTheCanvasDoesNotHit) {
    BodyId target = world.addBody(canvas(10.0f));
    // The canvas ends at x = 5; the ball's edge passes 0.05 beyond it.
    BodyId shot = world.addBody(ball({5.3f, 3, -1.6f}, {0, 0, ballSpeed}));
    run(50);
    EXPECT_EQ(count(ContactPhase::Begin, shot, target), 0);
    // Stricter than the count above: an end without a begin would fail here too.
    EXPECT_TRUE(events.empty());
    EXPECT_NEAR(world.velocity(shot).z, ballSpeed, 1e-4f) << "untouched, the ball flies on";
    EXPECT_GT(world.position(shot).z, 10.0f);
}

TEST_F(PhysicsWorldTest, FastBallHitsATriggerCanvasOnceAndFliesThrough) {
    BodyDesc sensor = canvas(10.0f);
    // The flag belongs to the shape, not the body, so it is set on the canvas's single shape
    // before the body is added.
    sensor.shapes[0].trigger = true;
    BodyId target = world.addBody(sensor);
    BodyId shot = world.addBody(ball(muzzle, {0, 0, ballSpeed}));
    run(50);
    EXPECT_EQ(count(ContactPhase::Begin, shot, target), 1);
    EXPECT_EQ(count(ContactPhase::End, shot, target), 1) << "once the ball is past it";
    const ContactEvent* hit = firstBegin(shot, target);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->trigger);
    EXPECT_NEAR(hit->points[0].z, 10.0f, 1e-3f);
    EXPECT_NEAR(world.velocity(shot).z, ballSpeed, 1e-4f) << "a trigger never pushes";
}

// The ball is 0.3 off the post's axis and the radii add up to 0.75, so they touch with the ball's
// centre at z = 5 - sqrt(0.5625 - 0.09) = 4.31. The normal then has an x part of 0.3 / 0.75 = 0.4,
// and removing the speed along it leaves about 25.7 units/s in x and 11.2 in z.
TEST_F(PhysicsWorldTest, SphereAgainstStaticSphereTouchesOnTheLineOfCentres) {
    BodyDesc post = ball({0, 0, 5}, {0, 0, 0}, 0.5f);
    post.kind = BodyKind::Static;
    BodyId target = world.addBody(post);
    BodyId shot = world.addBody(ball({0.3f, 0, -2}, {0, 0, ballSpeed}));
    run(20);
    ASSERT_EQ(count(ContactPhase::Begin, shot, target), 1);
    const ContactEvent* hit = firstBegin(shot, target);
    ASSERT_EQ(hit->points.size(), 1u);
    EXPECT_NEAR(glm::distance(hit->points[0], glm::vec3(0, 0, 5)), 0.5f, 1e-4f) << "on the post's surface";
    const glm::vec3 shotPos = world.position(shot);
    EXPECT_GE(glm::distance(shotPos, glm::vec3(0, 0, 5)), 0.75f - 1e-4f)
        << "the ball stopped outside the post";
    // Frictionless: the ball keeps the part of its velocity along the surface and slides off.
    EXPECT_GT(world.velocity(shot).x, 0.0f);
}

TEST_F(PhysicsWorldTest, DynamicSpheresSplitTheImpact) {
    struct Case {
        const char* name;
        float restitution;
        float massB;
        // Expected z velocities after the impact, for the moving ball and the ball at rest.
        float wantA;
        float wantB;
    };
    // Momentum gives the figures, with the first ball at the default mass of 1. Sticking to a mass
    // of 3 leaves 70 * 1 / (1 + 3) = 17.5 for both; an elastic hit between equal masses swaps the
    // velocities.
    const Case cases[] = {
        {"sticky, equal masses", 0.0f, 1.0f, 35.0f, 35.0f},
        {"elastic, equal masses", 1.0f, 1.0f, 0.0f, 70.0f},
        {"sticky, heavy target", 0.0f, 3.0f, 17.5f, 17.5f},
    };
    for (const auto& c : cases) {
        PhysicsWorld w;
        BodyDesc a = ball({0, 0, -3}, {0, 0, ballSpeed});
        // Only the first ball's restitution is set, so the elastic case also expects one bouncy
        // body to be enough to make the pair bounce.
        a.restitution = c.restitution;
        BodyDesc b = ball({0, 0, 0}, {0, 0, 0});
        b.mass = c.massB;
        BodyId ia = w.addBody(a);
        BodyId ib = w.addBody(b);
        int begins = 0;
        // The gap between the surfaces is 2.5 units, so the hit falls in the second step. The
        // third shows that the pair does not begin again.
        for (int i = 0; i < 3; ++i) {
            w.step();
            while (const ContactEvent* e = w.nextEvent()) begins += e->phase == ContactPhase::Begin;
        }
        EXPECT_EQ(begins, 1) << c.name;
        EXPECT_NEAR(w.velocity(ia).z, c.wantA, 1e-3f) << c.name;
        EXPECT_NEAR(w.velocity(ib).z, c.wantB, 1e-3f) << c.name;
        EXPECT_GE(w.position(ib).z - w.position(ia).z, 2 * ballRadius - 1e-3f) << c.name << ": no overlap";
    }
}

TEST_F(PhysicsWorldTest, FastSphereCannotSkipASmallMovingSphere) {
    // Within one step the fast ball would jump from in front of the small one to behind it.
    BodyId fast = world.addBody(ball({0, 0, -0.8f}, {0, 0, ballSpeed}, 0.1f));
    // Without a contact the step would end with the fast ball at z = 0.6 and the small one at
    // -0.02. The radii add up to only 0.15, so neither the start nor the end of the step shows an
    // overlap.
    BodyId small = world.addBody(ball({0, 0, 0}, {0, 0, -1}, 0.05f));
    run(1);
    EXPECT_EQ(count(ContactPhase::Begin, fast, small), 1);
    EXPECT_LT(world.position(fast).z, world.position(small).z);
}

TEST_F(PhysicsWorldTest, RotatedBoxGivesItsFaceNormalAndAPointOnTheFace) {
    // A box turned 45 degrees about y: the ball meets a slanted face.
    const glm::quat turn = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    BodyId wall = world.addBody(box(BodyKind::Static, {0, 0, 6}, {2, 2, 0.01f}, turn));
    BodyDesc shotDesc = ball({0, 0, 0}, {0, 0, ballSpeed});
    shotDesc.restitution = 1.0f;
    BodyId shot = world.addBody(shotDesc);
    run(10);
    ASSERT_EQ(count(ContactPhase::Begin, shot, wall), 1);
    const ContactEvent* hit = firstBegin(shot, wall);
    // The turn takes (0, 0, -1) to about (-0.71, 0, -0.71), the outward normal. The normal seen
    // from the ball points into the wall, hence the minus sign in the check.
    const glm::vec3 faceNormal = turn * glm::vec3(0, 0, -1);  // the face toward the ball
    EXPECT_NEAR(glm::dot(normalFrom(*hit, shot), -faceNormal), 1.0f, 1e-4f);
    // The conjugate of a unit quaternion is its inverse, so this brings the point into the box's
    // own axes, where the front face is at z = -0.005 and x runs from -1 to 1.
    const glm::vec3 local = glm::conjugate(turn) * (hit->points[0] - glm::vec3(0, 0, 6));
    EXPECT_NEAR(local.z, -0.005f, 1e-4f) << "on the front face";
    EXPECT_LE(std::abs(local.x), 1.0f);
    // The ball's front touches the slanted face off its line of flight, by r sin 45.
    EXPECT_NEAR(hit->points[0].x, ballRadius * std::sqrt(0.5f), 1e-3f);
    // An elastic bounce off a 45 degree face turns the flight by 90 degrees.
    const glm::vec3 v = world.velocity(shot);
    EXPECT_NEAR(std::abs(v.x), ballSpeed, 1e-2f);
    EXPECT_NEAR(v.z, 0.0f, 1e-2f);
}

// The cloud's half width and the sphere's radius are both 0.5, so they meet when the cloud's
// centre reaches x = -1. That is 2 units at 0.1 per step, about 20 steps in; the remaining steps
// test the pushing.
TEST_F(PhysicsWorldTest, KinematicBoxMovingIntoARestingSpherePushesItAlong) {
    BodyId cloud = world.addBody(box(BodyKind::Kinematic, {-3, 0, 0}, {1, 1, 1}));
    BodyId resting = world.addBody(ball({0, 0, 0}, {0, 0, 0}, 0.5f));
    glm::vec3 cloudPos(-3, 0, 0);
    for (int i = 0; i < 50; ++i) {
        cloudPos.x += 5.0f * PhysicsWorld::fixedStep;  // the cloud's animation: 5 units/s along x
        // The pose is set before the step because it is where the body should be when that step
        // ends. The world gets the body's speed from the move, and the sphere takes on that speed.
        world.setPose(cloud, cloudPos, {1, 0, 0, 0});
        world.step();
        drain();
        EXPECT_GE(world.position(resting).x - cloudPos.x, 1.0f - 1e-3f) << "step " << i << ": no overlap";
    }
    EXPECT_EQ(count(ContactPhase::Begin, cloud, resting), 1);
    const ContactEvent* hit = firstBegin(cloud, resting);
    ASSERT_NE(hit, nullptr);
    EXPECT_NEAR(hit->points[0].x, -0.5f, 1e-3f) << "on the cloud's face where it met the sphere";
    EXPECT_NEAR(world.velocity(resting).x, 5.0f, 1e-3f) << "a stopping contact takes the cloud's speed";
}

TEST_F(PhysicsWorldTest, FastKinematicThinBoxDoesNotSkipASphere) {
    BodyId blade = world.addBody(box(BodyKind::Kinematic, {-1, 0, 0}, {0.01f, 2, 2}));
    BodyId resting = world.addBody(ball({0, 0, 0}, {0, 0, 0}, 0.1f));
    world.setPose(blade, {1, 0, 0}, {1, 0, 0, 0});  // 100 units/s, passing the sphere within the step
    run(1);
    EXPECT_EQ(count(ContactPhase::Begin, blade, resting), 1);
    // The sphere is met when the blade's centre is at about x = -0.105 and is then carried along
    // in front of it, ending near x = 1.105.
    EXPECT_GT(world.position(resting).x, 1.0f) << "swept ahead of the blade";
}

// Both bodies move, so the contact depends on where the cloud is at the moment of the hit. The
// ball's centre reaches z = 4.65 after 6.25 units, or 0.089 s. By then the cloud's centre is at x
// = -0.43 and it covers -1.43 to 0.57, across the ball's path at -0.1.
TEST_F(PhysicsWorldTest, BallMeetsAFlyingCloudCrossingItsPath) {
    BodyId cloud = world.addBody(box(BodyKind::Kinematic, {-4, 3, 5}, {2, 1, 0.2f}));
    BodyId target = world.addBody(canvas(10.0f));
    BodyId shot = world.addBody(ball(muzzle, {0, 0, ballSpeed}));
    glm::vec3 cloudPos(-4, 3, 5);
    for (int i = 0; i < 40; ++i) {
        cloudPos.x += 40.0f * PhysicsWorld::fixedStep;
        world.setPose(cloud, cloudPos, {1, 0, 0, 0});
        world.step();
        drain();
    }
    EXPECT_EQ(count(ContactPhase::Begin, shot, cloud), 1);
    EXPECT_EQ(count(ContactPhase::Begin, shot, target), 0) << "the cloud stopped the ball";
    const ContactEvent* hit = firstBegin(shot, cloud);
    ASSERT_NE(hit, nullptr);
    EXPECT_NEAR(hit->points[0].z, 4.9f, 1e-3f) << "on the cloud's near face";
}

TEST_F(PhysicsWorldTest, BallThatBouncesStillMeetsWhatLiesOnItsWayBack) {
    BodyId wall = world.addBody(box(BodyKind::Static, {0, 0, 1.5f}, {4, 4, 1}));
    BodyDesc sensorDesc = box(BodyKind::Static, {0, 0, -0.2f}, {4, 4, 0.01f});
    sensorDesc.shapes[0].trigger = true;
    BodyId sensor = world.addBody(sensorDesc);
    BodyDesc shotDesc = ball({0, 0, 0.3f}, {0, 0, 100}, 0.1f);
    shotDesc.restitution = 1.0f;
    BodyId shot = world.addBody(shotDesc);
    // Within the one step: 0.6 units to the wall, then back past the sensor, which lies behind the
    // ball's starting point.
    run(1);
    EXPECT_EQ(count(ContactPhase::Begin, shot, wall), 1);
    EXPECT_EQ(count(ContactPhase::Begin, shot, sensor), 1) << "the sensor on the way back";
    // The ball has 100 * 0.02 = 2 units to travel. It turns round at z = 0.9, one radius before
    // the wall's face at 1, and the remaining 1.4 units bring it to -0.5, past the sensor at -0.2.
    EXPECT_NEAR(world.position(shot).z, -0.5f, 1e-3f);
    EXPECT_NEAR(world.velocity(shot).z, -100.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, RestingContactBeginsOnceAndAgainAfterSeparating) {
    BodyId floor = world.addBody(box(BodyKind::Static, {0, -0.5f, 0}, {10, 1, 10}));
    BodyDesc dropped = ball({0, 1, 0}, {0, 0, 0}, 0.5f);
    dropped.useGravity = true;
    BodyId rolling = world.addBody(dropped);
    run(100);
    EXPECT_EQ(count(ContactPhase::Begin, floor, rolling), 1) << "resting on the floor for 1.5 s";
    EXPECT_EQ(count(ContactPhase::End, floor, rolling), 0);
    EXPECT_NEAR(world.position(rolling).y, 0.5f, 1e-3f) << "resting on the surface, not sinking";
    // This query and the one after the teleport name the pair in opposite orders; both must work.
    EXPECT_TRUE(world.touching(rolling, floor));

    world.teleport(rolling, {0, 3, 0}, {1, 0, 0, 0});
    // Clears any speed left from resting, so that the second fall starts from rest.
    world.setVelocity(rolling, glm::vec3(0));
    run(1);
    EXPECT_EQ(count(ContactPhase::End, floor, rolling), 1) << "lifted off the floor";
    EXPECT_FALSE(world.touching(floor, rolling));
    // The 2.5 unit fall takes about 0.71 s, some 36 of these 100 steps, so the ball has landed
    // again well before the count.
    run(100);
    EXPECT_EQ(count(ContactPhase::Begin, floor, rolling), 2) << "fell back down";
}

TEST_F(PhysicsWorldTest, DynamicBoxSettlesOnTheFloorWithoutSinking) {
    BodyId floor = world.addBody(box(BodyKind::Static, {0, -0.5f, 0}, {10, 1, 10}));
    // Turning about the vertical axis leaves the bottom face level, so its four corners reach the
    // floor together. That is why the begin event should carry four points.
    BodyDesc crateDesc =
        box(BodyKind::Dynamic, {0, 2, 0}, {1, 1, 1}, glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    crateDesc.useGravity = true;
    BodyId crate = world.addBody(crateDesc);
    // The 1.5 unit fall takes about 0.55 s; the rest of the three seconds would expose sinking or
    // a flickering contact.
    run(150);
    EXPECT_EQ(count(ContactPhase::Begin, floor, crate), 1);
    EXPECT_EQ(count(ContactPhase::End, floor, crate), 0) << "once landed it stays in contact";
    EXPECT_NEAR(world.position(crate).y, 0.5f, 0.01f) << "resting on the floor's top";
    const ContactEvent* hit = firstBegin(floor, crate);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->points.size(), 4u) << "the crate's bottom corners";
}

TEST_F(PhysicsWorldTest, EventsNameTheShapesOfACompoundBody) {
    BodyId target = world.addBody(canvas(10.0f));
    BodyDesc pair = ball(muzzle, {0, 0, ballSpeed}, 0.1f);
    // Shapes are numbered in the order they are pushed: the trailing sphere is 0 and this one is
    // 1, which the event and the userData lookup rely on.
    pair.shapes.push_back(ColliderShape::sphere({0, 0, 0.5f}, 0.1f));  // the leading sphere
    pair.shapes[1].userData = 42;
    BodyId shot = world.addBody(pair);
    run(20);
    const ContactEvent* hit = firstBegin(shot, target);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(count(ContactPhase::Begin, shot, target), 1) << "the trailing sphere stops short of the canvas";
    // The shape index must come from the same side of the event as the body it belongs to, and the
    // shot may be on either side.
    const std::uint32_t shotShape = hit->bodyA == shot ? hit->shapeA : hit->shapeB;
    EXPECT_EQ(shotShape, 1u) << "the leading sphere met the canvas";
    EXPECT_EQ(world.shapes(shot)[shotShape].userData, 42u);
    EXPECT_NEAR(world.position(shot).z, 10.0f - 0.5f - 0.1f, 1e-3f) << "the whole body stopped";
}

TEST_F(PhysicsWorldTest, EndsComeBeforeBeginsAndBeginsInTheOrderTheyHappened) {
    BodyId floor = world.addBody(box(BodyKind::Static, {0, -0.5f, 0}, {10, 1, 10}));
    // The centre is exactly one radius above the floor, so the ball touches from the first step
    // without falling onto it.
    BodyId leaving = world.addBody(ball({-3, 0.5f, 0}, {0, 0, 0}, 0.5f));
    // Added before the sensor, so that the order of pairs differs from the order of meeting.
    BodyId far = world.addBody(canvas(8.0f));
    BodyDesc sensorDesc = box(BodyKind::Static, {0, 3, 6}, {4, 4, 0.5f});
    sensorDesc.shapes[0].trigger = true;
    BodyId sensor = world.addBody(sensorDesc);
    run(1);
    ASSERT_EQ(count(ContactPhase::Begin, floor, leaving), 1);
    // Drops the begin with the floor, so the indices below count only the events of the next step.
    events.clear();
    // Now, within one step: the ball on the floor leaves it, and a fast ball crosses the sensor and
    // then hits the canvas behind it.
    world.setVelocity(leaving, {0, 5, 0});
    BodyId shot = world.addBody(ball({0, 3, 5.2f}, {0, 0, 150}));
    run(1);
    // The fast ball moves up to 3 units: it meets the sensor after 0.3 and the canvas after 2.55.
    // By then it has cleared the sensor's far side, yet the end of that contact is not among this
    // step's events.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].phase, ContactPhase::End);
    EXPECT_TRUE(involves(events[0], floor, leaving));
    EXPECT_TRUE(involves(events[1], shot, sensor)) << "met first";
    EXPECT_TRUE(involves(events[2], shot, far));
    EXPECT_LT(events[1].time, events[2].time);
}

TEST_F(PhysicsWorldTest, RemovedBodyIsWithdrawnFromTheEventsOfItsStepAndNeverReportsAgain) {
    BodyId target = world.addBody(canvas(8.0f));
    BodyDesc sensorDesc = box(BodyKind::Static, {0, 3, 6}, {4, 4, 0.5f});
    sensorDesc.shapes[0].trigger = true;
    BodyId sensor = world.addBody(sensorDesc);
    BodyId shot = world.addBody(ball({0, 3, 5.2f}, {0, 0, 150}));
    // Stepped by hand, because run would drain the queue and the test needs an event still waiting
    // when the ball is removed.
    world.step();
    ASSERT_EQ(world.pendingEvents().size(), 2u) << "the sensor, then the canvas";
    const ContactEvent* first = world.nextEvent();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(involves(*first, shot, sensor));
    // The first event's handler destroys the ball: its canvas event of this step is withdrawn, the
    // event in hand stays readable.
    world.removeBody(shot);
    EXPECT_EQ(world.nextEvent(), nullptr);
    EXPECT_TRUE(involves(*first, shot, sensor));
    EXPECT_FALSE(world.contains(shot));

    // A new body may take the same slot, but not the old one's handle or contacts.
    BodyId next = world.addBody(ball({0, 3, 0}, {0, 0, 0}));
    // Handles must differ even if the slot is reused; otherwise the old handle would reach the new
    // body.
    EXPECT_NE(next, shot);
    EXPECT_FALSE(world.touching(next, target));
    world.setVelocity(shot, {0, 0, 100});  // stale handle: ignored
    EXPECT_EQ(world.velocity(next), glm::vec3(0));
    run(20);
    for (const auto& e : events) {
        EXPECT_FALSE(e.bodyA == shot || e.bodyB == shot) << "a removed body reported again";
    }
    EXPECT_TRUE(events.empty())
        << "no end event for the removed ball, and the still new ball touches nothing";
}

TEST_F(PhysicsWorldTest, DisabledBodyAndLayersThatDoNotCollideStayOutOfContacts) {
    BodyDesc targetDesc = canvas(5.0f);
    targetDesc.shapes[0].layer = 3;
    BodyId target = world.addBody(targetDesc);
    BodyDesc shotDesc = ball(muzzle, {0, 0, ballSpeed});
    shotDesc.shapes[0].layer = 4;
    BodyId shot = world.addBody(shotDesc);
    // The rule is for the pair of layers and applies to bodies already added.
    world.setLayersCollide(3, 4, false);
    run(20);
    EXPECT_TRUE(events.empty());
    EXPECT_GT(world.position(shot).z, 5.0f) << "layers that do not collide pass through";

    // Letting the layers collide again leaves the disabled target as the reason for no contact in
    // the second half.
    world.setLayersCollide(3, 4, true);
    world.teleport(shot, muzzle, {1, 0, 0, 0});
    world.setEnabled(target, false);
    run(20);
    EXPECT_TRUE(events.empty()) << "a disabled body takes no part";
}

TEST_F(PhysicsWorldTest, InvalidInputIsIgnoredWithoutHarm) {
    int warnings = 0;
    // The listener holds a reference to the local counter, so it has to be removed before the test
    // returns.
    int listener = engine::Log::addListener(
        [&](const engine::LogEntry& e) { warnings += e.level == engine::LogLevel::Warning; });
    BodyId b = world.addBody(ball({1, 2, 3}, {0, 0, 0}));
    const float nan = std::nanf("");
    world.setPose(b, {nan, 0, 0}, {1, 0, 0, 0});
    world.setVelocity(b, {0, std::numeric_limits<float>::infinity(), 0});
    EXPECT_EQ(world.addShape(b, ColliderShape::sphere({0, 0, 0}, nan)), -1);
    // A step of zero length is rejected with a warning, just like NaN. With the pose, the velocity
    // and the shape this makes the five warnings expected below.
    world.step(0.0f);
    world.step(nan);
    // A normal step after the bad input: had a NaN or infinite value been stored, it would now
    // show in the position.
    world.step();
    engine::Log::removeListener(listener);
    EXPECT_EQ(world.position(b), glm::vec3(1, 2, 3));
    EXPECT_EQ(world.velocity(b), glm::vec3(0));
    EXPECT_EQ(world.shapes(b).size(), 1u);
    EXPECT_EQ(warnings, 5) << "each rejected input is logged";
    EXPECT_EQ(world.position(BodyId{}), glm::vec3(0)) << "an unknown handle reads as a default";
}

TEST_F(PhysicsWorldTest, DegenerateOverlapsAreSeparatedWithFiniteResults) {
    struct Case {
        const char* name;
        BodyDesc a;
        BodyDesc b;
    };
    BodyDesc staticSphere = ball({0, 0, 0}, {0, 0, 0}, 0.5f);
    staticSphere.kind = BodyKind::Static;
    // These overlaps and sizes leave no obvious direction to separate along. With equal centres,
    // for example, the difference is a zero vector, and normalizing it would give NaN. The zero
    // radius and zero thickness cases check that shapes without volume are still hit.
    const Case cases[] = {
        {"spheres with one centre", ball({0, 0, 0}, {0, 0, 0}), ball({0, 0, 0}, {0, 0, 0})},
        {"sphere at a box's centre", box(BodyKind::Static, {0, 0, 0}, {1, 1, 1}), ball({0, 0, 0}, {0, 0, 0})},
        {"point sphere", box(BodyKind::Static, {0, 0, 0}, {1, 1, 1}), ball({0, 0, -2}, {0, 0, 70}, 0.0f)},
        {"flat box", box(BodyKind::Static, {0, 0, 0}, {1, 1, 0}), ball({0, 0, -2}, {0, 0, 70})},
        {"dynamic inside static sphere", staticSphere, ball({0.1f, 0, 0}, {0, 0, 0})},
        {"boxes with one centre", box(BodyKind::Dynamic, {0, 0, 0}, {1, 1, 1}),
         box(BodyKind::Dynamic, {0, 0, 0}, {1, 1, 1})},
    };
    for (const auto& c : cases) {
        PhysicsWorld w;
        BodyId a = w.addBody(c.a);
        BodyId b = w.addBody(c.b);
        int begins = 0;
        for (int i = 0; i < 20; ++i) {
            w.step();
            while (const ContactEvent* e = w.nextEvent()) {
                begins += e->phase == ContactPhase::Begin;
                EXPECT_FALSE(e->points.empty()) << c.name;
                // Checked for each event, ends included, so an end must also carry points and a
                // unit normal. A NaN normal fails as well, since no comparison with NaN holds.
                EXPECT_NEAR(glm::length(e->normal), 1.0f, 1e-4f) << c.name << ": a unit normal";
            }
        }
        EXPECT_GE(begins, 1) << c.name;
        for (BodyId id : {a, b}) {
            const glm::vec3 p = w.position(id);
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.name;
        }
    }
}

// Many bodies in a closed box with a few obstacles, run twice from the same inputs.
std::vector<float> runScene(std::vector<ContactEvent>& events) {
    PhysicsWorld w;
    // The fixed seed gives both runs the same sequence of numbers, so a difference in the results
    // must come from the simulation.
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const float side = 10.0f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 pos(0.0f);
            // Each wall is 1 thick and centred half a unit beyond `side`, so its inner face is at
            // 10 or -10. Its other extents are 22, which overlaps the neighbouring walls and
            // closes the edges and corners.
            pos[axis] = sign * (side + 0.5f);
            glm::vec3 size(2 * side + 2);
            size[axis] = 1.0f;
            BodyDesc wall = box(BodyKind::Static, pos, size);
            wall.restitution = 1.0f;
            w.addBody(wall);
        }
    }
    w.addBody(box(BodyKind::Static, {2, 0, 0}, {1, 6, 0.01f}, glm::angleAxis(0.7f, glm::vec3(0, 1, 0))));
    w.addBody(box(BodyKind::Static, {-4, 2, 3}, {3, 0.2f, 3}));
    std::vector<BodyId> moving;
    for (int i = 0; i < 60; ++i) {
        // The balls start within 8 units of the middle on each axis, clear of the walls, with
        // radii from 0.2 to 0.3. Speeds reach about 69 units/s, or 1.4 units per step. The order
        // in which function arguments draw from rng may vary between compilers, but both runs go
        // through this same call.
        BodyDesc d =
            ball({unit(rng) * 8, unit(rng) * 8, unit(rng) * 8},
                 glm::vec3(unit(rng), unit(rng), unit(rng)) * 40.0f, 0.2f + 0.1f * std::abs(unit(rng)));
        d.restitution = 0.8f;
        // Every second ball falls, so the scene mixes settling balls with ones that keep flying.
        d.useGravity = i % 2 == 0;
        moving.push_back(w.addBody(d));
    }
    for (int s = 0; s < 200; ++s) {
        w.step();
        while (const ContactEvent* e = w.nextEvent()) events.push_back(*e);
    }
    std::vector<float> state;
    for (BodyId id : moving) {
        glm::vec3 p = w.position(id);
        glm::vec3 v = w.velocity(id);
        state.insert(state.end(), {p.x, p.y, p.z, v.x, v.y, v.z});
        // 10 * sqrt(3) = 17.3 is the distance from the middle to a corner, the furthest a point
        // inside the box can be.
        EXPECT_LE(glm::length(p), side * std::sqrt(3.0f)) << "a ball escaped through a wall";
    }
    return state;
}

TEST(PhysicsWorldDeterminism, TwoRunsFromTheSameInputsAreIdentical) {
    std::vector<ContactEvent> first;
    std::vector<ContactEvent> second;
    const std::vector<float> a = runScene(first);
    const std::vector<float> b = runScene(second);
    // Compared exactly, with no tolerance, because a tiny difference would grow with every later
    // collision. NaN is not equal to itself, so a NaN in the state fails here too.
    EXPECT_EQ(a, b) << "positions and velocities differ between runs";
    // Stops on a mismatch, since the loop below indexes both lists by the first one's size.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_GT(first.size(), 100u) << "the scene should be busy";
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].bodyA, second[i].bodyA) << "event " << i;
        EXPECT_EQ(first[i].bodyB, second[i].bodyB) << "event " << i;
        EXPECT_EQ(first[i].phase, second[i].phase) << "event " << i;
        EXPECT_EQ(first[i].points, second[i].points) << "event " << i;
    }
}

}  // namespace
