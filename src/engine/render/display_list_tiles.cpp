// The display list's tile reuse: which tiles of a band are drawn, from which entry, and the
// snapshots they start from.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/render/display_list.h"
#include "engine/render/display_tiles.h"

namespace engine::raster {

// Per tile column of a band: whether and from which entry of the band's bin it is drawn, and
// before which entry its snapshot is taken.
struct DisplayList::TilePlan {
    std::uint64_t drawn = 0;
    std::uint64_t restored = 0;  // drawn on top of their snapshot
    std::uint32_t start[64] = {};
    std::int64_t snapshotAt[64] = {};  // -1: none
};

// A tile is skipped when its fingerprint and the texels it reads are as in the last run; it
// starts from its snapshot when the entries the snapshot holds are; else it is drawn whole. A
// drawn tile takes a new snapshot where its entries part from the last run's: what comes
// before that point (the scene behind the moving parts) is likely to stay.
void DisplayList::planTiles(int band, TilePlan& plan) {
    const auto& bin = bins_[static_cast<std::size_t>(band)];
    // A band whose entries are all as in the last run, none reading a changed texture, is done
    // without a look at its tiles.
    std::uint64_t whole = tiles::kSeed;
    bool texturesChanged = false;
    for (const std::uint32_t entry : bin) {
        if (entry & kClearFlag) {
            whole = tiles::fold(whole, clearHashes_[entry & ~kClearFlag]);
        } else {
            whole = tiles::fold(whole, triangleHashes_[entry]);
            texturesChanged = texturesChanged || tileSpans_[entry].textureChanged;
        }
    }
    std::uint64_t& lastWhole = bandFingerprints_[static_cast<std::size_t>(band)];
    const bool unchanged = tilesKnown_ && whole == lastWhole && !texturesChanged;
    lastWhole = whole;
    if (unchanged) {
        return;
    }
    // First each tile's fingerprint, its entry count and its first entry that reads changed
    // texels; only tiles that are drawn then get their running fingerprints.
    constexpr std::size_t kNone = ~std::size_t{0};
    std::uint64_t fingerprint[64];
    std::size_t count[64];
    std::size_t firstChange[64];
    std::fill_n(fingerprint, tilesWide_, tiles::kSeed);
    std::fill_n(count, tilesWide_, 0);
    std::fill_n(firstChange, tilesWide_, kNone);
    for (const std::uint32_t entry : bin) {
        if (entry & kClearFlag) {
            const std::uint64_t h = clearHashes_[entry & ~kClearFlag];
            for (int c = 0; c < tilesWide_; ++c) {
                fingerprint[c] = tiles::fold(fingerprint[c], h);
                ++count[c];
            }
            continue;
        }
        const TileSpan span = tileSpans_[entry];
        const std::uint64_t h = triangleHashes_[entry];
        for (int c = span.first; c <= span.last; ++c) {
            if (span.textureChanged && firstChange[c] == kNone &&
                readsChangedTexels(triangles_[entry], band, c)) {
                firstChange[c] = count[c];
            }
            fingerprint[c] = tiles::fold(fingerprint[c], h);
            ++count[c];
        }
    }
    TileMemory* memory =
        tileMemory_.data() + static_cast<std::size_t>(band) * static_cast<std::size_t>(tilesWide_);
    std::uint64_t drawn = 0;
    for (int c = 0; c < tilesWide_; ++c) {
        plan.snapshotAt[c] = -1;
        const TileMemory& m = memory[c];
        if (!tilesKnown_ || fingerprint[c] != m.fingerprint || firstChange[c] != kNone) {
            drawn |= std::uint64_t{1} << c;
        }
    }
    if (drawn == 0) {
        return;
    }
    for (std::uint64_t rest = drawn; rest != 0; rest &= rest - 1) {
        TileMemory& m = memory[std::countr_zero(rest)];
        m.now.assign(1, tiles::kSeed);
        m.entries.clear();
    }
    for (std::size_t i = 0; i < bin.size(); ++i) {
        const std::uint32_t entry = bin[i];
        std::uint64_t touched = drawn;
        std::uint64_t h = 0;
        if (entry & kClearFlag) {
            h = clearHashes_[entry & ~kClearFlag];
        } else {
            const TileSpan span = tileSpans_[entry];
            touched &= tiles::columnBits(span.first, span.last + 1);
            h = triangleHashes_[entry];
        }
        for (std::uint64_t rest = touched; rest != 0; rest &= rest - 1) {
            TileMemory& m = memory[std::countr_zero(rest)];
            m.now.push_back(tiles::fold(m.now.back(), h));
            m.entries.push_back(static_cast<std::uint32_t>(i));
        }
    }
    for (std::uint64_t rest = drawn; rest != 0; rest &= rest - 1) {
        const int c = std::countr_zero(rest);
        TileMemory& m = memory[c];
        if (!tilesKnown_) {
            m.snapshotEntries = -1;
        }
        std::size_t from = 0;
        const auto held = static_cast<std::size_t>(std::max(m.snapshotEntries, 0));
        if (m.snapshotEntries >= 0 && held <= count[c] && m.now[held] == m.snapshotFingerprint &&
            (firstChange[c] == kNone || firstChange[c] >= held)) {
            from = held;
            plan.restored |= std::uint64_t{1} << c;
        } else {
            m.snapshotEntries = -1;  // its entries or texels changed: it no longer holds
        }
        plan.start[c] = from < count[c] ? m.entries[from] : static_cast<std::uint32_t>(bin.size());
        if (tilesKnown_ && !m.last.empty()) {
            // The entries agree as far as the running fingerprints do, which once parted stay
            // apart: the last agreeing one is found by halving.
            std::size_t agree = 0;
            std::size_t beyond = std::min(count[c], m.last.size() - 1) + 1;
            while (beyond - agree > 1) {
                const std::size_t mid = agree + (beyond - agree) / 2;
                if (m.now[mid] == m.last[mid]) {
                    agree = mid;
                } else {
                    beyond = mid;
                }
            }
            if (agree > from && agree < count[c]) {
                plan.snapshotAt[c] = m.entries[agree];
                m.snapshotEntries = static_cast<int>(agree);
                m.snapshotFingerprint = m.now[agree];
            }
        }
        if (m.snapshotEntries >= 0) {
            const auto after = m.entries.begin() + m.snapshotEntries;
            m.onlyColoursAfterSnapshot = std::none_of(
                after, m.entries.end(), [&](std::uint32_t i) { return writesDepthOrStencil(bin[i]); });
        }
        m.last.swap(m.now);
        m.fingerprint = fingerprint[c];
    }
    plan.drawn = drawn;
}

std::uint64_t DisplayList::runBandReusingTiles(const PackedBuffers& buffers, int band, std::uint64_t& drawn) {
    TilePlan plan;
    planTiles(band, plan);
    drawn = plan.drawn;
    if (plan.drawn == 0) {
        return 0;
    }
    for (int c = 0; c < tilesWide_; ++c) {
        if ((plan.restored >> c) & 1u) {
            restoreSnapshot(buffers, band, c);
        }
    }
    const auto& bin = bins_[static_cast<std::size_t>(band)];
    std::uint64_t written = 0;
    std::uint64_t active = 0;
    std::uint64_t waiting = plan.drawn;  // drawn tiles that have not started yet
    std::uint64_t snapshots = 0;
    for (int c = 0; c < tilesWide_; ++c) {
        if (plan.snapshotAt[c] >= 0) {
            snapshots |= std::uint64_t{1} << c;
        }
    }
    for (std::size_t i = 0; i < bin.size(); ++i) {
        for (std::uint64_t rest = waiting; rest != 0; rest &= rest - 1) {
            const int c = std::countr_zero(rest);
            if (plan.start[c] <= i) {
                active |= std::uint64_t{1} << c;
                waiting &= ~(std::uint64_t{1} << c);
            }
        }
        for (std::uint64_t rest = snapshots; rest != 0; rest &= rest - 1) {
            const int c = std::countr_zero(rest);
            if (plan.snapshotAt[c] == static_cast<std::int64_t>(i)) {
                takeSnapshot(buffers, band, c);
                snapshots &= ~(std::uint64_t{1} << c);
            }
        }
        const std::uint32_t entry = bin[i];
        if (entry & kClearFlag) {
            if (active != 0) {
                runClear(buffers, clears_[entry & ~kClearFlag], band, active);
            }
            continue;
        }
        const TileSpan span = tileSpans_[entry];
        if ((active & tiles::columnBits(span.first, span.last + 1)) != 0) {
            drawTriangle(buffers, triangles_[entry], band, active, written);
        }
    }
    return written;
}

namespace {

// Bytes copied 16 at a time when their count is known at compile time (the usual tile), so
// the copies stay inline instead of a library call per row and buffer.
template <std::size_t Bytes>
inline void copyFixed(void* to, const void* from) {
    static_assert(Bytes % 4 == 0);
    auto* d = static_cast<std::uint8_t*>(to);
    const auto* f = static_cast<const std::uint8_t*>(from);
    std::size_t i = 0;
    for (; i + 16 <= Bytes; i += 16) std::memcpy(d + i, f + i, 16);
    for (; i < Bytes; i += 4) std::memcpy(d + i, f + i, 4);
}

template <bool Save, bool ColoursOnly, std::size_t Width, std::size_t DepthTiles>
void copyFixedRows(const tiles::TileArea& at, std::uint8_t* snapshot) {
    constexpr std::size_t kRowBytes = Width * 9 + DepthTiles * 4;
    for (int r = 0; r < at.rows; ++r) {
        const auto row = static_cast<std::size_t>(r);
        std::uint8_t* to = snapshot + row * kRowBytes;
        auto move = [&]<std::size_t Bytes>(void* buffer, std::size_t offset) {
            if constexpr (Save) {
                copyFixed<Bytes>(to + offset, buffer);
            } else {
                copyFixed<Bytes>(buffer, to + offset);
            }
        };
        move.template operator()<Width * 4>(at.colors + row * at.stride, 0);
        if constexpr (ColoursOnly) {
            continue;
        }
        move.template operator()<Width * 4>(at.depths + row * at.stride, Width * 4);
        move.template operator()<Width>(at.stencils + row * at.stride, Width * 8);
        move.template operator()<DepthTiles * 4>(at.nearest + row * at.nearestStride, Width * 9);
    }
}

// Copies a tile between the buffers and its snapshot: per row its colours, depths, stencils
// and nearest depths, one block after the other.
template <bool Save, bool ColoursOnly>
void copyRows(const tiles::TileArea& at, std::uint8_t* snapshot) {
    const std::size_t rowBytes = at.width * 9 + at.depthTiles * 4;
    for (int r = 0; r < at.rows; ++r) {
        const auto row = static_cast<std::size_t>(r);
        std::uint8_t* to = snapshot + row * rowBytes;
        auto move = [&](void* buffer, std::size_t bytes) {
            if constexpr (Save) {
                std::memcpy(to, buffer, bytes);
            } else {
                std::memcpy(buffer, to, bytes);
            }
            to += bytes;
        };
        move(at.colors + row * at.stride, at.width * 4);
        if constexpr (ColoursOnly) {
            continue;
        }
        move(at.depths + row * at.stride, at.width * 4);
        move(at.stencils + row * at.stride, at.width);
        move(at.nearest + row * at.nearestStride, at.depthTiles * 4);
    }
}

template <bool Save, bool ColoursOnly = false>
void copyTile(const tiles::TileArea& at, std::uint8_t* snapshot) {
    if (at.width == 32 && at.depthTiles == 1) {
        copyFixedRows<Save, ColoursOnly, 32, 1>(at, snapshot);
    } else {
        copyRows<Save, ColoursOnly>(at, snapshot);
    }
}

}  // namespace

tiles::TileArea DisplayList::tileArea(const PackedBuffers& buffers, int band, int column) {
    int first = 0;
    const int rows = rowsOf(band, first);
    const int x0 = column << tileShift_;
    const int x1 = std::min(width_, (column + 1) << tileShift_);
    const int d0 = x0 >> kDepthTileShift;
    const int d1 = ((x1 - 1) >> kDepthTileShift) + 1;
    const auto stride = static_cast<std::size_t>(width_);
    const auto tilesPerRow = static_cast<std::size_t>(depthTilesWide(width_));
    const std::size_t at = static_cast<std::size_t>(first) * stride + static_cast<std::size_t>(x0);
    tiles::TileArea t;
    t.width = static_cast<std::size_t>(x1 - x0);
    t.depthTiles = static_cast<std::size_t>(d1 - d0);
    t.rows = rows;
    t.colors = buffers.colors + at;
    t.depths = buffers.depths + at;
    t.stencils = buffers.stencils + at;
    t.nearest =
        nearestDepths_.data() + static_cast<std::size_t>(first) * tilesPerRow + static_cast<std::size_t>(d0);
    t.stride = stride;
    t.nearestStride = tilesPerRow;
    return t;
}

void DisplayList::takeSnapshot(const PackedBuffers& buffers, int band, int column) {
    TileMemory& m = tileMemory_[static_cast<std::size_t>(band) * static_cast<std::size_t>(tilesWide_) +
                                static_cast<std::size_t>(column)];
    const tiles::TileArea t = tileArea(buffers, band, column);
    m.snapshot.resize(t.snapshotBytes());
    copyTile<true>(t, m.snapshot.data());
}

void DisplayList::restoreSnapshot(const PackedBuffers& buffers, int band, int column) {
    TileMemory& m = tileMemory_[static_cast<std::size_t>(band) * static_cast<std::size_t>(tilesWide_) +
                                static_cast<std::size_t>(column)];
    const tiles::TileArea t = tileArea(buffers, band, column);
    if (m.onlyColoursAfterSnapshot) {
        copyTile<false, true>(t, m.snapshot.data());
    } else {
        copyTile<false>(t, m.snapshot.data());
    }
}

bool DisplayList::writesDepthOrStencil(std::uint32_t entry) const {
    if (entry & kClearFlag) {
        const Clear& clear = clears_[entry & ~kClearFlag];
        return clear.depth || clear.stencil;
    }
    const DrawCall& call = calls_[triangles_[entry].call];
    return call.depthWrite || call.stencilWriteBits != 0;
}

// Whether the triangle's pixels in tile (band, column) may read texels its texture changed: the
// texture coordinates at the corners of that part bound what it reads (perspective keeps lines
// straight), widened by two texels for filtering and rounding.
bool DisplayList::readsChangedTexels(const PackedTriangle& t, int band, int column) const {
    const PackedTexture::Changes& changes = callChanges_[t.call];
    if (changes.everywhere) {
        return true;
    }
    const Setup& s = t.setup;
    const std::int64_t x0 = std::max<std::int64_t>(s.px0, std::int64_t{column} << tileShift_);
    const std::int64_t x1 = std::min<std::int64_t>(s.px1, ((std::int64_t{column} + 1) << tileShift_) - 1);
    const std::int64_t y0 = std::max<std::int64_t>(s.py0, std::int64_t{band} * kBandRows);
    const std::int64_t y1 = std::min<std::int64_t>(s.py1, (std::int64_t{band} + 1) * kBandRows - 1);
    if (x0 > x1 || y0 > y1) {
        return false;
    }
    const DrawCall& call = calls_[t.call];
    float u0 = std::numeric_limits<float>::infinity();
    float v0 = u0;
    float u1 = -u0;
    float v1 = -u0;
    for (const std::int64_t x : {x0, x1}) {
        for (const std::int64_t y : {y0, y1}) {
            const float rx = static_cast<float>(x) + 0.5f - s.ox;
            const float ry = static_cast<float>(y) + 0.5f - s.oy;
            const float q = s.perspective ? s.q.at(rx, ry) : 1.0f;
            const float u = s.u.at(rx, ry) / q * call.textureWidth;
            const float v = s.v.at(rx, ry) / q * call.textureHeight;
            if (!(q > 0.0f) || !std::isfinite(u) || !std::isfinite(v)) {
                return true;
            }
            u0 = std::min(u0, u);
            u1 = std::max(u1, u);
            v0 = std::min(v0, v);
            v1 = std::max(v1, v);
        }
    }
    // Clamped addressing: coordinates beyond the edge read the edge texels.
    auto texel = [](float value, float size, int margin) {
        const float clamped = std::clamp(value, -4.0f, size + 4.0f);
        return std::clamp(static_cast<int>(std::floor(clamped)) + margin, 0, static_cast<int>(size) - 1);
    };
    const int tx0 = texel(u0, call.textureWidth, -2);
    const int tx1 = texel(u1, call.textureWidth, 2);
    const int ty0 = texel(v0, call.textureHeight, -2);
    const int ty1 = texel(v1, call.textureHeight, 2);
    return !RectInt::intersect(changes.area, {tx0, ty0, tx1 - tx0 + 1, ty1 - ty0 + 1}).empty();
}

}  // namespace engine::raster
