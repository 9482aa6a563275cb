/*
 * Turns sprites into world-space quads for the drawing module. Renderer and mask share the same
 * helpers: local corners go through the object's matrix, become two triangles, and receive a draw
 * state. The two meet in the stencil buffer, where a mask writes the bit that a renderer with a
 * mask interaction tests, so the mask has to be drawn first.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/game_object.h"

#include <limits>

namespace engine {
namespace {

std::array<Vertex, 4> spriteQuad(const Sprite& sprite, const Mat4& m, bool flipX, bool flipY) {
    const auto corners = sprite.localCorners();
    const Rect uv = sprite.uvRect();
    const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.xMax(), uv.y}, {uv.xMax(), uv.yMax()}, {uv.x, uv.yMax()}};
    std::array<Vertex, 4> q;
    for (int i = 0; i < 4; ++i) {
        Vec2 c = corners[static_cast<size_t>(i)];
        // Negating a coordinate mirrors about the pivot, not the quad's centre: with the pivot at
        // the left edge, a quad from 0 to 2 moves to -2 to 0. Each corner keeps its UV, so the
        // image turns with it.
        if (flipX) c.x = -c.x;
        if (flipY) c.y = -c.y;
        q[static_cast<size_t>(i)].position = Vec3(m * Vec4(c, 0.0f, 1.0f));
        q[static_cast<size_t>(i)].uv = uvs[i];
    }
    return q;
}

Bounds spriteBounds(const Sprite* sprite, const Transform& t) {
    if (!sprite) return {t.position(), Vec3(0)};
    const Mat4 m = t.localToWorldMatrix();
    // The box starts inside out so that the first corner sets both ends. All four corners are
    // needed because of rotation: a 1 x 1 sprite turned 45 degrees in its plane needs a box about
    // 1.41 wide.
    Vec3 lo(std::numeric_limits<float>::max());
    Vec3 hi(std::numeric_limits<float>::lowest());
    for (const Vec2& c : sprite->localCorners()) {
        const Vec3 w(m * Vec4(c, 0.0f, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return Bounds::fromMinMax(lo, hi);
}

DrawItem quadItem(const std::array<Vertex, 4>& q) {
    DrawItem item;
    // Two triangles share the diagonal from q[0] to q[2]; indices stay empty, so the vertices are
    // taken in threes.
    item.vertices = {q[0], q[1], q[2], q[0], q[2], q[3]};
    return item;
}

}  // namespace

Bounds SpriteRenderer::bounds() const {
    return spriteBounds(sprite.get(), transform());
}

void SpriteRenderer::collectDraws(std::vector<DrawItem>& out) {
    if (!sprite || !sprite->texture()) return;
    DrawItem item = quadItem(spriteQuad(*sprite, transform().localToWorldMatrix(), flipX, flipY));
    item.texture = sprite->texture();
    item.state.texture = item.texture.get();
    // hasMaterial() is asked first because material() would create one just to read its tint.
    item.state.tint = color * (hasMaterial() ? material().tint() : Color::white());
    item.state.blend = BlendMode::Alpha;
    item.state.depthWrite = false;
    if (maskInteraction == SpriteMaskInteraction::VisibleInsideMask) {
        item.state.stencilTest = StencilTest::Inside;
        item.state.stencilReadBits = kSpriteMaskStencilBit;
    } else if (maskInteraction == SpriteMaskInteraction::VisibleOutsideMask) {
        item.state.stencilTest = StencilTest::Outside;
        item.state.stencilReadBits = kSpriteMaskStencilBit;
    }
    item.sortingOrder = sortingOrder;
    out.push_back(std::move(item));
}

Bounds SpriteMask::bounds() const {
    return spriteBounds(sprite.get(), transform());
}

void SpriteMask::collectDraws(std::vector<DrawItem>& out) {
    if (!sprite || !sprite->texture()) return;
    DrawItem item = quadItem(spriteQuad(*sprite, transform().localToWorldMatrix(), false, false));
    item.texture = sprite->texture();
    item.state.texture = item.texture.get();
    item.state.colorWrite = false;
    item.state.depthWrite = false;
    // Without a depth test the mask marks its whole shape, even where nearer geometry covers it.
    item.state.depthTest = false;
    item.state.alphaCutoff = alphaCutoff;
    item.state.stencilWriteBits = kSpriteMaskStencilBit;
    // Masks are laid down before everything else of their sorting order.
    item.sortingOrder = sortingOrder;
    item.sequence = -1;
    out.push_back(std::move(item));
}

}  // namespace engine
