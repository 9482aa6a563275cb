// What has been drawn into an 8-bit target and not yet run: clipped triangles and clears, in
// drawing order. Running it sets the triangles up (threads share them), files each under the
// 32-row bands it touches, then draws band after band, each band's triangles in drawing order,
// so several threads share a frame without ever touching the same pixel, and a band's pixels
// stay in cache while all its triangles draw. Depth and stencil clears are only noted per band
// and carried out when a draw first needs the buffer. Internal to the render layer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/display_shading.h"
#include "engine/render/triangle_setup.h"

namespace engine::raster {

class Workers;

class DisplayList final {
public:
    static constexpr int kBandRows = 32;

    // For buffers of this size that hold what they show (nothing noted yet).
    DisplayList(int width, int height);

    bool empty() const { return sequence_.empty(); }

    // A draw's state and clip rectangle (inside the target), for the triangles added after it.
    std::uint32_t addCall(const DrawState& state, const RectInt& clip,
                          std::shared_ptr<const PackedTexture> texture, FilterMode filter);
    // A triangle in clip space (inside the clip planes).
    void addTriangle(std::uint32_t call, const Corner& a, const Corner& b, const Corner& c);
    // Clears the named buffers of the whole target. Clearing all three drops what is pending.
    void addClear(std::optional<Color> color, std::optional<float> depth,
                  std::optional<std::uint8_t> stencil);

    // Draws everything pending into `buffers` (with `workers` when given) and empties the
    // list.
    struct Counts {
        std::uint64_t triangles = 0;  // that reached pixel rows
        std::uint64_t fragments = 0;  // pixels written
    };
    Counts run(const PackedBuffers& buffers, Workers* workers);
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
    struct Recorded {
        Corner corners[3];
        std::uint32_t call;
    };

    std::uint64_t setUp(Workers* workers);
    void fileIntoBands();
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
    std::vector<Recorded> recorded_;
    std::vector<std::uint32_t> sequence_;    // recorded triangles and clears (kClearFlag) in order
    std::vector<PackedTriangle> triangles_;  // set up from recorded_ when run
    std::vector<std::uint8_t> drawn_;        // whether each set-up triangle covers pixels
    std::vector<Clear> clears_;
    std::vector<std::vector<std::uint32_t>> bins_;  // per band: triangle indices, or clears
    std::vector<BandState> bands_;
    std::vector<float> nearestDepths_;  // see PackedBuffers::nearestDepths; -inf: not known
};

}  // namespace engine::raster
