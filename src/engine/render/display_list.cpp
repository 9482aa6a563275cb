#include "engine/render/display_list.h"

#include <algorithm>
#include <limits>

#include "engine/render/raster_workers.h"

namespace engine::raster {

DisplayList::DisplayList(int width, int height) : width_(width), height_(height) {
    const int bands = (height + kBandRows - 1) / kBandRows;
    bins_.resize(static_cast<std::size_t>(bands));
    bands_.resize(static_cast<std::size_t>(bands));
    forgetDepthBounds();
}

std::uint32_t DisplayList::addCall(const DrawState& state, const RectInt& clip,
                                   std::shared_ptr<const PackedTexture> texture, FilterMode filter) {
    float tw = 1.0f;
    float th = 1.0f;
    if (texture) {
        tw = static_cast<float>(texture->level(0).width);
        th = static_cast<float>(texture->level(0).height);
    }
    calls_.push_back(makeDrawCall(state, std::move(texture), filter, tw, th));
    calls_.back().clip = clip;
    return static_cast<std::uint32_t>(calls_.size() - 1);
}

void DisplayList::addTriangle(std::uint32_t call, const Corner& a, const Corner& b, const Corner& c) {
    sequence_.push_back(static_cast<std::uint32_t>(recorded_.size()));
    recorded_.push_back({{a, b, c}, call});
}

// Sets every recorded triangle up, in pieces that threads take as they come free; returns how
// many cover pixels.
std::uint64_t DisplayList::setUp(Workers* workers) {
    constexpr int kPiece = 256;
    const auto count = recorded_.size();
    triangles_.resize(count);
    drawn_.assign(count, 0);
    auto job = [&](int piece) {
        const std::size_t end = std::min(count, static_cast<std::size_t>(piece + 1) * kPiece);
        for (std::size_t i = static_cast<std::size_t>(piece) * kPiece; i < end; ++i) {
            const Recorded& r = recorded_[i];
            const DrawCall& call = calls_[r.call];
            PackedTriangle& t = triangles_[i];
            t.call = r.call;
            if (setupTriangle(r.corners[0], r.corners[1], r.corners[2], width_, height_, call.clip,
                              t.setup)) {
                prepareTriangle(call, t);
                drawn_[i] = 1;
            }
        }
    };
    const int pieces = static_cast<int>((count + kPiece - 1) / kPiece);
    if (workers) {
        workers->run(pieces, job);
    } else {
        for (int piece = 0; piece < pieces; ++piece) {
            job(piece);
        }
    }
    return static_cast<std::uint64_t>(std::count(drawn_.begin(), drawn_.end(), std::uint8_t{1}));
}

// Files triangles and clears, in drawing order, under the bands they touch.
void DisplayList::fileIntoBands() {
    for (const std::uint32_t entry : sequence_) {
        if (entry & kClearFlag) {
            for (auto& bin : bins_) {
                bin.push_back(entry);
            }
            continue;
        }
        if (!drawn_[entry]) {
            continue;
        }
        const Setup& s = triangles_[entry].setup;
        const auto lastBand = std::min(static_cast<std::size_t>(s.py1 / kBandRows), bins_.size() - 1);
        for (auto band = static_cast<std::size_t>(s.py0 / kBandRows); band <= lastBand; ++band) {
            bins_[band].push_back(entry);
        }
    }
}

void DisplayList::addClear(std::optional<Color> color, std::optional<float> depth,
                           std::optional<std::uint8_t> stencil) {
    if (color && depth && stencil) {
        reset();  // nothing drawn before can show through
    }
    Clear clear;
    if (color) {
        clear.color = lanes::packColor(sampler::load(*color));
    }
    clear.depth = depth;
    clear.stencil = stencil;
    clears_.push_back(clear);
    sequence_.push_back(kClearFlag | static_cast<std::uint32_t>(clears_.size() - 1));
}

void DisplayList::forgetDepthBounds() {
    nearestDepths_.assign(
        static_cast<std::size_t>(height_) * static_cast<std::size_t>(depthTilesWide(width_)),
        -std::numeric_limits<float>::infinity());
}

DisplayList::Counts DisplayList::run(const PackedBuffers& target, Workers* workers) {
    if (empty()) {
        return {};
    }
    Counts counts;
    counts.triangles = setUp(workers);
    fileIntoBands();
    PackedBuffers buffers = target;
    buffers.nearestDepths = nearestDepths_.data();
    std::vector<std::uint64_t> written(bins_.size(), 0);
    auto job = [&](int band) { written[static_cast<std::size_t>(band)] = runBand(buffers, band); };
    const int bands = static_cast<int>(bins_.size());
    if (workers) {
        workers->run(bands, job);
    } else {
        for (int band = 0; band < bands; ++band) {
            job(band);
        }
    }
    reset();
    for (std::uint64_t n : written) {
        counts.fragments += n;
    }
    return counts;
}

void DisplayList::reset() {
    calls_.clear();
    recorded_.clear();
    sequence_.clear();
    triangles_.clear();
    drawn_.clear();
    clears_.clear();
    for (auto& bin : bins_) {
        bin.clear();
    }
}

int DisplayList::rowsOf(int band, int& first) const {
    first = band * kBandRows;
    return std::min(kBandRows, height_ - first);
}

std::uint64_t DisplayList::runBand(const PackedBuffers& buffers, int band) {
    std::uint64_t written = 0;
    for (const std::uint32_t entry : bins_[static_cast<std::size_t>(band)]) {
        if (entry & kClearFlag) {
            runClear(buffers, clears_[entry & ~kClearFlag], band);
        } else {
            drawTriangle(buffers, triangles_[entry], band, written);
        }
    }
    return written;
}

void DisplayList::runClear(const PackedBuffers& buffers, const Clear& clear, int band) {
    if (clear.color) {
        int first = 0;
        const int rows = rowsOf(band, first);
        std::uint32_t* begin =
            buffers.colors + static_cast<std::size_t>(first) * static_cast<std::size_t>(width_);
        lanes::fill32(begin, static_cast<std::size_t>(rows) * static_cast<std::size_t>(width_), *clear.color);
    }
    BandState& state = bands_[static_cast<std::size_t>(band)];
    if (clear.depth) {
        state.depth = clear.depth;
    }
    if (clear.stencil) {
        state.stencil = clear.stencil;
    }
}

// Depth and stencil that a band holds only as a noted clear are written when a draw changes
// them; a draw that only tests them decides the test once for the whole triangle.
void DisplayList::drawTriangle(const PackedBuffers& buffers, const PackedTriangle& triangle, int band,
                               std::uint64_t& written) {
    const DrawCall& call = calls_[triangle.call];
    const BandState& state = bands_[static_cast<std::size_t>(band)];
    Tests tests{call.depthTest, call.stencilTest != StencilTest::Off};
    if (state.depth && (call.depthWrite || call.depthTest)) {
        const float cleared = *state.depth;
        const bool partlyInFront = triangle.setup.zMin <= cleared && !(triangle.setup.zMax <= cleared);
        if (call.depthWrite || partlyInFront) {
            writeDepth(buffers, band);  // the pixels decide (or are written)
        } else if (triangle.setup.zMax <= cleared) {
            tests.depth = false;  // wholly in front
        } else {
            return;  // wholly behind
        }
    }
    if (state.stencil && (call.stencilWriteBits != 0 || tests.stencil)) {
        if (call.stencilWriteBits != 0) {
            writeStencil(buffers, band);
        } else {
            const bool inside = (*state.stencil & call.stencilReadBits) != 0;
            if (inside != (call.stencilTest == StencilTest::Inside)) {
                return;
            }
            tests.stencil = false;
        }
    }
    int first = 0;
    const int rows = rowsOf(band, first);
    written += shadeRows(buffers, call, triangle, first, first + rows, tests);
}

void DisplayList::writeDepth(const PackedBuffers& buffers, int band) {
    BandState& state = bands_[static_cast<std::size_t>(band)];
    if (!state.depth) {
        return;
    }
    int first = 0;
    const int rows = rowsOf(band, first);
    lanes::fill32(buffers.depths + static_cast<std::size_t>(first) * static_cast<std::size_t>(width_),
                  static_cast<std::size_t>(rows) * static_cast<std::size_t>(width_), *state.depth);
    const auto tiles = static_cast<std::size_t>(depthTilesWide(width_));
    std::fill_n(nearestDepths_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(first) * tiles),
                static_cast<std::size_t>(rows) * tiles, *state.depth);
    state.depth.reset();
}

void DisplayList::writeStencil(const PackedBuffers& buffers, int band) {
    BandState& state = bands_[static_cast<std::size_t>(band)];
    if (!state.stencil) {
        return;
    }
    int first = 0;
    const int rows = rowsOf(band, first);
    std::fill_n(buffers.stencils + static_cast<std::size_t>(first) * static_cast<std::size_t>(width_),
                static_cast<std::size_t>(rows) * static_cast<std::size_t>(width_), *state.stencil);
    state.stencil.reset();
}

void DisplayList::finishDepth(const PackedBuffers& buffers) {
    for (int band = 0; band < static_cast<int>(bands_.size()); ++band) {
        writeDepth(buffers, band);
    }
}

void DisplayList::finishStencil(const PackedBuffers& buffers) {
    for (int band = 0; band < static_cast<int>(bands_.size()); ++band) {
        writeStencil(buffers, band);
    }
}

}  // namespace engine::raster
