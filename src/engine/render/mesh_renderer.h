// Draws a simple primitive (quad, cube, sphere) with its material: the canvas, the balls, the
// cannon's parts. A light from the upper left shades cubes and spheres so they read as solid.
#pragma once

#include "engine/render/renderer.h"

namespace engine {

enum class PrimitiveShape : std::uint8_t { Quad, Cube, Sphere, Cylinder };

class MeshRenderer final : public Renderer {
public:
    explicit MeshRenderer(PrimitiveShape shape = PrimitiveShape::Quad) : shape_(shape) {}

    PrimitiveShape shape() const { return shape_; }
    Bounds bounds() const override;
    void collectDraws(std::vector<DrawItem>& out) override;

private:
    // The world-space vertices of the last frame and the matrix they were made with: objects
    // that did not move (hills, the easel) reuse them instead of transforming and lighting again.
    void rebuildVertices(const Mat4& m);

    PrimitiveShape shape_;
    Mat4 cachedMatrix_{0.0f};
    std::vector<Vertex> cachedVertices_;  // one per distinct corner of the shape
    bool mirrored_ = false;
};

}  // namespace engine
