// What has been drawn into an 8-bit target and not yet run: triangles (already set up) and
// clears, each filed under the 32-row bands it touches. Running it draws band after band, each
// band's triangles in drawing order, so several threads share a frame without ever touching
// the same pixel, and a band's pixels stay in cache while all its triangles draw. Depth and
// stencil clears are only noted per band and carried out when a draw first needs the buffer.
// Internal to the render layer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/display_shading.h"

namespace engine::raster {

class Workers;

class DisplayList final {
public:
    static constexpr int kBandRows = 32;

    // For buffers of this size that hold what they show (nothing noted yet).
    DisplayList(int width, int height);

    bool empty() const { return entries_ == 0; }

    // A draw's state, for the triangles added after it.
    std::uint32_t addCall(const DrawState& state, std::shared_ptr<const PackedTexture> texture,
                          FilterMode filter);
    void addTriangle(std::uint32_t call, const Setup& setup);
    // Clears the named buffers of the whole target. Clearing all three drops what is pending.
    void addClear(std::optional<Color> color, std::optional<float> depth,
                  std::optional<std::uint8_t> stencil);

    // Draws everything pending into `buffers` (with `workers` when given) and empties the
    // list; returns the pixels written.
    std::uint64_t run(const PackedBuffers& buffers, Workers* workers);
    // Carries out the depth or stencil clears still noted, for a caller about to read them.
    void finishDepth(const PackedBuffers& buffers);
    void finishStencil(const PackedBuffers& buffers);
    // The depth buffer is handed out for writing: what is known about its rows is forgotten.
    void forgetDepthBounds();

private:
    struct Clear {
        std::optional<std::uint32_t> color;
        std::optional<float> depth;
        std::optional<std::uint8_t> stencil;
    };
    // A clear of depth or stencil not yet written into a band's rows.
    struct BandState {
        std::optional<float> depth;
        std::optional<std::uint8_t> stencil;
    };
    static constexpr std::uint32_t kClearFlag = 0x80000000u;

    std::uint64_t runBand(const PackedBuffers& buffers, int band);
    void runClear(const PackedBuffers& buffers, const Clear& clear, int band);
    void drawTriangle(const PackedBuffers& buffers, const PackedTriangle& triangle, int band,
                      std::uint64_t& written);
    void writeDepth(const PackedBuffers& buffers, int band);
    void writeStencil(const PackedBuffers& buffers, int band);
    int rowsOf(int band, int& first) const;
    void reset();

    int width_;
    int height_;
    std::vector<DrawCall> calls_;
    std::vector<PackedTriangle> triangles_;
    std::vector<Clear> clears_;
    std::vector<std::vector<std::uint32_t>> bins_;  // per band: triangle indices, or clears
    std::vector<BandState> bands_;
    std::vector<float> nearestDepths_;  // see PackedBuffers::nearestDepths; -inf: not known
    std::size_t entries_ = 0;
};

}  // namespace engine::raster
