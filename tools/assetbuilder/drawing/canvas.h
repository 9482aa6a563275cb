// A picture being drawn by the 2D drawing helper: premultiplied float RGBA pixels (row 0 at the
// top, as PNG stores them), a user-to-pixel transform, an optional clip, and source-over fills
// and strokes of paths with anti-aliased edges. Ends as 8-bit straight-alpha PNG bytes.
#pragma once

#include "assetbuilder/drawing/coverage.h"
#include "assetbuilder/drawing/paint.h"
#include "assetbuilder/drawing/path.h"
#include "engine/render/png_codec.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace assets::draw {

class Canvas final {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // User units to pixels for every later drawing call.
    void setTransform(const Affine& t) { transform_ = t; }
    const Affine& transform() const { return transform_; }

    // Later drawing only reaches where the clip covers (pixels; multiplied into each fill).
    void setClip(Coverage clip) { clip_ = std::move(clip); }
    void clipToPath(const Path& path) { setClip(coverageOf(path)); }
    void resetClip() { clip_.reset(); }

    Coverage coverageOf(const Path& path, FillRule rule = FillRule::NonZero) const;
    // `lineWidth` in user units.
    Coverage strokeCoverageOf(const Path& path, double lineWidth) const;

    void fill(const Path& path, const Paint& paint, FillRule rule = FillRule::NonZero);
    void stroke(const Path& path, double lineWidth, const Paint& paint);
    // Paints through a coverage of canvas pixels.
    void paint(const Coverage& coverage, const Paint& paint);
    // A soft shadow of the shape, moved by `offset` user units and blurred by `blur` user units.
    void shadow(const Path& path, Vec2 offset, double blur, Rgba color);
    // Removes what the coverage covers (destination-out).
    void erase(const Coverage& coverage);

    // Straight-alpha colour of a pixel (row 0 at the top).
    Rgba pixel(int x, int y) const;
    Canvas mirroredHorizontally() const;

    // 8-bit straight RGBA. Fully transparent pixels take the colour of their nearest drawn
    // neighbours, so filtered sampling shows no dark fringe at the edges.
    engine::png::Image8 toImage8() const;
    std::vector<std::uint8_t> encodePng() const;

private:
    int width_;
    int height_;
    std::vector<float> pixels_;  // premultiplied RGBA
    Affine transform_;
    std::optional<Coverage> clip_;
};

}  // namespace assets::draw
