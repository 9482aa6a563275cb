// Base of the components that draw a scene object: a material of their own, world-space
// bounds, a sorting order, and the triangles they hand to the drawing module.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/render/draw_state.h"
#include "engine/render/material.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 size{0, 0, 0};
    Vec3 min() const { return center - size * 0.5f; }
    Vec3 max() const { return center + size * 0.5f; }
    Vec3 extents() const { return size * 0.5f; }
    static Bounds fromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, hi - lo}; }
};

// One batch of world-space triangles with its state, as renderers produce them.
struct DrawItem {
    std::vector<Vertex> vertices;
    // Three per triangle, into `vertices`; empty: every three vertices make a triangle. The
    // indices live as long as the program (a shape's own, shared by all its renderers).
    std::span<const std::uint32_t> indices;
    DrawState state;
    std::shared_ptr<Texture2D> texture;  // keeps state.texture alive
    int sortingOrder = 0;
    float depthKey = 0.0f;  // distance from the camera, filled by the drawing module
    int sequence = 0;
};

class Renderer : public Behaviour {
public:
    // The renderer's own material (created on first use).
    Material& material();
    void setMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }
    bool hasMaterial() const { return static_cast<bool>(material_); }

    virtual Bounds bounds() const = 0;
    // Appends what this renderer draws this frame.
    virtual void collectDraws(std::vector<DrawItem>& out) = 0;
    // Added to the distance the drawing order sorts by: negative draws the renderer later, as if
    // it were nearer than the centre of its bounds.
    virtual float sortingDistanceBias() const { return 0.0f; }

    int sortingOrder = 0;

protected:
    std::shared_ptr<Material> material_;
};

}  // namespace engine
