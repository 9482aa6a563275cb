#include "engine/render/render_target.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

RenderTarget::RenderTarget(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      color_(static_cast<std::size_t>(width_) * height_, Color::clear()),
      depth_(color_.size(), 1.0f),
      stencil_(color_.size(), 0) {}

void RenderTarget::clear(const Color& color, float depth, std::uint8_t stencil) {
    clearColor(color);
    clearDepth(depth);
    clearStencil(stencil);
}

void RenderTarget::clearColor(const Color& color) {
    std::fill(color_.begin(), color_.end(), color);
}
void RenderTarget::clearDepth(float depth) {
    std::fill(depth_.begin(), depth_.end(), depth);
}
void RenderTarget::clearStencil(std::uint8_t value) {
    std::fill(stencil_.begin(), stencil_.end(), value);
}

Color RenderTarget::pixel(int x, int y) const {
    return color_[static_cast<std::size_t>(std::clamp(y, 0, height_ - 1)) * width_ +
                  std::clamp(x, 0, width_ - 1)];
}

float RenderTarget::depth(int x, int y) const {
    return depth_[static_cast<std::size_t>(std::clamp(y, 0, height_ - 1)) * width_ +
                  std::clamp(x, 0, width_ - 1)];
}

std::uint8_t RenderTarget::stencil(int x, int y) const {
    return stencil_[static_cast<std::size_t>(std::clamp(y, 0, height_ - 1)) * width_ +
                    std::clamp(x, 0, width_ - 1)];
}

bool RenderTarget::readPixels(const RectInt& source, Texture2D& dest, int destX, int destY,
                              bool recalculateMipmaps) const {
    if (!dest.isReadable()) {
        Log::error("RenderTarget.readPixels: the destination texture is not readable");
        return false;
    }
    // Clip in the target, then shift into the texture and clip there.
    const RectInt inTarget = RectInt::intersect(source, {0, 0, width_, height_});
    const long long shiftX = static_cast<long long>(destX) - source.x;
    const long long shiftY = static_cast<long long>(destY) - source.y;
    const long long x0 = std::max<long long>(inTarget.x, -shiftX);
    const long long y0 = std::max<long long>(inTarget.y, -shiftY);
    const long long x1 = std::min<long long>(inTarget.xMax(), dest.width() - shiftX);
    const long long y1 = std::min<long long>(inTarget.yMax(), dest.height() - shiftY);
    const bool complete =
        !source.empty() && x0 == source.x && y0 == source.y && x1 == source.xMax() && y1 == source.yMax();
    if (x1 > x0 && y1 > y0) {
        std::vector<Color> pixels = dest.getPixels();
        for (long long y = y0; y < y1; ++y) {
            const Color* from = color_.data() + y * width_;
            Color* to = pixels.data() + (y + shiftY) * dest.width() + shiftX;
            std::copy(from + x0, from + x1, to + x0);
        }
        dest.setPixels(std::move(pixels));
    }
    dest.apply(recalculateMipmaps);
    if (!complete) {
        Log::error(concat("RenderTarget.readPixels: rectangle (", source.x, ", ", source.y, ", ",
                          source.width, ", ", source.height, ") at (", destX, ", ", destY,
                          ") reaches outside the ", width_, "x", height_, " target or the ", dest.width(),
                          "x", dest.height(), " texture"));
    }
    return complete;
}

Texture2D RenderTarget::toTexture() const {
    Texture2D texture(width_, height_, TextureFormat::RGBA32, false);
    texture.setPixels(color_);
    texture.apply(false);
    return texture;
}

}  // namespace engine
