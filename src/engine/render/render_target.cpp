/*
 * Keeps a target's colour, depth and stencil pixels and answers reads of them. A Float target has
 * no display list, so clears fill the vectors at once. An Rgba8 target records its clears in the
 * list, and the vectors are out of date until finishDrawing() runs it, so code that reads pixels
 * must call that first, then finishDepth() or finishStencil() for those planes. Accessors that
 * hand out writable buffers also make the list forget what it remembers of earlier contents.
 */
#include "engine/render/render_target.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/display_list.h"

namespace engine {

RenderTarget::RenderTarget(int width, int height, ColorFormat format)
    : width_(std::max(1, width)), height_(std::max(1, height)), format_(format) {
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (format_ == ColorFormat::Rgba8) {
        packed_.assign(count, 0);
        display_ = std::make_unique<raster::DisplayList>(width_, height_);
    } else {
        color_.assign(count, Color::clear());
    }
    depth_.assign(count, 1.0f);
    stencil_.assign(count, 0);
}

RenderTarget::~RenderTarget() = default;

RenderTarget::RenderTarget(const RenderTarget& other)
    : width_(other.width_), height_(other.height_), format_(other.format_) {
    // Work pending in the source must reach its vectors before they are copied, because the copy
    // starts with an empty list. That new list is given only the size, so the reuse setting and
    // the drawn-area handler do not carry over.
    other.finishDrawing();
    other.finishDepth();
    other.finishStencil();
    color_ = other.color_;
    packed_ = other.packed_;
    depth_ = other.depth_;
    stencil_ = other.stencil_;
    if (format_ == ColorFormat::Rgba8) {
        display_ = std::make_unique<raster::DisplayList>(width_, height_);
    }
}

RenderTarget& RenderTarget::operator=(const RenderTarget& other) {
    if (this != &other) {
        RenderTarget copy(other);
        *this = std::move(copy);
    }
    return *this;
}

RenderTarget::RenderTarget(RenderTarget&& other) noexcept = default;
RenderTarget& RenderTarget::operator=(RenderTarget&& other) noexcept = default;

void RenderTarget::clear(const Color& color, float depth, std::uint8_t stencil) {
    if (display_) {
        // Recorded, not carried out: the vectors keep their old contents until the list runs. One
        // record covers all three planes, since tile reuse depends on a frame opening with a full
        // clear.
        display_->addClear(color, depth, stencil);
        return;
    }
    clearColor(color);
    clearDepth(depth);
    clearStencil(stencil);
}

void RenderTarget::clearColor(const Color& color) {
    if (display_) {
        display_->addClear(color, std::nullopt, std::nullopt);
        return;
    }
    std::fill(color_.begin(), color_.end(), color);
}
void RenderTarget::clearDepth(float depth) {
    if (display_) {
        display_->addClear(std::nullopt, depth, std::nullopt);
        return;
    }
    std::fill(depth_.begin(), depth_.end(), depth);
}
void RenderTarget::clearStencil(std::uint8_t value) {
    if (display_) {
        display_->addClear(std::nullopt, std::nullopt, value);
        return;
    }
    std::fill(stencil_.begin(), stencil_.end(), value);
}

namespace {

raster::PackedBuffers buffersOf(std::vector<std::uint32_t>& colors, std::vector<float>& depths,
                                std::vector<std::uint8_t>& stencils, int width, int height) {
    // The result holds raw pointers into the vectors, so it is built anew for each call and the
    // vectors must not be resized while the list uses it.
    return {colors.data(), depths.data(), stencils.data(), width, height};
}

}  // namespace

void RenderTarget::finishDrawing() const {
    // The method is const yet fills the buffers, which works because they are mutable. An empty
    // list is skipped, so repeated reads cost little.
    if (display_ && !display_->empty()) {
        display_->run(buffersOf(packed_, depth_, stencil_, width_, height_), nullptr);
    }
}

void RenderTarget::finishDepth() const {
    if (display_) {
        display_->finishDepth(buffersOf(packed_, depth_, stencil_, width_, height_));
    }
}

void RenderTarget::finishStencil() const {
    if (display_) {
        display_->finishStencil(buffersOf(packed_, depth_, stencil_, width_, height_));
    }
}

void RenderTarget::setReuseUnchangedTiles(bool reuse) {
    if (display_) {
        display_->setReuseTiles(reuse);
    }
}

void RenderTarget::setDrawnAreaHandler(DrawnAreaHandler handler) {
    if (display_) {
        display_->setRowsDrawnHandler(std::move(handler));
    }
}

std::vector<RectInt> RenderTarget::takeDrawnAreas() {
    if (!display_) {
        return {RectInt{0, 0, width_, height_}};
    }
    finishDrawing();
    return display_->takeDrawnAreas();
}

std::vector<Color>& RenderTarget::colorBuffer() {
    return color_;
}
const std::vector<Color>& RenderTarget::colorBuffer() const {
    return color_;
}
std::vector<std::uint32_t>& RenderTarget::packedColorBuffer() {
    // Pending draws have to run before the reference is handed out; run later, they would draw
    // over what the caller writes.
    finishDrawing();
    if (display_) {
        display_->forgetTiles();  // the caller may write any pixel
    }
    return packed_;
}
const std::vector<std::uint32_t>& RenderTarget::packedColorBuffer() const {
    finishDrawing();
    return packed_;
}
// Both the depth bounds and the tile records describe contents the caller can now replace, so both
// are dropped. The const overload keeps them and is the better choice for reading.
std::vector<float>& RenderTarget::depthBuffer() {
    finishDrawing();
    finishDepth();
    if (display_) {
        display_->forgetDepthBounds();  // the caller may write any depth
        display_->forgetTiles();
    }
    return depth_;
}
const std::vector<float>& RenderTarget::depthBuffer() const {
    finishDrawing();
    finishDepth();
    return depth_;
}
std::vector<std::uint8_t>& RenderTarget::stencilBuffer() {
    finishDrawing();
    finishStencil();
    if (display_) {
        display_->forgetTiles();
    }
    return stencil_;
}
const std::vector<std::uint8_t>& RenderTarget::stencilBuffer() const {
    finishDrawing();
    finishStencil();
    return stencil_;
}

// Reads the vectors as they stand and does not check the index. Callers run finishDrawing() once
// beforehand, which spares loops a test per pixel.
Color RenderTarget::colorAt(std::size_t index) const {
    if (format_ == ColorFormat::Float) {
        return color_[index];
    }
    const std::uint32_t p = packed_[index];
    constexpr float kScale = 1.0f / 255.0f;
    // Red sits in the lowest byte: p = 0xFF000080 gives red 128/255, about 0.502, green and blue
    // 0, and alpha 1.
    return {static_cast<float>(p & 255u) * kScale, static_cast<float>((p >> 8) & 255u) * kScale,
            static_cast<float>((p >> 16) & 255u) * kScale, static_cast<float>(p >> 24) * kScale};
}

Color RenderTarget::pixel(int x, int y) const {
    finishDrawing();
    return colorAt(static_cast<std::size_t>(std::clamp(y, 0, height_ - 1)) * width_ +
                   std::clamp(x, 0, width_ - 1));
}

float RenderTarget::depth(int x, int y) const {
    // Inside a const method this picks the const depthBuffer(), so a single read does not discard
    // the list's records.
    return depthBuffer()[static_cast<std::size_t>(std::clamp(y, 0, height_ - 1)) * width_ +
                         std::clamp(x, 0, width_ - 1)];
}

std::uint8_t RenderTarget::stencil(int x, int y) const {
    return stencilBuffer()[static_cast<std::size_t>(std::clamp(y, 0, height_ - 1)) * width_ +
                           std::clamp(x, 0, width_ - 1)];
}

bool RenderTarget::readPixels(const RectInt& source, Texture2D& dest, int destX, int destY,
                              bool recalculateMipmaps) const {
    // Has to come first: getPixels() on an unreadable texture gives an empty vector, which the
    // copy loop would index out of range.
    if (!dest.isReadable()) {
        Log::error("RenderTarget.readPixels: the destination texture is not readable");
        return false;
    }
    finishDrawing();
    // Clip in the target, then shift into the texture and clip there.
    const RectInt inTarget = RectInt::intersect(source, {0, 0, width_, height_});
    // Adding the shift turns a target coordinate into a texture coordinate. With source.x -2,
    // width 4 and destX 0 the shift is 2, so clipping leaves target columns 0 and 1, which land in
    // texture columns 2 and 3.
    const long long shiftX = static_cast<long long>(destX) - source.x;
    const long long shiftY = static_cast<long long>(destY) - source.y;
    const long long x0 = std::max<long long>(inTarget.x, -shiftX);
    const long long y0 = std::max<long long>(inTarget.y, -shiftY);
    const long long x1 = std::min<long long>(inTarget.xMax(), dest.width() - shiftX);
    const long long y1 = std::min<long long>(inTarget.yMax(), dest.height() - shiftY);
    // One clipped edge is enough to make the copy incomplete. An empty source counts as incomplete
    // too, although nothing was cut off.
    const bool complete =
        !source.empty() && x0 == source.x && y0 == source.y && x1 == source.xMax() && y1 == source.yMax();
    if (x1 > x0 && y1 > y0) {
        // setPixels() accepts only a full image, so the rectangle is written into a copy of all
        // texels and the rest go back unchanged.
        std::vector<Color> pixels = dest.getPixels();
        for (long long y = y0; y < y1; ++y) {
            Color* to = pixels.data() + (y + shiftY) * dest.width() + shiftX;
            for (long long x = x0; x < x1; ++x) {
                to[x] = colorAt(static_cast<std::size_t>(y * width_ + x));
            }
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
    finishDrawing();
    Texture2D texture(width_, height_, TextureFormat::RGBA32, false);
    if (format_ == ColorFormat::Float) {
        texture.setPixels(color_);
    } else {
        std::vector<Color> pixels(packed_.size());
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = colorAt(i);
        }
        texture.setPixels(std::move(pixels));
    }
    texture.apply(false);
    return texture;
}

}  // namespace engine
