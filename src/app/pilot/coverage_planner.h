// The autoplay pilot's picture of the canvas: which mask pixels are still uncovered (after the
// balls already on their way), the part of the canvas any splash shape surely covers, and where
// the next ball should land to cover the most, within reach of the thumb.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/color.h"
#include "engine/render/rect.h"
#include "engine/render/texture_2d.h"

class MaskTexture;

namespace app {

struct PixelPoint {
    int x = 0;
    int y = 0;
};

// A landing place must lie within `radius` pixels of `from` (the thumb cannot move faster).
struct Reach {
    PixelPoint from;
    float radius = 0.0f;
};

class CoveragePlanner final {
public:
    // The planner scores landing places on cells of this many pixels a side.
    static constexpr int kCell = 4;

    // Starts over for a mask of this size: everything uncovered, no footprint.
    void reset(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // The footprints of a stamp, as offsets from its centre pixel where the mask places shapes
    // (lower-left corner at centre - size / 2): the sure one, which every shape covers (alpha at
    // or above the mask's covered alpha), scores landing places; the likely one, which most shapes
    // cover, is what a ball on its way is taken to cover, so the next balls go elsewhere. Shapes
    // without matching pixels are left out.
    void setFootprint(const std::vector<std::shared_ptr<engine::Texture2D>>& shapes,
                      const std::vector<std::vector<engine::Color>>& pixels);
    bool hasFootprint() const { return !footprintRows_.empty(); }
    // Half the longest side of the shapes, in pixels (how far a stamp can reach).
    int stampRadius() const { return stampRadius_; }

    // Takes the mask as the truth inside `area` (pixels, clipped to the mask): a pixel is
    // uncovered while its alpha is below the covered alpha and, before the first stamp, the
    // initial mask does not reveal it.
    void refresh(const MaskTexture& mask, engine::RectInt area);
    void refreshAll(const MaskTexture& mask);
    // A ball on its way: the likely footprint around `centre` counts as covered (inside `clip`).
    void markPlanned(PixelPoint centre, engine::RectInt clip);
    void markPlanned(PixelPoint centre) { markPlanned(centre, {0, 0, width_, height_}); }

    // The centre pixel whose footprint covers the most uncovered pixels, among those that meet
    // every limit (anywhere without limits); absent when no such place covers anything.
    std::optional<PixelPoint> best(const std::vector<Reach>& limits);
    // The same among the places that `allowed` accepts as well.
    std::optional<PixelPoint> best(const std::vector<Reach>& limits,
                                   const std::function<bool(PixelPoint)>& allowed);
    // The score best() gives a landing at `centre` (uncovered pixels its footprint covers, as
    // counted on cells).
    int scoreAt(PixelPoint centre);
    // Uncovered pixels in the plan (planned footprints count as covered).
    int uncoveredCount() const { return uncovered_; }
    bool isUncovered(int x, int y) const;

private:
    struct Run {
        int dy;
        int dx0;  // inclusive
        int dx1;  // exclusive
    };
    struct CellRun {
        int oy;
        int ox0;
        int ox1;
    };
    // A rectangle of cells inside the footprint; a few of them stand in for it when scoring.
    struct Band {
        int oy0, oy1;  // [oy0, oy1)
        int ox0, ox1;  // [ox0, ox1)
    };
    void setPixel(int x, int y, bool uncovered);
    void rebuildSums();
    void makeBands();
    int score(int gx, int gy) const;
    PixelPoint centreOf(int gx, int gy) const;

    int width_ = 0;
    int height_ = 0;
    int cellsX_ = 0;
    int cellsY_ = 0;
    std::vector<std::uint8_t> uncoveredPixels_;
    std::vector<std::uint16_t> cellCounts_;
    // Summed-area table of cellCounts_, (cellsX_ + 1) x (cellsY_ + 1); rebuilt lazily.
    std::vector<std::int32_t> sums_;
    bool sumsStale_ = true;
    int uncovered_ = 0;
    std::vector<Run> footprintRows_;  // the likely footprint
    std::vector<CellRun> footprintCells_;
    std::vector<Band> bands_;
    int stampRadius_ = 0;
};

}  // namespace app
