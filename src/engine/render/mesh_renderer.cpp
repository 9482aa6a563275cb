/*
 * Builds the primitive shapes around the origin, one unit across, and turns them into world-space
 * draws. Each shape starts as a plain triangle list; closed shapes get their windings turned
 * outward, and the list is then reduced to distinct corners plus indices that stay for the life of
 * the process. A collectDraws call adds one item and reuses the transformed, lit vertices until
 * the object's matrix changes. rebuildVertices also decides which of the two index lists fits the
 * matrix, so it has to run before the indices are picked.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/constants.hpp>
#include <limits>

namespace engine {
namespace {

struct LocalVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

// The corners must go round the outline in order: both triangles share the diagonal a-c and keep
// the winding of a, b, c, d.
void addQuad(std::vector<LocalVertex>& out, const LocalVertex& a, const LocalVertex& b, const LocalVertex& c,
             const LocalVertex& d) {
    out.insert(out.end(), {a, b, c, a, c, d});
}

std::vector<LocalVertex> makeQuad() {
    std::vector<LocalVertex> v;
    // The winding below runs against this normal. That is harmless because quads skip
    // facingOutward, are not culled and are not lit.
    const Vec3 n(0, 0, -1);
    addQuad(v, {{-0.5f, -0.5f, 0}, n, {0, 0}}, {{0.5f, -0.5f, 0}, n, {1, 0}}, {{0.5f, 0.5f, 0}, n, {1, 1}},
            {{-0.5f, 0.5f, 0}, n, {0, 1}});
    return v;
}

std::vector<LocalVertex> makeCube() {
    std::vector<LocalVertex> v;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            const Vec3 n = axes[axis] * sign;
            const Vec3 u = axes[(axis + 1) % 3] * 0.5f;
            const Vec3 w = axes[(axis + 2) % 3] * 0.5f;
            const Vec3 c = n * 0.5f;
            // u x w points along the positive axis for both signs, so the three faces with sign -1
            // come out wound inward and rely on facingOutward to turn them.
            addQuad(v, {c - u - w, n, {0, 0}}, {c + u - w, n, {1, 0}}, {c + u + w, n, {1, 1}},
                    {c - u + w, n, {0, 1}});
        }
    }
    return v;
}

std::vector<LocalVertex> makeSphere() {
    std::vector<LocalVertex> v;
    constexpr int kRings = 12;
    constexpr int kSegments = 16;
    auto at = [](int ring, int seg) {
        // Ring 0 is the top pole and ring 12 the bottom; ring 3 lies at 45 degrees with v = 0.75.
        // Segment 16 meets segment 0 again but with u = 1 instead of 0, so the texture seam keeps
        // two sets of corners.
        const float theta = glm::pi<float>() * static_cast<float>(ring) / kRings;
        const float phi = glm::two_pi<float>() * static_cast<float>(seg) / kSegments;
        const Vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        return LocalVertex{
            n * 0.5f, n, {static_cast<float>(seg) / kSegments, 1.0f - static_cast<float>(ring) / kRings}};
    };
    for (int r = 0; r < kRings; ++r) {
        for (int s = 0; s < kSegments; ++s)
            addQuad(v, at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
    }
    return v;
}

std::vector<LocalVertex> makeCylinder() {
    std::vector<LocalVertex> v;
    constexpr int kSegments = 16;
    for (int s = 0; s < kSegments; ++s) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
        const float a1 = glm::two_pi<float>() * static_cast<float>(s + 1) / kSegments;
        const Vec3 n0(std::cos(a0), 0, std::sin(a0));
        const Vec3 n1(std::cos(a1), 0, std::sin(a1));
        const Vec3 top(0, 0.5f, 0);
        addQuad(v, {n0 * 0.5f - top, n0, {0, 0}}, {n1 * 0.5f - top, n1, {1, 0}},
                {n1 * 0.5f + top, n1, {1, 1}}, {n0 * 0.5f + top, n0, {0, 1}});
        // The caps get corners of their own with vertical normals, so the rim is shaded as a hard
        // edge instead of blending into the side.
        const Vec3 up(0, 1, 0);
        v.insert(v.end(),
                 {{top, up, {0.5f, 0.5f}}, {n0 * 0.5f + top, up, {0, 0}}, {n1 * 0.5f + top, up, {1, 0}}});
        v.insert(v.end(),
                 {{-top, -up, {0.5f, 0.5f}}, {n1 * 0.5f - top, -up, {0, 0}}, {n0 * 0.5f - top, -up, {1, 0}}});
    }
    return v;
}

// Turns every triangle of a closed shape so that its corners run clockwise seen from outside
// (the side its normals point to), so back faces can be told by their winding.
std::vector<LocalVertex> facingOutward(std::vector<LocalVertex> v) {
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        // Left-handed: the cross product of two clockwise edges points at the viewer.
        const Vec3 face = glm::cross(v[i + 1].position - v[i].position, v[i + 2].position - v[i].position);
        // The sum of the three normals points outward even where they differ, as on the sphere. A
        // triangle collapsed at the top pole gives 0 and is left alone.
        if (glm::dot(face, v[i].normal + v[i + 1].normal + v[i + 2].normal) < 0.0f) {
            std::swap(v[i + 1], v[i + 2]);
        }
    }
    return v;
}

// A shape's distinct corners and its triangles as indices into them, also wound the other way
// round for mirroring transforms: each corner is transformed and lit once, however many
// triangles share it.
struct Mesh {
    std::vector<LocalVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> mirrored;
};

// Exact comparison works because neighbouring faces compute a shared corner with the same
// expressions. Normal and uv count too, so each corner position of a cube stays three vertices,
// one per face.
bool sameCorner(const LocalVertex& a, const LocalVertex& b) {
    return a.position == b.position && a.normal == b.normal && a.uv == b.uv;
}

// The search is linear for each corner, which is acceptable because meshOf runs this once per
// shape. A cube's 36 triangle corners become 24 vertices.
Mesh indexed(const std::vector<LocalVertex>& triangles) {
    Mesh mesh;
    for (const LocalVertex& corner : triangles) {
        auto found = std::find_if(mesh.vertices.begin(), mesh.vertices.end(),
                                  [&](const LocalVertex& v) { return sameCorner(v, corner); });
        if (found == mesh.vertices.end()) {
            // Inserting may reallocate the vector, so the iterator is taken from the result; the
            // subtraction below needs a valid one.
            found = mesh.vertices.insert(mesh.vertices.end(), corner);
        }
        mesh.indices.push_back(static_cast<std::uint32_t>(found - mesh.vertices.begin()));
    }
    mesh.mirrored = mesh.indices;
    for (std::size_t i = 0; i + 2 < mesh.mirrored.size(); i += 3) {
        std::swap(mesh.mirrored[i + 1], mesh.mirrored[i + 2]);
    }
    return mesh;
}

// The first call builds all four meshes, whichever shape is asked for; later calls return
// references that stay valid.
const Mesh& meshOf(PrimitiveShape shape) {
    static const Mesh quad = indexed(makeQuad());
    static const Mesh cube = indexed(facingOutward(makeCube()));
    static const Mesh sphere = indexed(facingOutward(makeSphere()));
    static const Mesh cylinder = indexed(facingOutward(makeCylinder()));
    switch (shape) {
        case PrimitiveShape::Quad:
            return quad;
        case PrimitiveShape::Cube:
            return cube;
        case PrimitiveShape::Sphere:
            return sphere;
        case PrimitiveShape::Cylinder:
            return cylinder;
    }
    return quad;
}

Vec3 localExtents(PrimitiveShape shape) {
    return shape == PrimitiveShape::Quad ? Vec3(0.5f, 0.5f, 0) : Vec3(0.5f);
}

}  // namespace

Bounds MeshRenderer::bounds() const {
    const Mat4 m = transform().localToWorldMatrix();
    const Vec3 e = localExtents(shape_);
    // Starting from the extremes lets the first corner replace both. lowest() is needed because
    // min() is the smallest positive float.
    Vec3 lo(std::numeric_limits<float>::max());
    Vec3 hi(std::numeric_limits<float>::lowest());
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick the signs: i = 5 gives (+x, -y, +z). Using the whole box keeps
        // the bounds large enough for a rotated sphere or cylinder, though not tight.
        const Vec3 corner((i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z);
        const Vec3 w(m * Vec4(corner, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return Bounds::fromMinMax(lo, hi);
}

void MeshRenderer::rebuildVertices(const Mat4& m) {
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling. It
    // changes their length, hence the normalize below.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    const Vec3 toLight = glm::normalize(Vec3(-0.4f, 0.7f, -0.6f));
    const bool lit = shape_ != PrimitiveShape::Quad;
    const Mesh& mesh = meshOf(shape_);
    cachedVertices_.clear();
    cachedVertices_.reserve(mesh.vertices.size());
    for (const LocalVertex& lv : mesh.vertices) {
        Vertex v;
        v.position = Vec3(m * Vec4(lv.position, 1.0f));
        v.uv = lv.uv;
        if (lit) {
            // Faces turned away from the light stop at 0.5 instead of going black. An unrotated
            // cube's top has d of about 0.70 and a shade of about 0.85.
            const float d = std::max(0.0f, glm::dot(glm::normalize(normalMatrix * lv.normal), toLight));
            const float shade = 0.5f + 0.5f * d;
            v.color = Color(shade, shade, shade, 1.0f);
        }
        cachedVertices_.push_back(v);
    }
    // A mirroring transform turns the windings round: the mirrored indices put them back, so
    // culling keeps the front.
    mirrored_ = shape_ != PrimitiveShape::Quad && glm::determinant(glm::mat3(m)) < 0.0f;
    // Stored together with the vertices and mirrored_, since this matrix is the key that tells
    // whether both are still right.
    cachedMatrix_ = m;
}

void MeshRenderer::collectDraws(std::vector<DrawItem>& out) {
    const Mat4 m = transform().localToWorldMatrix();
    // The shape is fixed at construction, so the matrix alone decides. Material changes need no
    // rebuild: the tint travels in the draw state, not in the vertices.
    if (cachedVertices_.empty() || m != cachedMatrix_) {
        rebuildVertices(m);
    }
    DrawItem item;
    Material& mat = material();
    item.texture = mat.mainTexture();
    // Taken from the item's own pointer, so the state and the item name the same texture.
    item.state.texture = item.texture.get();
    item.state.tint = mat.tint();
    item.state.blend = mat.blend;
    // A closed opaque shape hides its own back faces: they are not drawn. Transparent ones
    // show them through the front.
    item.state.cullBackFaces = shape_ != PrimitiveShape::Quad && !item.texture && item.state.tint.a >= 1.0f &&
                               item.state.depthTest && item.state.depthWrite;
    item.sortingOrder = sortingOrder;
    item.vertices = cachedVertices_;
    const Mesh& mesh = meshOf(shape_);
    item.indices = mirrored_ ? mesh.mirrored : mesh.indices;
    out.push_back(std::move(item));
}

}  // namespace engine
