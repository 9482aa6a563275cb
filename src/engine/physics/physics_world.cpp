/*
 * Moves the bodies by one step at a time and turns the touches found on the way into Begin and End
 * events. step() copies each enabled body that has an enabled shape into a Motion, and the passes
 * after it work on these copies, so the stored poses stay as they were until writeBack(). Dynamic
 * bodies are first swept against static and kinematic ones, then the pairs are resolved one by
 * one, each seeing what earlier pairs changed. The touches gathered by both passes are compared
 * with those of the last step to make the events, which the caller takes one at a time through
 * nextEvent(). Handles are checked on each access, so a stale one gives a neutral value or does
 * nothing.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

#include "engine/core/log.h"
#include "engine/physics/narrow_phase.h"

namespace engine {
namespace {

// Sweeps per dynamic body and step: the first touch plus a few slides along the surfaces met.
constexpr int maxSlides = 4;
// Stands in motionOfSlot_ for a slot whose body takes no part in the step.
constexpr std::uint32_t noMotion = std::numeric_limits<std::uint32_t>::max();
const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);

bool finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(glm::quat q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// The negated comparison also catches a NaN length. A quaternion of four zeros has length 0 and
// becomes the identity instead of a division by zero.
glm::quat normalized(glm::quat q) {
    float len = glm::length(q);
    if (!(len > 1e-6f) || !std::isfinite(len)) return identity;
    return q / len;
}

// A collider at a body pose, in world space.
struct Placed {
    ShapeKind kind = ShapeKind::Sphere;
    glm::vec3 centre{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Half edge lengths, which the box tests and bounds() work with; ColliderShape holds full
    // ones.
    glm::vec3 half{0.0f};
    float radius = 0.0f;

    // A grown sphere touches earlier by that distance, so a sweep with it stops the real sphere
    // short of the surface and leaves a gap.
    collision::Sphere sphere(float grow = 0.0f) const { return {centre, radius + grow}; }
    collision::OrientedBox box() const { return {centre, rotation, half}; }
};

// The shape's offset turns with the body. With the body at (1,0,0) turned 90 degrees about z, a
// center of (1,0,0) lands at (1,1,0).
Placed place(const ColliderShape& s, glm::vec3 position, glm::quat rotation) {
    Placed p;
    p.kind = s.kind;
    p.centre = position + rotation * s.center;
    p.rotation = rotation * s.rotation;
    p.half = s.size * 0.5f;
    p.radius = s.radius;
    return p;
}

Aabb bounds(const Placed& p) {
    glm::vec3 extent(p.radius);
    if (p.kind == ShapeKind::Box) {
        glm::mat3 m = glm::mat3_cast(p.rotation);
        // Each world axis gets the sum of what the three turned half edges reach along it. A box
        // with half edges of 1 turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x.
        extent = glm::abs(m[0]) * p.half.x + glm::abs(m[1]) * p.half.y + glm::abs(m[2]) * p.half.z;
    }
    return {p.centre - extent, p.centre + extent};
}

bool encloses(const Aabb& outer, const Aabb& inner) {
    return glm::all(glm::lessThanEqual(outer.min, inner.min)) &&
           glm::all(glm::lessThanEqual(inner.max, outer.max));
}

void grow(Aabb& into, const Aabb& box) {
    into.min = glm::min(into.min, box.min);
    into.max = glm::max(into.max, box.max);
}

// Normal from a toward b.
std::optional<collision::Contact> contactOf(const Placed& a, const Placed& b, float tolerance) {
    if (a.kind == ShapeKind::Sphere) {
        if (b.kind == ShapeKind::Sphere) return collision::sphereSphere(a.sphere(), b.sphere(), tolerance);
        return collision::sphereBox(a.sphere(), b.box(), tolerance);
    }
    if (b.kind == ShapeKind::Sphere) {
        auto c = collision::sphereBox(b.sphere(), a.box(), tolerance);
        // The sphere had to go in first, so the normal came back pointing from b to a.
        if (c) c->normal = -c->normal;
        return c;
    }
    return collision::boxBox(a.box(), b.box(), tolerance);
}

// The sphere (grown by grow) moves by motion, the target by targetMotion; normal from the target
// toward the sphere.
std::optional<collision::SweepHit> sweep(const Placed& sphere, float grow, glm::vec3 motion,
                                         const Placed& target, glm::vec3 targetMotion) {
    // Both shapes keep their rotation during the sweep. The hit time is a fraction of the motions
    // passed in, which for a later slide is just the rest of the step.
    if (target.kind == ShapeKind::Sphere) {
        return collision::sweepSphereSphere(sphere.sphere(grow), motion, target.sphere(), targetMotion);
    }
    return collision::sweepSphereBox(sphere.sphere(grow), motion, target.box(), targetMotion);
}

}  // namespace

// Unusable settings fall back to the defaults of PhysicsSettings. The contact offset has to be
// positive because the resting gap and the touch tolerance are both derived from it.
PhysicsWorld::PhysicsWorld(PhysicsSettings settings) : settings_(settings) {
    if (!finite(settings_.gravity)) settings_.gravity = glm::vec3(0.0f, -9.81f, 0.0f);
    if (!(settings_.contactOffset > 0.0f) || !std::isfinite(settings_.contactOffset))
        settings_.contactOffset = 0.001f;
    // All bits set: every layer meets every other until setLayersCollide() clears a pair.
    std::fill(std::begin(layerMasks_), std::end(layerMasks_), ~std::uint32_t{0});
}

void PhysicsWorld::setGravity(glm::vec3 gravity) {
    if (finite(gravity)) settings_.gravity = gravity;
}

// ---- bodies

PhysicsWorld::Body* PhysicsWorld::find(BodyId id) {
    // A handle with no slot holds the largest number, so this range check turns it away too. The
    // generation check below rejects a handle whose slot has since been given to another body.
    if (id.slot >= bodies_.size()) return nullptr;
    Body& b = bodies_[id.slot];
    return b.alive && b.generation == id.generation ? &b : nullptr;
}

const PhysicsWorld::Body* PhysicsWorld::find(BodyId id) const {
    return const_cast<PhysicsWorld*>(this)->find(id);
}

// Works on the caller's copy and returns false if the shape can't be used. The layer must be below
// 32 because it serves as a bit number in the layer masks.
bool PhysicsWorld::sanitize(ColliderShape& shape) const {
    if (!finite(shape.center) || !finite(shape.rotation) || !std::isfinite(shape.radius) ||
        !finite(shape.size) || shape.layer >= 32) {
        Log::warning("Physics: collider left out, its size or layer is invalid");
        return false;
    }
    // A mirrored scale hands over negative sizes; the collider is the same.
    shape.radius = std::abs(shape.radius);
    shape.size = glm::abs(shape.size);
    shape.rotation = normalized(shape.rotation);
    return true;
}

BodyId PhysicsWorld::addBody(const BodyDesc& desc) {
    std::uint32_t slot = 0;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(bodies_.size());
        bodies_.emplace_back();
    }
    Body& b = bodies_[slot];
    // The generation has to survive the reset, or old handles to this slot would match the new
    // body.
    std::uint32_t generation = b.generation;
    b = Body{};
    b.generation = generation;
    // Must come before the setters below: they go through find(), which refuses a body that is not
    // alive.
    b.alive = true;
    ++liveCount_;
    BodyId id{slot, generation};
    b.kind = desc.kind;
    b.useGravity = desc.useGravity;
    b.userData = desc.userData;
    setMass(id, desc.mass);
    setRestitution(id, desc.restitution);
    // A pose or velocity that is not finite is ignored by its setter, so the body is still added,
    // with the defaults of a fresh Body.
    teleport(id, desc.position, desc.rotation);
    setVelocity(id, desc.velocity);
    // A refused shape is skipped, so the shapes after it get lower indexes than they have in
    // desc.shapes.
    for (const auto& s : desc.shapes) addShape(id, s);
    return id;
}

// Drops what is remembered about a body's contacts. As its pairs leave touching_, the next step
// has nothing to compare and reports no End for them.
void PhysicsWorld::forget(BodyId id) {
    std::erase_if(touching_, [&](const TouchState& t) { return t.key.a == id || t.key.b == id; });
    // Only the events not yet taken: the one being handled stays where it is.
    auto first = events_.begin() + static_cast<std::ptrdiff_t>(nextEvent_);
    // Erasing from nextEvent_ on leaves earlier elements in place, so a contact handler may remove
    // bodies while it still reads the event nextEvent() gave it.
    events_.erase(std::remove_if(first, events_.end(),
                                 [&](const ContactEvent& e) { return e.bodyA == id || e.bodyB == id; }),
                  events_.end());
}

void PhysicsWorld::removeBody(BodyId id) {
    Body* b = find(id);
    if (!b) return;
    forget(id);
    b->alive = false;
    b->shapes.clear();
    // Makes existing handles to this slot stale before the slot goes on the free list.
    ++b->generation;
    --liveCount_;
    freeSlots_.push_back(id.slot);
}

bool PhysicsWorld::contains(BodyId id) const {
    return find(id) != nullptr;
}

// Returns the index of the new shape, the number that contact events report, or -1 for a stale
// handle or a refused shape.
int PhysicsWorld::addShape(BodyId id, const ColliderShape& shape) {
    Body* b = find(id);
    if (!b) return -1;
    ColliderShape s = shape;
    if (!sanitize(s)) return -1;
    b->shapes.push_back(s);
    return static_cast<int>(b->shapes.size()) - 1;
}

// A refused shape leaves the old one in place. Touching pairs are kept by shape index, so
// replacing a shape that still touches gives no new Begin, while replacing it with a disabled one
// leads to an End in the next step.
void PhysicsWorld::setShape(BodyId id, int index, const ColliderShape& shape) {
    Body* b = find(id);
    if (!b || index < 0 || static_cast<std::size_t>(index) >= b->shapes.size()) return;
    ColliderShape s = shape;
    if (sanitize(s)) b->shapes[static_cast<std::size_t>(index)] = s;
}

// The span looks into the body's own list, so adding a shape or removing the body can leave it
// dangling.
std::span<const ColliderShape> PhysicsWorld::shapes(BodyId id) const {
    const Body* b = find(id);
    if (!b) return {};
    return b->shapes;
}

void PhysicsWorld::setPose(BodyId id, glm::vec3 position, glm::quat rotation) {
    Body* b = find(id);
    if (!b) return;
    // Bodies of the other kinds jump. A kinematic body keeps its previous pose, so the next step
    // sweeps it from there to the latest pose set, however many were set in between.
    if (b->kind != BodyKind::Kinematic) {
        teleport(id, position, rotation);
        return;
    }
    if (!finite(position) || !finite(rotation)) {
        Log::warning("Physics: pose ignored, it is not finite");
        return;
    }
    b->position = position;
    b->rotation = normalized(rotation);
}

void PhysicsWorld::teleport(BodyId id, glm::vec3 position, glm::quat rotation) {
    Body* b = find(id);
    if (!b) return;
    if (!finite(position) || !finite(rotation)) {
        Log::warning("Physics: pose ignored, it is not finite");
        return;
    }
    // With both poses equal, a kinematic body has no motion in the next step and so pushes nothing
    // along the way.
    b->position = b->previousPosition = position;
    b->rotation = b->previousRotation = normalized(rotation);
}

glm::vec3 PhysicsWorld::position(BodyId id) const {
    const Body* b = find(id);
    return b ? b->position : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::rotation(BodyId id) const {
    const Body* b = find(id);
    return b ? b->rotation : identity;
}

void PhysicsWorld::setVelocity(BodyId id, glm::vec3 velocity) {
    Body* b = find(id);
    if (!b) return;
    if (!finite(velocity)) {
        Log::warning("Physics: velocity ignored, it is not finite");
        return;
    }
    b->velocity = velocity;
}

glm::vec3 PhysicsWorld::velocity(BodyId id) const {
    const Body* b = find(id);
    return b ? b->velocity : glm::vec3(0.0f);
}

void PhysicsWorld::setKind(BodyId id, BodyKind kind) {
    Body* b = find(id);
    if (!b) return;
    b->kind = kind;
    // The previous pose isn't updated while a body is dynamic. Without this, one that becomes
    // kinematic would sweep from wherever it was last placed.
    b->previousPosition = b->position;
    b->previousRotation = b->rotation;
}

BodyKind PhysicsWorld::kind(BodyId id) const {
    const Body* b = find(id);
    return b ? b->kind : BodyKind::Static;
}

void PhysicsWorld::setUseGravity(BodyId id, bool on) {
    if (Body* b = find(id)) b->useGravity = on;
}

bool PhysicsWorld::usesGravity(BodyId id) const {
    const Body* b = find(id);
    return b && b->useGravity;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
    // The mass stays positive and finite, so gatherMotions() can divide by it. Zero, negative or
    // NaN becomes 1.
    if (Body* b = find(id)) b->mass = (mass > 0.0f && std::isfinite(mass)) ? mass : 1.0f;
}

float PhysicsWorld::mass(BodyId id) const {
    const Body* b = find(id);
    return b ? b->mass : 1.0f;
}

// NaN has to be tested for separately, as std::clamp would let it through.
void PhysicsWorld::setRestitution(BodyId id, float restitution) {
    if (Body* b = find(id))
        b->restitution = std::isfinite(restitution) ? std::clamp(restitution, 0.0f, 1.0f) : 0.0f;
}

float PhysicsWorld::restitution(BodyId id) const {
    const Body* b = find(id);
    return b ? b->restitution : 0.0f;
}

// Switching off forgets the contacts without End events. Switching on again starts from the
// current pose, so moves made meanwhile don't count as a sweep, and pairs that touch are reported
// as new.
void PhysicsWorld::setEnabled(BodyId id, bool on) {
    Body* b = find(id);
    if (!b || b->enabled == on) return;
    b->enabled = on;
    if (on) {
        b->previousPosition = b->position;
        b->previousRotation = b->rotation;
    } else {
        forget(id);
    }
}

bool PhysicsWorld::enabled(BodyId id) const {
    const Body* b = find(id);
    return b && b->enabled;
}

void PhysicsWorld::setUserData(BodyId id, std::uint64_t data) {
    if (Body* b = find(id)) b->userData = data;
}

std::uint64_t PhysicsWorld::userData(BodyId id) const {
    const Body* b = find(id);
    return b ? b->userData : 0;
}

// Both masks change together, which keeps the answer the same whichever layer is asked about
// first.
void PhysicsWorld::setLayersCollide(std::uint32_t layerA, std::uint32_t layerB, bool collide) {
    if (layerA >= 32 || layerB >= 32) return;
    if (collide) {
        layerMasks_[layerA] |= 1u << layerB;
        layerMasks_[layerB] |= 1u << layerA;
    } else {
        layerMasks_[layerA] &= ~(1u << layerB);
        layerMasks_[layerB] &= ~(1u << layerA);
    }
}

bool PhysicsWorld::layersCollide(std::uint32_t layerA, std::uint32_t layerB) const {
    if (layerA >= 32 || layerB >= 32) return false;
    return (layerMasks_[layerA] >> layerB) & 1u;
}

bool PhysicsWorld::shapesMeet(const Body& a, const ColliderShape& sa, const Body& b,
                              const ColliderShape& sb) const {
    // Static pairs are left out even for triggers. A trigger does meet a kinematic or static
    // partner as long as one of the two is not static, while two solid shapes need a dynamic body,
    // since nothing else can be pushed.
    if (!sa.enabled || !sb.enabled || !layersCollide(sa.layer, sb.layer)) return false;
    if (a.kind == BodyKind::Static && b.kind == BodyKind::Static) return false;
    if (sa.trigger || sb.trigger) return true;
    return a.kind == BodyKind::Dynamic || b.kind == BodyKind::Dynamic;
}

// ---- events

const ContactEvent* PhysicsWorld::nextEvent() {
    if (nextEvent_ >= events_.size()) return nullptr;
    return &events_[nextEvent_++];
}

std::span<const ContactEvent> PhysicsWorld::pendingEvents() const {
    return std::span<const ContactEvent>(events_).subspan(nextEvent_);
}

// Answers for the state after the last step. touching_ is sorted with the lower handle first, so
// the arguments are put in that order and the entries of the lower body are then scanned for the
// other one.
bool PhysicsWorld::touching(BodyId a, BodyId b) const {
    if (b < a) std::swap(a, b);
    auto it = std::lower_bound(touching_.begin(), touching_.end(), a,
                               [](const TouchState& t, BodyId id) { return t.key.a < id; });
    for (; it != touching_.end() && it->key.a == a; ++it) {
        if (it->key.b == b) return true;
    }
    return false;
}

// ---- the step

void PhysicsWorld::step(float dt) {
    // The negated comparison also turns away NaN. A skipped step returns before the lists are
    // cleared, so events not yet taken stay available.
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        Log::warning(concat("Physics: step of ", dt, " s skipped, it must be positive"));
        return;
    }
    events_.clear();
    nextEvent_ = 0;
    touches_.clear();
    turned_.clear();
    gatherMotions(dt);
    findCandidates();
    // Runs before the pairs are resolved, so that resolvePair() starts from ends that already
    // respect walls and moving platforms.
    for (Motion& m : motions_) {
        if (bodies_[m.slot].kind == BodyKind::Dynamic) slideDynamic(m, dt);
    }
    addPairsOfTurnedBodies();
    for (const auto& [i, j] : pairs_) resolvePair(motions_[i], motions_[j]);
    writeBack();
    buildEvents();
}

// Slots are visited in rising order, so motion indexes follow the handle order and the result
// doesn't depend on how a slot came to be used.
void PhysicsWorld::gatherMotions(float dt) {
    motions_.clear();
    motionOfSlot_.assign(bodies_.size(), noMotion);
    for (std::uint32_t slot = 0; slot < bodies_.size(); ++slot) {
        const Body& b = bodies_[slot];
        if (!b.alive || !b.enabled) continue;
        if (std::none_of(b.shapes.begin(), b.shapes.end(),
                         [](const ColliderShape& s) { return s.enabled; })) {
            continue;
        }
        Motion m;
        m.slot = slot;
        m.rotation = b.rotation;
        switch (b.kind) {
            case BodyKind::Dynamic: {
                // Gravity changes the velocity first, and the new velocity moves the body. From
                // rest with gravity -9.81 and dt 0.02, v becomes -0.1962 and the body drops
                // 0.003924 in this step.
                glm::vec3 v = b.velocity + (b.useGravity ? settings_.gravity * dt : glm::vec3(0.0f));
                m.start = b.position;
                m.end = b.position + v * dt;
                m.velocity = v;
                m.inverseMass = 1.0f / b.mass;
                if (!finite(m.end) || !finite(v)) {
                    Log::warning("Physics: a body's motion overflowed; it is stopped");
                    m.end = m.start;
                    m.velocity = glm::vec3(0.0f);
                }
                break;
            }
            case BodyKind::Kinematic:
                m.start = b.previousPosition;
                m.end = b.position;
                // Taken from the distance moved, not from setVelocity(). A platform moved 0.1 in a
                // step of 0.02 s counts as going 5 units per second when something bounces off it.
                m.velocity = (m.end - m.start) / dt;
                break;
            case BodyKind::Static:
                m.start = m.end = b.position;
                break;
        }
        motionOfSlot_[slot] = static_cast<std::uint32_t>(motions_.size());
        motions_.push_back(m);
    }
}

void PhysicsWorld::findCandidates() {
    boxes_.resize(motions_.size());
    fixed_.resize(motions_.size());
    obstacles_.clear();
    for (std::size_t i = 0; i < motions_.size(); ++i) {
        const Motion& m = motions_[i];
        const Body& b = bodies_[m.slot];
        // The box swept from the start pose to the end pose; a dynamic body that turns at a surface
        // looks again for what lies on its new way (slideDynamic).
        Aabb box = sweptBounds(b, m.start, b.kind == BodyKind::Kinematic ? b.previousRotation : m.rotation,
                               m.end, m.rotation);
        boxes_[i] = box;
        fixed_[i] = b.kind == BodyKind::Static ? 1 : 0;
        if (b.kind != BodyKind::Dynamic) obstacles_.push_back(static_cast<std::uint32_t>(i));
    }
    broadPhase_.findPairs(boxes_, fixed_, pairs_);
    partners_.clear();
    // Keeps the pairs of one dynamic and one other body, dynamic index first. Sorting puts each
    // dynamic body's partners in one run, which slideDynamic() finds by binary search.
    for (const auto& [i, j] : pairs_) {
        bool di = bodies_[motions_[i].slot].kind == BodyKind::Dynamic;
        bool dj = bodies_[motions_[j].slot].kind == BodyKind::Dynamic;
        if (di && !dj) partners_.emplace_back(i, j);
        if (dj && !di) partners_.emplace_back(j, i);
    }
    std::sort(partners_.begin(), partners_.end());
}

Aabb PhysicsWorld::sweptBounds(const Body& b, glm::vec3 from, glm::quat fromRotation, glm::vec3 to,
                               glm::quat toRotation) const {
    const float inf = std::numeric_limits<float>::infinity();
    // Starts inside out, so the first shape sets both corners. gatherMotions() leaves out bodies
    // without an enabled shape, which would keep it that way.
    Aabb box{glm::vec3(inf), glm::vec3(-inf)};
    for (const auto& s : b.shapes) {
        if (!s.enabled) continue;
        grow(box, bounds(place(s, from, fromRotation)));
        grow(box, bounds(place(s, to, toRotation)));
    }
    // The margin keeps shapes within the contact offset in the candidate list although their bare
    // boxes don't overlap.
    box.min -= glm::vec3(settings_.contactOffset);
    box.max += glm::vec3(settings_.contactOffset);
    return box;
}

// Moves the body to its earliest touch, takes the approaching part out of its velocity and spends
// the rest of the step along the new direction. This sweeps solid spheres; box shapes are dealt
// with by overlap in resolvePair().
void PhysicsWorld::slideDynamic(Motion& m, float dt) {
    const Body& body = bodies_[m.slot];
    const std::uint32_t self = motionOfSlot_[m.slot];
    const float skin = settings_.contactOffset * 0.25f;
    // The run of partners with this body as first index. If it is empty, the straight motion from
    // gatherMotions() stands.
    auto first = std::lower_bound(partners_.begin(), partners_.end(), IndexPair{self, 0});
    auto last = std::lower_bound(first, partners_.end(), IndexPair{self + 1, 0});
    if (first == last) return;
    std::vector<std::uint32_t>& near = slideCandidates_;
    near.clear();
    for (auto it = first; it != last; ++it) near.push_back(it->second);

    glm::vec3 pos = m.start;
    glm::vec3 vel = m.velocity;
    float elapsed = 0.0f;  // fraction of the step already moved
    for (int slide = 0; slide < maxSlides && elapsed < 1.0f; ++slide) {
        // Sweep times count within what is left of the step. A hit at 0.5 followed by another at
        // 0.5 gives an elapsed time of 0.5 + 0.5 * 0.5 = 0.75.
        const float remaining = 1.0f - elapsed;
        const glm::vec3 motion = vel * (remaining * dt);
        if (slide > 0) {
            // After a turn the rest of the way may leave the box the broad phase looked in: then look
            // again among the static and kinematic bodies.
            const Aabb way = sweptBounds(body, pos, m.rotation, pos + motion, m.rotation);
            near.clear();
            if (encloses(boxes_[self], way)) {
                for (auto it = first; it != last; ++it) near.push_back(it->second);
            } else {
                for (std::uint32_t o : obstacles_) {
                    if (way.overlaps(boxes_[o])) near.push_back(o);
                }
            }
        }
        std::optional<collision::SweepHit> best;
        std::uint32_t bestPartner = 0;
        std::uint32_t bestOwn = 0;
        std::uint32_t bestOther = 0;
        for (std::uint32_t partnerIndex : near) {
            const Motion& pm = motions_[partnerIndex];
            const Body& partner = bodies_[pm.slot];
            // The partner moves on at the same pace, so the sweep has to start from where it is at
            // this moment and cover just the rest of its way.
            const glm::vec3 partnerPos = pm.start + (pm.end - pm.start) * elapsed;
            const glm::vec3 partnerMotion = (pm.end - pm.start) * remaining;
            for (std::uint32_t si = 0; si < body.shapes.size(); ++si) {
                const ColliderShape& own = body.shapes[si];
                if (own.kind != ShapeKind::Sphere || own.trigger) continue;
                const Placed sphere = place(own, pos, m.rotation);
                for (std::uint32_t qi = 0; qi < partner.shapes.size(); ++qi) {
                    const ColliderShape& other = partner.shapes[qi];
                    if (other.trigger || !shapesMeet(body, own, partner, other)) continue;
                    auto hit =
                        sweep(sphere, skin, motion, place(other, partnerPos, pm.rotation), partnerMotion);
                    // On equal times the first one found stays, and as the candidates are in index
                    // order the choice is repeatable.
                    if (hit && (!best || hit->time < best->time)) {
                        best = hit;
                        bestPartner = partnerIndex;
                        bestOwn = si;
                        bestOther = qi;
                    }
                }
            }
        }
        if (!best) {
            pos += motion;
            break;
        }
        // If the last allowed sweep still hits, the body stays at this touch and the rest of its
        // way is dropped.
        pos += motion * best->time;
        elapsed += remaining * best->time;
        const Motion& pm = motions_[bestPartner];
        const glm::vec3 n = best->normal;
        // Negative while the two close in, as n points from the partner to this body. Using the
        // relative velocity lets a moving platform pass on its speed: going up at 2 under a
        // resting ball, with no restitution, it leaves the ball going up at 2.
        const float approach = glm::dot(vel - pm.velocity, n);
        if (approach < 0.0f) {
            const float e = std::max(body.restitution, bodies_[pm.slot].restitution);
            // Falling at 10 onto a floor with e = 0.5, approach is -10 and the vertical velocity
            // becomes -10 + 1.5 * 10 = 5. Motion along the surface is kept.
            vel -= (1.0f + e) * approach * n;
        }
        const glm::vec3 point = best->point;
        recordTouch(m, bestOwn, pm, bestOther, false, elapsed, -n, std::span<const glm::vec3>(&point, 1));
    }
    m.end = pos;
    m.velocity = vel;
    // A body that turned may end outside the box the broad phase used; the pairs of its new way are
    // added before the pairs are resolved.
    const Aabb way = sweptBounds(body, m.start, m.rotation, m.end, m.rotation);
    Aabb& looked = boxes_[self];
    // Growing the box before addPairsOfTurnedBodies() runs lets two turned bodies find each other
    // at their new places.
    if (!encloses(looked, way)) {
        grow(looked, way);
        turned_.push_back(self);
    }
}

void PhysicsWorld::addPairsOfTurnedBodies() {
    if (turned_.empty()) return;
    for (std::uint32_t t : turned_) {
        for (std::uint32_t j = 0; j < boxes_.size(); ++j) {
            if (j != t && boxes_[t].overlaps(boxes_[j])) pairs_.emplace_back(std::min(t, j), std::max(t, j));
        }
    }
    // A pair may be known from the broad phase or be found from both of its bodies; resolving it
    // twice would push twice. The sorted order also fixes the sequence, which matters because each
    // pair moves the ends the next one sees.
    std::sort(pairs_.begin(), pairs_.end());
    pairs_.erase(std::unique(pairs_.begin(), pairs_.end()), pairs_.end());
}

void PhysicsWorld::resolvePair(Motion& a, Motion& b) {
    const Body& ba = bodies_[a.slot];
    const Body& bb = bodies_[b.slot];
    const float tolerance = settings_.contactOffset;
    const float skin = tolerance * 0.25f;
    const bool bothDynamic = ba.kind == BodyKind::Dynamic && bb.kind == BodyKind::Dynamic;

    // A sphere of one against the other shape over the whole step; normal from a toward b.
    auto sweepPair = [&](const ColliderShape& sa, const ColliderShape& sb,
                         float grow) -> std::optional<collision::SweepHit> {
        // Uses the current ends, so slides and pairs resolved earlier in the step count. The first
        // case flips the normal because sweep() points it from the target toward the sphere, here
        // from b to a. Two boxes have no sweep and rely on the overlap test at the end pose.
        if (sa.kind == ShapeKind::Sphere) {
            auto hit = sweep(place(sa, a.start, a.rotation), grow, a.end - a.start,
                             place(sb, b.start, b.rotation), b.end - b.start);
            if (hit) hit->normal = -hit->normal;
            return hit;
        }
        if (sb.kind == ShapeKind::Sphere) {
            return sweep(place(sb, b.start, b.rotation), grow, b.end - b.start,
                         place(sa, a.start, a.rotation), a.end - a.start);
        }
        return std::nullopt;
    };

    for (std::uint32_t si = 0; si < ba.shapes.size(); ++si) {
        const ColliderShape& sa = ba.shapes[si];
        for (std::uint32_t qi = 0; qi < bb.shapes.size(); ++qi) {
            const ColliderShape& sb = bb.shapes[qi];
            if (!shapesMeet(ba, sa, bb, sb)) continue;
            const bool trigger = sa.trigger || sb.trigger;
            if (trigger) {
                // The sweep catches a sphere that enters and leaves a trigger within one step: it
                // gets its Begin now and its End after the next step if it no longer touches. The
                // test at the end pose covers box against box.
                if (auto hit = sweepPair(sa, sb, tolerance)) {
                    recordTouch(a, si, b, qi, true, hit->time, hit->normal,
                                std::span<const glm::vec3>(&hit->point, 1));
                    continue;
                }
                if (auto c =
                        contactOf(place(sa, a.end, a.rotation), place(sb, b.end, b.rotation), tolerance)) {
                    recordTouch(a, si, b, qi, true, 1.0f, c->normal,
                                std::span<const glm::vec3>(c->points.data(),
                                                           static_cast<std::size_t>(c->pointCount)));
                }
                continue;
            }
            const float wa = a.inverseMass;
            const float wb = b.inverseMass;
            const float sum = wa + wb;
            if (!(sum > 0.0f)) continue;
            const float e = std::max(ba.restitution, bb.restitution);
            auto bounce = [&](glm::vec3 n) {
                const float approach = glm::dot(b.velocity - a.velocity, n);
                if (approach >= 0.0f) return;
                // Splits the change of speed by inverse mass. With masses of 1, a going at 2
                // toward a resting b and e = 0, approach is -2 and j is 1, so both go on at 1.
                // Pairs already moving apart are left alone.
                const float j = -(1.0f + e) * approach / sum;
                a.velocity -= n * (j * wa);
                b.velocity += n * (j * wb);
            };
            // Two moving bodies: catch a fast sphere that would pass through the other within the step,
            // and stop both where they met.
            if (bothDynamic) {
                // Only pairs of dynamic bodies need this, as slideDynamic() has already swept
                // against the other kinds. The smaller skin makes them stop within the touch
                // tolerance, so the test below can still see the contact.
                if (auto hit = sweepPair(sa, sb, skin); hit && hit->time < 1.0f) {
                    a.end = a.start + (a.end - a.start) * hit->time;
                    b.end = b.start + (b.end - b.start) * hit->time;
                    bounce(hit->normal);
                    recordTouch(a, si, b, qi, false, hit->time, hit->normal,
                                std::span<const glm::vec3>(&hit->point, 1));
                }
            }
            auto c = contactOf(place(sa, a.end, a.rotation), place(sb, b.end, b.rotation), tolerance);
            if (!c) continue;
            if (c->separation < 0.0f) {
                // Moves the overlap plus the resting gap, shared by inverse mass: with masses 1
                // and 3, a takes three quarters and b one quarter. A small gap within the
                // tolerance is reported as a touch but needs no push.
                const float push = skin - c->separation;
                a.end -= c->normal * (push * wa / sum);
                b.end += c->normal * (push * wb / sum);
            }
            bounce(c->normal);
            // The pair may already have an earlier touch from a sweep; buildEvents() keeps the
            // earliest.
            recordTouch(
                a, si, b, qi, false, 1.0f, c->normal,
                std::span<const glm::vec3>(c->points.data(), static_cast<std::size_t>(c->pointCount)));
        }
    }
}

void PhysicsWorld::recordTouch(const Motion& a, std::uint32_t shapeA, const Motion& b, std::uint32_t shapeB,
                               bool trigger, float time, glm::vec3 normal,
                               std::span<const glm::vec3> points) {
    Touch t;
    t.key = PairKey{idOf(a.slot), shapeA, idOf(b.slot), shapeB};
    // Puts the lower handle first, so a pair has the same key from step to step whichever body the
    // caller named first. The normal turns with it to keep pointing from A to B.
    if (t.key.b < t.key.a) {
        t.key = PairKey{idOf(b.slot), shapeB, idOf(a.slot), shapeA};
        normal = -normal;
    }
    t.trigger = trigger;
    t.time = std::clamp(time, 0.0f, 1.0f);
    t.normal = normal;
    for (const auto& p : points) {
        // Points beyond the fixed room of a Touch are dropped.
        if (t.pointCount == static_cast<int>(t.points.size())) break;
        t.points[static_cast<std::size_t>(t.pointCount++)] = p;
    }
    touches_.push_back(t);
}

void PhysicsWorld::writeBack() {
    for (const Motion& m : motions_) {
        Body& b = bodies_[m.slot];
        if (b.kind != BodyKind::Dynamic) continue;
        // A result that is not finite is thrown away, leaving the body with its pose and velocity
        // from before the step.
        if (finite(m.end) && finite(m.velocity)) {
            b.position = m.end;
            b.velocity = m.velocity;
        }
    }
    // Goes over the bodies, not the motions, so that kinematic bodies which are disabled or have
    // no shapes also start the next step from their current pose.
    for (Body& b : bodies_) {
        if (b.alive && b.kind == BodyKind::Kinematic) {
            b.previousPosition = b.position;
            b.previousRotation = b.rotation;
        }
    }
}

void PhysicsWorld::buildEvents() {
    // The earliest touch of each pair is where the pair met.
    std::stable_sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) {
        if (x.key != y.key) return x.key < y.key;
        return x.time < y.time;
    });
    // unique keeps the first of equal keys, which after the sort is the earliest touch.
    touches_.erase(std::unique(touches_.begin(), touches_.end(),
                               [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                   touches_.end());

    auto ended = [&](const TouchState& gone) {
        ContactEvent e;
        e.phase = ContactPhase::End;
        e.bodyA = gone.key.a;
        e.bodyB = gone.key.b;
        e.shapeA = gone.key.shapeA;
        e.shapeB = gone.key.shapeB;
        // Taken from the remembered state, as the shape may have been replaced since the pair last
        // touched.
        e.trigger = gone.trigger;
        events_.push_back(std::move(e));
    };
    // Both lists are sorted by pair: one merge finds the pairs that stopped and those that started.
    std::vector<TouchState> now;
    now.reserve(touches_.size());
    std::vector<const Touch*> begun;
    std::size_t before = 0;
    // If {P, Q} touched before and {Q, R} touch now, P gets an End, Q stays silent and R begins.
    // The new list is filled in key order, so it is sorted for the next step's merge and for
    // touching().
    for (const Touch& t : touches_) {
        while (before < touching_.size() && touching_[before].key < t.key) ended(touching_[before++]);
        const bool wasTouching = before < touching_.size() && touching_[before].key == t.key;
        if (wasTouching) {
            ++before;
        } else {
            begun.push_back(&t);
        }
        now.push_back(TouchState{t.key, t.trigger});
    }
    while (before < touching_.size()) ended(touching_[before++]);

    // All End events are already queued, so Begin events follow them, in the order the pairs met;
    // equal times stay in pair order. The pointers lead into touches_, which must not change until
    // the loop is done.
    std::stable_sort(begun.begin(), begun.end(),
                     [](const Touch* x, const Touch* y) { return x->time < y->time; });
    for (const Touch* t : begun) {
        ContactEvent e;
        e.phase = ContactPhase::Begin;
        e.bodyA = t->key.a;
        e.bodyB = t->key.b;
        e.shapeA = t->key.shapeA;
        e.shapeB = t->key.shapeB;
        e.trigger = t->trigger;
        e.normal = t->normal;
        e.points.assign(t->points.begin(), t->points.begin() + t->pointCount);
        e.time = t->time;
        events_.push_back(std::move(e));
    }
    touching_ = std::move(now);
}

}  // namespace engine
