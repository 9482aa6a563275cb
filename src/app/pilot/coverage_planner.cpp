/*
 * Keeps a map of the uncovered pixels, with a count for each cell, and searches it for the landing
 * place that would cover the most. reset() sizes the map and drops the footprint, so
 * setFootprint() comes after it. refresh() and markPlanned() change pixels through setPixel(),
 * which marks the summed-area table stale; best() and scoreAt() rebuild the table when they need
 * it and score a place as a few rectangle sums. refresh() goes by the mask alone, so it wipes
 * planned marks in its area that the mask does not yet cover, and those balls have to be marked
 * again.
 */
#include "app/pilot/coverage_planner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "gameplay/mask_texture.h"

namespace app {
namespace {

constexpr float kCovered = MaskTexture::kCoveredAlpha;
// A cell belongs to the footprint when the footprint holds at least this many of its pixels.
constexpr int kCellShare = CoveragePlanner::kCell * CoveragePlanner::kCell / 2;

}  // namespace

void CoveragePlanner::reset(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Rounded up so that a partial cell at the far edge still counts: a width of 10 gives 3 cells,
    // the last only 2 pixels wide.
    cellsX_ = (width_ + kCell - 1) / kCell;
    cellsY_ = (height_ + kCell - 1) / kCell;
    uncoveredPixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 1);
    cellCounts_.assign(static_cast<std::size_t>(cellsX_) * static_cast<std::size_t>(cellsY_), 0);
    // Counted pixel by pixel because edge cells can hold fewer than a full cell's pixels.
    // setPixel() later adjusts these counts by one, so they must start exact.
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x)
            ++cellCounts_[static_cast<std::size_t>(y / kCell * cellsX_ + x / kCell)];
    }
    uncovered_ = width_ * height_;
    sumsStale_ = true;
    footprintRows_.clear();
    footprintCells_.clear();
    bands_.clear();
    stampRadius_ = 0;
}

void CoveragePlanner::setFootprint(const std::vector<std::shared_ptr<engine::Texture2D>>& shapes,
                                   const std::vector<std::vector<engine::Color>>& pixels) {
    footprintRows_.clear();
    footprintCells_.clear();
    bands_.clear();
    struct Shape {
        // Borrowed from the caller's list, which is enough because the shapes are used only during
        // this call.
        const std::vector<engine::Color>* pixels;
        int w, h;
    };
    std::vector<Shape> usable;
    for (std::size_t i = 0; i < shapes.size() && i < pixels.size(); ++i) {
        if (!shapes[i]) continue;
        const int w = shapes[i]->width();
        const int h = shapes[i]->height();
        // The loops below index by width and height, so a pixel list of another size would be read
        // out of step or past its end.
        if (pixels[i].size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) continue;
        usable.push_back({&pixels[i], w, h});
    }
    if (usable.empty()) return;

    // How many shapes cover each offset, over a rectangle that holds all of them.
    int w = 0;
    int h = 0;
    for (const Shape& shape : usable) {
        w = std::max(w, shape.w);
        h = std::max(h, shape.h);
    }
    // Leaves a spare column and row on each side. A width of 5 gives offsets -3 to 3, while the
    // shape itself spans -2 to 2.
    const int x0 = -w / 2 - 1;
    const int y0 = -h / 2 - 1;
    const int spanX = w + 2;
    const int spanY = h + 2;
    stampRadius_ = (std::max(w, h) + 1) / 2;
    auto slot = [&](int dx, int dy) {
        return static_cast<std::size_t>(dy - y0) * static_cast<std::size_t>(spanX) +
               static_cast<std::size_t>(dx - x0);
    };
    std::vector<std::uint8_t> shapesOver(static_cast<std::size_t>(spanX) * static_cast<std::size_t>(spanY),
                                         0);
    for (const Shape& shape : usable) {
        for (int r = 0; r < shape.h; ++r) {
            for (int c = 0; c < shape.w; ++c) {
                const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(shape.w) +
                                      static_cast<std::size_t>(c);
                if ((*shape.pixels)[i].a >= kCovered) ++shapesOver[slot(c - shape.w / 2, r - shape.h / 2)];
            }
        }
    }
    const auto everyShape = static_cast<int>(usable.size());
    // A strict majority: 3 of 5 shapes, 3 of 4, and 1 of 1.
    const int mostShapes = everyShape / 2 + 1;
    auto over = [&](int dx, int dy) {
        // Offsets outside the rectangle count as covered by no shape, which lets share() probe
        // cells that hang over its edge.
        if (dx < x0 || dy < y0 || dx >= x0 + spanX || dy >= y0 + spanY) return 0;
        return static_cast<int>(shapesOver[slot(dx, dy)]);
    };

    // The likely footprint, in pixel runs.
    for (int dy = y0; dy < y0 + spanY; ++dy) {
        int dx = x0;
        // A hole in the shape splits the row into several runs. Each run ends at the first offset
        // that fails, so its end is exclusive.
        while (dx < x0 + spanX) {
            if (over(dx, dy) < mostShapes) {
                ++dx;
                continue;
            }
            const int start = dx;
            while (dx < x0 + spanX && over(dx, dy) >= mostShapes) ++dx;
            footprintRows_.push_back({dy, start, dx});
        }
    }
    // The sure footprint at cell resolution, for a centre pixel in the middle of its cell.
    const int half = kCell / 2;
    const int reachCells = std::max(spanX, spanY) / kCell + 2;
    auto share = [&](int cx, int cy) {
        int n = 0;
        for (int py = 0; py < kCell; ++py) {
            for (int px = 0; px < kCell; ++px) {
                n += over(cx * kCell - half + px, cy * kCell - half + py) >= everyShape ? 1 : 0;
            }
        }
        return n;
    };
    for (int oy = -reachCells; oy <= reachCells; ++oy) {
        int ox = -reachCells;
        while (ox <= reachCells) {
            if (share(ox, oy) < kCellShare) {
                ++ox;
                continue;
            }
            const int start = ox;
            while (ox <= reachCells && share(ox, oy) >= kCellShare) ++ox;
            footprintCells_.push_back({oy, start, ox});
        }
    }
    if (footprintCells_.empty()) footprintCells_.push_back({0, 0, 1});  // at least the centre cell
    makeBands();
}

bool CoveragePlanner::isUncovered(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    return uncoveredPixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                            static_cast<std::size_t>(x)] != 0;
}

void CoveragePlanner::setPixel(int x, int y, bool uncovered) {
    std::uint8_t& p = uncoveredPixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                       static_cast<std::size_t>(x)];
    const std::uint8_t value = uncovered ? 1 : 0;
    // An unchanged pixel must not touch the counts, or they would drift from the map. It also
    // leaves the table valid, so refreshing an area where nothing changed costs no rebuild.
    if (p == value) return;
    p = value;
    std::uint16_t& cell = cellCounts_[static_cast<std::size_t>(y / kCell * cellsX_ + x / kCell)];
    if (uncovered) {
        ++cell;
        ++uncovered_;
    } else {
        --cell;
        --uncovered_;
    }
    sumsStale_ = true;
}

namespace {

// The alpha of the initial mask until the first stamp (nothing after it). An 8-bit mask is read
// in its bytes, which give exactly the floats of getPixels, without copying the whole mask as
// floats on every refresh.
struct InitialAlpha {
    explicit InitialAlpha(const MaskTexture& mask) {
        const engine::Texture2D* texture = mask.initial_mask.get();
        // Leaves count at 0, which makes refresh() skip the initial mask altogether. at() may be
        // called only for indices below count.
        if (!mask.firstSplash || !texture || !texture->isReadable()) return;
        bytes = texture->level0Bytes();
        if (!bytes) pixels = texture->getPixels();
        count = static_cast<std::size_t>(texture->width()) * static_cast<std::size_t>(texture->height());
    }
    // Four bytes a pixel with alpha last: a byte of 51 reads as 0.2.
    float at(std::size_t i) const { return bytes ? static_cast<float>(bytes[i * 4 + 3]) / 255.0f : pixels[i].a; }

    const std::uint8_t* bytes = nullptr;
    std::vector<engine::Color> pixels;
    std::size_t count = 0;
};

}  // namespace

void CoveragePlanner::refresh(const MaskTexture& mask, engine::RectInt area) {
    const int x0 = std::max(0, area.x);
    // Clipping here lets callers pass an area that hangs over the canvas edge, since setPixel()
    // does no bounds check of its own.
    const int y0 = std::max(0, area.y);
    const int x1 = std::min(width_, area.xMax());
    const int y1 = std::min(height_, area.yMax());
    const auto& pixels = mask.mask_pixels;
    // The width is compared too because equal pixel counts do not mean equal rows: 8 x 2 and 4 x 4
    // both hold 16. When the sizes differ, mask_pixels is not read at all.
    const bool sized = pixels.size() == uncoveredPixels_.size() && mask.width == width_;
    const InitialAlpha initial(mask);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
            bool covered = sized && pixels[i].a >= kCovered;
            // Before the first stamp the opaque parts of the initial mask are as good as covered.
            if (!covered && i < initial.count) covered = initial.at(i) > kCovered;
            setPixel(x, y, !covered);
        }
    }
}

void CoveragePlanner::refreshAll(const MaskTexture& mask) {
    refresh(mask, {0, 0, width_, height_});
}

void CoveragePlanner::markPlanned(PixelPoint centre, engine::RectInt clip) {
    const int cx0 = std::max(0, clip.x);
    const int cy0 = std::max(0, clip.y);
    const int cx1 = std::min(width_, clip.xMax());
    const int cy1 = std::min(height_, clip.yMax());
    for (const Run& run : footprintRows_) {
        const int y = centre.y + run.dy;
        if (y < cy0 || y >= cy1) continue;
        // With the centre at x = 3, a run from -5 to 6 marks pixels 0 to 8. A run wholly outside
        // the clip gives from >= to and marks nothing.
        const int from = std::max(cx0, centre.x + run.dx0);
        const int to = std::min(cx1, centre.x + run.dx1);
        for (int x = from; x < to; ++x) setPixel(x, y, false);
    }
}

void CoveragePlanner::rebuildSums() {
    const auto stride = static_cast<std::size_t>(cellsX_ + 1);
    // Entry (x, y) holds the uncovered pixels of all cells left of x and below row y. The extra
    // first row and column stay zero, so score() needs no special case at the edge.
    sums_.assign(stride * static_cast<std::size_t>(cellsY_ + 1), 0);
    for (int gy = 0; gy < cellsY_; ++gy) {
        std::int32_t row = 0;
        const std::size_t above = static_cast<std::size_t>(gy) * stride;
        const std::size_t here = above + stride;
        for (int gx = 0; gx < cellsX_; ++gx) {
            // For cell rows of 16, 16 and then 16, 4, the table rows become 16, 32 and then 32,
            // 52.
            row += cellCounts_[static_cast<std::size_t>(gy * cellsX_ + gx)];
            sums_[here + static_cast<std::size_t>(gx) + 1] =
                sums_[above + static_cast<std::size_t>(gx) + 1] + row;
        }
    }
    sumsStale_ = false;
}

void CoveragePlanner::makeBands() {
    bands_.clear();
    if (footprintCells_.empty()) return;
    // The widest run of each cell row, then bands of a few rows over what all their rows share.
    constexpr int kBandRows = 3;
    int lowest = footprintCells_.front().oy;
    int highest = lowest;
    for (const CellRun& r : footprintCells_) {
        lowest = std::min(lowest, r.oy);
        highest = std::max(highest, r.oy);
    }
    // A cell row without a run keeps the empty range {0, 0}, which leaves its whole band empty.
    std::vector<std::pair<int, int>> widest(static_cast<std::size_t>(highest - lowest + 1), {0, 0});
    for (const CellRun& r : footprintCells_) {
        auto& w = widest[static_cast<std::size_t>(r.oy - lowest)];
        if (r.ox1 - r.ox0 > w.second - w.first) w = {r.ox0, r.ox1};
    }
    for (int oy = lowest; oy <= highest; oy += kBandRows) {
        const int end = std::min(highest + 1, oy + kBandRows);
        int ox0 = std::numeric_limits<int>::min();
        int ox1 = std::numeric_limits<int>::max();
        for (int y = oy; y < end; ++y) {
            const auto& w = widest[static_cast<std::size_t>(y - lowest)];
            // The band keeps only the columns its rows share: runs [-2, 3), [-3, 4) and [-1, 2)
            // give [-1, 2). It therefore never reaches outside the footprint.
            ox0 = std::max(ox0, w.first);
            ox1 = std::min(ox1, w.second);
        }
        if (ox0 < ox1) bands_.push_back({oy, end, ox0, ox1});
    }
    // Without a band each place would score 0 and best() would find nothing, so the centre cell
    // stands in.
    if (bands_.empty()) bands_.push_back({0, 1, 0, 1});
}

int CoveragePlanner::score(int gx, int gy) const {
    const auto stride = static_cast<std::size_t>(cellsX_ + 1);
    auto at = [&](int x, int y) {
        return sums_[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)];
    };
    int total = 0;
    for (const Band& b : bands_) {
        // The part of a band beyond the canvas is cut off, so a landing near the edge scores only
        // what lies on the canvas.
        const int x0 = std::clamp(gx + b.ox0, 0, cellsX_);
        const int x1 = std::clamp(gx + b.ox1, 0, cellsX_);
        const int y0 = std::clamp(gy + b.oy0, 0, cellsY_);
        const int y1 = std::clamp(gy + b.oy1, 0, cellsY_);
        if (x1 <= x0 || y1 <= y0) continue;
        // The corner at (x0, y0) is taken away twice and so added back. In the 16, 16, 16, 4
        // example the last cell comes out as 52 - 32 - 32 + 16 = 4.
        total += at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
    }
    return total;
}

int CoveragePlanner::scoreAt(PixelPoint centre) {
    if (uncovered_ <= 0 || cellsX_ == 0) return 0;
    // The fallback to a single cell is stored for later calls. hasFootprint() still answers false,
    // as it looks at the pixel runs.
    if (bands_.empty()) {
        if (footprintCells_.empty()) footprintCells_.push_back({0, 0, 1});
        makeBands();
    }
    if (sumsStale_) rebuildSums();
    const int gx = std::clamp(centre.x / kCell, 0, cellsX_ - 1);
    const int gy = std::clamp(centre.y / kCell, 0, cellsY_ - 1);
    return score(gx, gy);
}

std::optional<PixelPoint> CoveragePlanner::best(const std::vector<Reach>& limits) {
    // The empty function means no extra condition; the other overload tests for it before calling.
    return best(limits, {});
}

std::optional<PixelPoint> CoveragePlanner::best(const std::vector<Reach>& limits,
                                                const std::function<bool(PixelPoint)>& allowed) {
    if (uncovered_ <= 0 || cellsX_ == 0) return std::nullopt;
    if (bands_.empty()) {
        if (footprintCells_.empty()) footprintCells_.push_back({0, 0, 1});
        makeBands();
    }
    if (sumsStale_) rebuildSums();
    const float half = static_cast<float>(kCell) * 0.5f;
    auto reachable = [&](int gx, int gy) {
        for (const Reach& limit : limits) {
            // Distance is measured to the middle of the cell. From x = 10 with radius 5, cell 3
            // (middle 14) is within reach and cell 4 (middle 18) is not.
            const float dx = static_cast<float>(gx * kCell) + half - static_cast<float>(limit.from.x);
            const float dy = static_cast<float>(gy * kCell) + half - static_cast<float>(limit.from.y);
            if (dx * dx + dy * dy > limit.radius * limit.radius) return false;
        }
        return true;
    };
    int bestScore = 0;
    int bestX = -1;
    int bestY = -1;
    auto consider = [&](int gx, int gy) {
        if (gx < 0 || gy < 0 || gx >= cellsX_ || gy >= cellsY_ || !reachable(gx, gy)) return;
        const int s = score(gx, gy);
        // The allowed test runs only for a cell that beats the best so far, and a refusal leaves
        // that best in place. Being strict, the comparison rejects a score of 0 and keeps the
        // first of equal cells.
        if (s > bestScore && (!allowed || allowed(centreOf(gx, gy)))) {
            bestScore = s;
            bestX = gx;
            bestY = gy;
        }
    };
    // Only cells inside every limit's square can qualify.
    int gx0 = 0;
    int gy0 = 0;
    int gx1 = cellsX_ - 1;
    int gy1 = cellsY_ - 1;
    for (const Reach& limit : limits) {
        // Rounded outwards so that no reachable cell is lost: 10 with radius 5 gives cells 1 to 4,
        // and reachable() then drops the ones too far away.
        gx0 = std::max(
            gx0, static_cast<int>(std::floor((static_cast<float>(limit.from.x) - limit.radius) / kCell)));
        gy0 = std::max(
            gy0, static_cast<int>(std::floor((static_cast<float>(limit.from.y) - limit.radius) / kCell)));
        gx1 = std::min(
            gx1, static_cast<int>(std::ceil((static_cast<float>(limit.from.x) + limit.radius) / kCell)));
        gy1 = std::min(
            gy1, static_cast<int>(std::ceil((static_cast<float>(limit.from.y) + limit.radius) / kCell)));
    }
    // The limits' squares do not overlap, or they lie off the canvas.
    if (gx0 > gx1 || gy0 > gy1) return std::nullopt;
    // A coarse pass when the area is large, then the cells around the best.
    const int area = (gx1 - gx0 + 1) * (gy1 - gy0 + 1);
    // A full 240 x 135 grid is 32400 cells; a step of 4 scores 60 x 34 = 2040 of them. Up to 256
    // cells, such as 16 x 16, each one is scored.
    const int step = area > 4096 ? 4 : area > 256 ? 2 : 1;
    for (int gy = gy0; gy <= gy1; gy += step) {
        for (int gx = gx0; gx <= gx1; gx += step) consider(gx, gy);
    }
    if (bestX >= 0 && step > 1) {
        // Copied because consider() may move bestX and bestY while the loops run. The offsets stop
        // just short of the neighbouring coarse cells, and consider() itself rejects those off the
        // canvas or out of reach.
        const int cx = bestX;
        const int cy = bestY;
        for (int oy = -step + 1; oy < step; ++oy) {
            for (int ox = -step + 1; ox < step; ++ox) consider(cx + ox, cy + oy);
        }
    }
    // This also happens when the coarse cells were all out of reach or refused by the allowed
    // test.
    if (bestX < 0 && step > 1) {
        // Whatever is left is too small for the coarse pass: every cell.
        for (int gy = gy0; gy <= gy1; ++gy) {
            for (int gx = gx0; gx <= gx1; ++gx) consider(gx, gy);
        }
    }
    if (bestX < 0) return std::nullopt;
    return centreOf(bestX, bestY);
}

PixelPoint CoveragePlanner::centreOf(int gx, int gy) const {
    // The middle of a partial edge cell can fall off the canvas: at width 10, cell 2 would give x
    // = 10, so it is held at 9.
    return {std::min(width_ - 1, gx * kCell + kCell / 2), std::min(height_ - 1, gy * kCell + kCell / 2)};
}

}  // namespace app
