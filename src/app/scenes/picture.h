// A small painter for the interface's generated pictures: anti-aliased shapes (discs, rounded
// rectangles, thick segments, triangles) and gradients laid over a picture of straight-alpha
// pixels, which then becomes a texture. Used where the packaged sprites have no picture.
#pragma once

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/texture_2d.h"

#include <functional>
#include <memory>
#include <vector>

namespace app {

class Picture final {
public:
    // A transparent picture; coordinates in pixels from the bottom-left, as textures have them.
    // The matte is the colour of the transparent pixels, so that filtering at the edges of a
    // shape blends towards the shape's own colour rather than a dark fringe.
    Picture(int width, int height, engine::Color matte = {1.0f, 1.0f, 1.0f, 0.0f});

    int width() const { return width_; }
    int height() const { return height_; }
    engine::Color pixel(int x, int y) const;

    // Every pixel from fn(u, v), u and v from 0 at the bottom-left to 1 at the top-right.
    void fill(const std::function<engine::Color(float u, float v)>& fn);
    void verticalGradient(const engine::Color& bottom, const engine::Color& top);

    // Shapes blend over what is there; `softness` widens the anti-aliased edge (a blur in pixels).
    void disc(engine::Vec2 centre, float radius, const engine::Color& color, float softness = 1.0f);
    void ring(engine::Vec2 centre, float radius, float thickness, const engine::Color& color);
    void roundedRect(engine::Vec2 min, engine::Vec2 max, float radius, const engine::Color& color,
                     float softness = 1.0f);
    // The outline of a rounded rectangle, `thickness` wide inside its edge.
    void roundedFrame(engine::Vec2 min, engine::Vec2 max, float radius, float thickness,
                      const engine::Color& color);
    void segment(engine::Vec2 a, engine::Vec2 b, float thickness, const engine::Color& color);
    void triangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, const engine::Color& color);
    // Keeps only the inside of a rounded rectangle (corners become transparent).
    void clipToRoundedRect(engine::Vec2 min, engine::Vec2 max, float radius);

    // The pixels as a texture with mipmaps, bilinear filtered.
    std::shared_ptr<engine::Texture2D> toTexture() const;

    // Signed distance from p to a rounded rectangle (negative inside).
    static float roundedRectDistance(engine::Vec2 p, engine::Vec2 min, engine::Vec2 max, float radius);

private:
    // Blends `color` with the coverage that coverage(px, py) gives, over the pixels of a box.
    void blendShape(engine::Vec2 min, engine::Vec2 max, const engine::Color& color,
                    const std::function<float(engine::Vec2)>& coverage);
    void blendPixel(int x, int y, const engine::Color& color, float coverage);

    int width_;
    int height_;
    std::vector<engine::Color> pixels_;
};

}  // namespace app
