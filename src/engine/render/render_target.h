// An off-screen render target: a float RGBA colour buffer, a 32-bit float depth buffer and an
// 8-bit stencil buffer, all with row 0 at the bottom. The rasterizer draws into it; its pixels
// can be read back into a texture or saved as a PNG (screenshots).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/color.h"
#include "engine/render/rect.h"
#include "engine/render/texture_2d.h"

namespace engine {

class RenderTarget final {
public:
    // Sizes below 1 become 1. Starts cleared: transparent black, depth 1 (far), stencil 0.
    RenderTarget(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Clears colour, depth and stencil.
    void clear(const Color& color, float depth = 1.0f, std::uint8_t stencil = 0);
    void clearColor(const Color& color);
    void clearDepth(float depth = 1.0f);
    void clearStencil(std::uint8_t value = 0);

    // Element y * width + x, row 0 at the bottom.
    std::vector<Color>& colorBuffer() { return color_; }
    const std::vector<Color>& colorBuffer() const { return color_; }
    std::vector<float>& depthBuffer() { return depth_; }
    const std::vector<float>& depthBuffer() const { return depth_; }
    std::vector<std::uint8_t>& stencilBuffer() { return stencil_; }
    const std::vector<std::uint8_t>& stencilBuffer() const { return stencil_; }

    // Coordinates are clamped to the target.
    Color pixel(int x, int y) const;
    float depth(int x, int y) const;
    std::uint8_t stencil(int x, int y) const;

    // Copies the pixels of `source` (target pixels from the bottom-left) into `dest` with the
    // source's bottom-left corner at (destX, destY), then applies `dest` (rebuilding its mipmaps
    // when asked). Parts outside the target or the texture are skipped; returns false, with an
    // error logged, when that happened.
    bool readPixels(const RectInt& source, Texture2D& dest, int destX, int destY,
                    bool recalculateMipmaps = true) const;

    // The colour buffer as an 8-bit RGBA texture without mipmaps (a screenshot).
    Texture2D toTexture() const;
    std::vector<std::uint8_t> encodeToPng() const { return toTexture().encodeToPng(); }
    bool savePng(const std::filesystem::path& path) const { return toTexture().savePng(path); }

private:
    int width_;
    int height_;
    std::vector<Color> color_;
    std::vector<float> depth_;
    std::vector<std::uint8_t> stencil_;
};

}  // namespace engine
