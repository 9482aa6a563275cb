/*
 * Turns the live particles of the ParticleSystem on the same object into world-space quads in a
 * single draw item, looking the system up on each call, so that without a system or live particles
 * nothing is drawn and the bounds shrink to a point.
 */
#include "engine/animation/particle_system_renderer.h"

#include "engine/animation/particle_system.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"

#include <limits>

namespace engine {

ParticleSystem* ParticleSystemRenderer::system() const {
    return gameObject().getComponent<ParticleSystem>();
}

Color ParticleSystemRenderer::tint() {
    return material().getColor(kTintProperty);
}

Bounds ParticleSystemRenderer::bounds() const {
    const ParticleSystem* ps = system();
    if (!ps || ps->particles().empty()) return {transform().position(), Vec3(0)};
    // Starts inside out, so the first particle sets both corners. lowest() is needed because min()
    // of a float is the smallest positive value.
    Vec3 lo(std::numeric_limits<float>::max());
    Vec3 hi(std::numeric_limits<float>::lowest());
    for (const Particle& p : ps->particles()) {
        const Vec3 at = ps->worldPosition(p);
        const Vec3 half(p.size * 0.5f);
        lo = glm::min(lo, at - half);
        hi = glm::max(hi, at + half);
    }
    return Bounds::fromMinMax(lo, hi);
}

void ParticleSystemRenderer::collectDraws(std::vector<DrawItem>& out) {
    const ParticleSystem* ps = system();
    if (!ps || ps->particles().empty()) return;
    Vec3 right(1, 0, 0);
    Vec3 up(0, 1, 0);
    if (renderMode == ParticleRenderMode::Billboard) {
        if (const Camera* camera = Camera::main()) {
            right = camera->transform().right();
            up = camera->transform().up();
        }
    }
    const Material& mat = material();
    DrawItem item;
    item.vertices.reserve(ps->particles().size() * 6);
    for (const Particle& p : ps->particles()) {
        const Vec3 at = ps->worldPosition(p);
        const Vec3 r = right * (p.size * 0.5f);
        const Vec3 u = up * (p.size * 0.5f);
        const Vertex bl{at - r - u, {0, 0}, p.color};
        const Vertex br{at + r - u, {1, 0}, p.color};
        const Vertex tr{at + r + u, {1, 1}, p.color};
        const Vertex tl{at - r + u, {0, 1}, p.color};
        // Two triangles share the diagonal from bl to tr. A particle of size 2 reaches 1 unit from
        // its centre along both `right` and `up`.
        item.vertices.insert(item.vertices.end(), {bl, br, tr, bl, tr, tl});
    }
    item.texture = mat.mainTexture();
    // The state holds a bare pointer, and item.texture travels with it as the owner.
    item.state.texture = item.texture.get();
    item.state.tint = mat.getColor(kTintProperty);
    item.state.blend = mat.blend;
    // Overlapping quads must not hide one another: they are written in the order the system holds
    // them, not sorted by depth.
    item.state.depthWrite = false;
    item.sortingOrder = sortingOrder;
    out.push_back(std::move(item));
}

}  // namespace engine
