// A render target: a colour buffer (float RGBA, or 8-bit RGBA for what a window shows), a
// 32-bit float depth buffer and an 8-bit stencil buffer, all with row 0 at the bottom. The
// rasterizer draws into it; its pixels can be read back into a texture or saved as a PNG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/render/rect.h"
#include "engine/render/texture_2d.h"

namespace engine {

namespace raster {
class DisplayList;
}

// Float keeps every colour exactly as drawn (for textures read back and for tests). Rgba8 is
// for display: 8 bits per channel, a quarter of the memory traffic, drawn in row bands.
enum class ColorFormat : std::uint8_t { Float, Rgba8 };

class RenderTarget final {
public:
    // Sizes below 1 become 1. Starts cleared: transparent black, depth 1 (far), stencil 0.
    RenderTarget(int width, int height, ColorFormat format = ColorFormat::Float);
    ~RenderTarget();
    RenderTarget(const RenderTarget& other);
    RenderTarget& operator=(const RenderTarget& other);
    RenderTarget(RenderTarget&& other) noexcept;
    RenderTarget& operator=(RenderTarget&& other) noexcept;

    int width() const { return width_; }
    int height() const { return height_; }
    ColorFormat colorFormat() const { return format_; }

    // Clears colour, depth and stencil.
    void clear(const Color& color, float depth = 1.0f, std::uint8_t stencil = 0);
    void clearColor(const Color& color);
    void clearDepth(float depth = 1.0f);
    void clearStencil(std::uint8_t value = 0);

    // Element y * width + x, row 0 at the bottom. The buffer of the other colour format is
    // empty. 8-bit pixels hold r | g << 8 | b << 16 | a << 24 (bytes R, G, B, A in memory).
    std::vector<Color>& colorBuffer();
    const std::vector<Color>& colorBuffer() const;
    std::vector<std::uint32_t>& packedColorBuffer();
    const std::vector<std::uint32_t>& packedColorBuffer() const;
    std::vector<float>& depthBuffer();
    const std::vector<float>& depthBuffer() const;
    std::vector<std::uint8_t>& stencilBuffer();
    const std::vector<std::uint8_t>& stencilBuffer() const;

    // Coordinates are clamped to the target.
    Color pixel(int x, int y) const;
    float depth(int x, int y) const;
    std::uint8_t stencil(int x, int y) const;

    // Draws into an 8-bit target are recorded and run together, band by band (see
    // Rasterizer::finish). This runs what is pending on the calling thread; every buffer access
    // above does it first, so references taken earlier show only what was drawn before them.
    void finishDrawing() const;

    // For a window's frames (8-bit targets): a frame that starts with a clear of all three
    // buffers skips the tiles whose draws and texels are as they were in the last frame, since
    // those pixels are already there; the pixels come out exactly as a full draw gives them.
    // Off by default. Writing to a buffer through the non-const accessors makes the next frame
    // draw everything.
    void setReuseUnchangedTiles(bool reuse);
    // The rectangles of pixels drawn since the last call (every pixel after a write through the
    // accessors), so a presenter can copy only those; row 0 at the bottom. Float targets: the
    // whole target.
    std::vector<RectInt> takeDrawnAreas();
    // 8-bit targets: called by the drawing threads with each area of the packed colour buffer
    // (row 0 at the bottom, rows of the target's width) as soon as it is drawn, several areas at
    // once; a window copies them out while they are in the cache. The areas are reported by
    // takeDrawnAreas too.
    using DrawnAreaHandler = std::function<void(const std::uint32_t* colors, const RectInt& area)>;
    void setDrawnAreaHandler(DrawnAreaHandler handler);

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
    friend class Rasterizer;

    Color colorAt(std::size_t index) const;
    void finishDepth() const;
    void finishStencil() const;

    int width_;
    int height_;
    ColorFormat format_;
    // Mutable because reading an 8-bit target first finishes the draws recorded into it.
    mutable std::vector<Color> color_;
    mutable std::vector<std::uint32_t> packed_;
    mutable std::vector<float> depth_;
    mutable std::vector<std::uint8_t> stencil_;
    std::unique_ptr<raster::DisplayList> display_;  // 8-bit targets only
};

}  // namespace engine
