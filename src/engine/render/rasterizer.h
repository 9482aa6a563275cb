// Software renderer into a RenderTarget: textured, tinted triangles through a 4x4 matrix (left-
// handed, clip z 0..1), perspective-correct, mipmapped by UV derivatives, with depth, blending and
// a stencil for sprite masks; plus 2D helpers for the interface layer and texture resampling.
// Float targets are drawn at once; 8-bit (display) targets record the draws and draw them in
// row bands, in 8-bit arithmetic, when finished.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/render/draw_state.h"
#include "engine/render/rect.h"
#include "engine/render/render_target.h"

namespace engine {

namespace raster {
struct Corner;
class DisplayList;
class Workers;
}  // namespace raster

class Rasterizer final {
public:
    // Counters since construction (or resetStats), for tests and benchmarks.
    struct Stats {
        // Triangles that reached pixel rows after clipping; for 8-bit targets counted by finish().
        std::uint64_t triangles = 0;
        // Pixels written (colour, depth or stencil); for 8-bit targets counted by finish(),
        // for whatever any rasterizer recorded into the target.
        std::uint64_t fragments = 0;
    };

    Rasterizer();
    ~Rasterizer();
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    // Triangles in `viewProjection`'s input space. Positions map to clip space with x, y in
    // -w..w and z in 0..w (glm's *LH_ZO projections); what lies outside is clipped. Without
    // indices, every three vertices form a triangle. Both windings are drawn. Targets up to
    // 32768 pixels on a side.
    void drawTriangles(RenderTarget& target, const glm::mat4& viewProjection,
                       std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                       const DrawState& state);
    // Corners in order bottom-left, bottom-right, top-right, top-left (any order around works).
    void drawQuad(RenderTarget& target, const glm::mat4& viewProjection, const std::array<Vertex, 4>& corners,
                  const DrawState& state);

    // Draws state.texture stretched over `rect`, given in a y-down space such as
    // unitSquareProjection()'s: the texture's top row goes to rect.y and its bottom row to
    // rect.y + rect.height, so the picture comes out upright.
    void drawTexture(RenderTarget& target, const glm::mat4& projection, const Rect& rect,
                     const DrawState& state);
    // Interface drawing: `pixels` in target pixels from the bottom-left, `uv` the part of the
    // texture to show ((0, 0, 1, 1) for all of it, bottom-left at the rectangle's bottom-left).
    // Depth is neither tested nor written; state.clip limits it.
    void drawScreenRect(RenderTarget& target, const Rect& pixels, const Rect& uv, const DrawState& state);

    // The unit square over the whole target, x from 0 (left) to 1 (right), y from 0 at the top
    // edge to 1 at the bottom edge.
    static glm::mat4 unitSquareProjection();
    // Pixels of a width x height target from its bottom-left corner.
    static glm::mat4 screenProjection(int width, int height);

    // Draws into 8-bit targets are recorded; this runs what `target` has pending with this
    // rasterizer's threads, band by band (reading the target would run it on one thread).
    // Float targets are drawn at once and need no call.
    void finish(RenderTarget& target);

    // Threads that share the drawing (the caller included): the rows of large triangles on
    // float targets, the bands of 8-bit targets in finish(). 1, the default, draws on the
    // calling thread only. The pixels come out the same for any count.
    void setThreadCount(int threads);
    int threadCount() const;
    // Calls job(0) .. job(pieces - 1), each once, on these threads (the caller's included),
    // for other work on a finished frame (a window copying it out). Pieces must touch
    // disjoint memory.
    void shareWork(int pieces, const std::function<void(int)>& job);

    const Stats& stats() const { return stats_; }
    void resetStats() { stats_ = {}; }

private:
    struct Context;

    // Bits of the clip planes a clip-space position lies outside of, or kNotFinite.
    static unsigned clipCode(const glm::vec4& position);
    static constexpr unsigned kNotFinite = 1u << 16;
    // The triangle of transformed_ corners ia, ib, ic, clipped.
    void clipAndDraw(const Context& context, std::size_t ia, std::size_t ib, std::size_t ic);
    void draw(const Context& context, const raster::Corner& a, const raster::Corner& b,
              const raster::Corner& c);

    Stats stats_;
    std::unique_ptr<raster::Workers> workers_;
    std::vector<raster::Corner> transformed_;
    std::vector<unsigned> codes_;
    std::vector<raster::Corner> polygon_;
    std::vector<raster::Corner> scratch_;
};

}  // namespace engine
