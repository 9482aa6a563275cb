// What has been drawn into an 8-bit target and not yet run: clipped triangles and clears, in
// drawing order. Running it sets the triangles up (threads share them), files each under the
// 16-row bands it touches, then draws band after band, each band's triangles in drawing order,
// so several threads share a frame without ever touching the same pixel, and a band's pixels
// stay in cache while all its triangles draw. Depth and stencil clears are only noted per band
// and carried out when a draw first needs the buffer.
//
// A list that reuses tiles (a window's frames) keeps, per tile of 16 rows by 32 columns, a
// fingerprint of everything drawn into it since the frame's full clear. A tile whose fingerprint
// matches the last run's, and whose textures did not change where it reads them, already holds
// its pixels: it is skipped. Every pixel of the tiles drawn comes out exactly as a full draw
// gives it. Internal to the render layer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/render/display_shading.h"
#include "engine/render/display_tiles.h"
#include "engine/render/triangle_setup.h"

namespace engine::raster {

class Workers;

class DisplayList final {
public:
    static constexpr int kBandRows = 16;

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

    // Whether runs that start with a full clear skip the tiles that would come out as they are.
    void setReuseTiles(bool reuse);
    bool reusesTiles() const { return reuse_; }
    // The buffers may be changed from outside: the next run draws every tile, and every pixel
    // counts as drawn.
    void forgetTiles();
    // The pixel rectangles drawn since the last call (merged where bands line up), row 0 at the
    // bottom.
    std::vector<RectInt> takeDrawnAreas();
    // Called by the drawing threads for each stretch of a band drawn, as soon as the band is
    // done (stretches of different bands at once): a presenter copies them out while they are
    // still in the cache. `colors` is the colour buffer, rows of the list's width.
    using RowsDrawn = std::function<void(const std::uint32_t* colors, const RectInt& area)>;
    void setRowsDrawnHandler(RowsDrawn handler) { rowsDrawn_ = std::move(handler); }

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

    static std::uint64_t hashClear(const Clear& clear);
    std::uint64_t setUp(Workers* workers);
    void matchEarlierCalls();
    bool setUpAgain(std::size_t triangle, std::uint64_t fingerprint, Setup& setup) const;
    void keepSetups();
    void fileIntoBands();
    void noteTextureChanges();
    // Draws the band; `drawn` gets the tile columns it drew.
    std::uint64_t runBand(const PackedBuffers& buffers, int band, std::uint64_t& drawn);
    void handOut(const PackedBuffers& buffers, int band, std::uint64_t drawn) const;
    // Tile reuse (display_list_tiles.cpp).
    struct TilePlan;
    std::uint64_t runBandReusingTiles(const PackedBuffers& buffers, int band, std::uint64_t& drawn);
    void planTiles(int band, TilePlan& plan);
    bool readsChangedTexels(const PackedTriangle& triangle, int band, int column) const;
    void takeSnapshot(const PackedBuffers& buffers, int band, int column);
    void restoreSnapshot(const PackedBuffers& buffers, int band, int column);
    bool writesDepthOrStencil(std::uint32_t entry) const;
    void runClear(const PackedBuffers& buffers, const Clear& clear, int band, std::uint64_t columns);
    void drawTriangle(const PackedBuffers& buffers, const PackedTriangle& triangle, int band,
                      std::uint64_t columns, std::uint64_t& written);
    void writeDepth(const PackedBuffers& buffers, int band, std::uint64_t columns);
    void writeStencil(const PackedBuffers& buffers, int band, std::uint64_t columns);
    int rowsOf(int band, int& first) const;
    std::uint64_t allColumns() const;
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

    // Tile reuse.
    struct SeenTexture {
        std::uint64_t version = 0;
        bool severalVersions = false;  // drawn in more than one state in one run
    };
    bool reuse_ = false;
    bool startsCleared_ = false;  // the pending draws begin with a clear of all three buffers
    bool tilesKnown_ = false;     // tileMemory_ describes what the buffers hold
    int tileShift_ = 5;
    int tilesWide_ = 1;
    std::vector<std::uint64_t> callHashes_;
    std::vector<std::uint64_t> clearHashes_;
    std::vector<std::uint64_t> triangleHashes_;
    // Per set-up triangle: its tile columns and whether its texture changed, kept compact for
    // planning the tiles.
    struct TileSpan {
        std::uint8_t first = 0;
        std::uint8_t last = 0;
        bool textureChanged = false;
    };
    std::vector<TileSpan> tileSpans_;
    std::vector<PackedTexture::Changes> callChanges_;  // per call: its texture's changes since the last run
    // What a tile remembers from the last run: the running fingerprint after each of its
    // entries (clears and triangles touching it, in order), and its pixels after the first
    // `snapshotEntries` of them, which later runs that begin the same way start from.
    struct TileMemory {
        std::uint64_t fingerprint = 0;       // after all its entries, last run
        std::vector<std::uint64_t> last;     // fingerprints after 0, 1, ... entries (when last drawn)
        std::vector<std::uint64_t> now;      // the same for this run, being built
        std::vector<std::uint32_t> entries;  // this run: indices into the band's bin
        int snapshotEntries = -1;            // -1: no snapshot
        std::uint64_t snapshotFingerprint = 0;
        // Nothing drawn after the snapshot wrote depth or stencil: restoring the colours suffices.
        bool onlyColoursAfterSnapshot = false;
        std::vector<std::uint8_t> snapshot;  // per row: colours, depths, stencils, nearest depths
    };
    tiles::TileArea tileArea(const PackedBuffers& buffers, int band, int column);
    std::vector<TileMemory> tileMemory_;           // per band and tile column
    std::vector<std::uint64_t> bandFingerprints_;  // per band: all its entries, last run

    // The last run's calls and set-up triangles, which unchanged triangles take again.
    struct EarlierCall {
        std::uint64_t hash = 0;
        std::uint32_t firstTriangle = 0;
        std::uint32_t triangles = 0;
    };
    struct Earlier {
        std::vector<EarlierCall> calls;
        std::vector<PackedTriangle> triangles;
        std::vector<std::uint8_t> covers;
        std::vector<std::uint64_t> fingerprints;
    };
    static constexpr std::uint32_t kNoMatch = ~std::uint32_t{0};
    Earlier earlier_;
    std::vector<std::uint32_t> callMatches_;  // per call: the earlier call it continues
    std::vector<std::uint64_t> drawnTiles_;   // per band, since takeDrawnAreas
    RowsDrawn rowsDrawn_;
    std::unordered_map<std::uint64_t, SeenTexture> seen_;  // texture source -> its last run's version
};

}  // namespace engine::raster
