/*
 * Builds and refreshes 8-bit copies of a texture's levels, together with tables that summarise
 * their alpha block by block. Construction sizes each buffer once and then converts; later updates
 * write into the same buffers, which the levels' raw pointers rely on. A conversion writes texels
 * first, then the repeated edge, then the block marks and their sums, since each step reads what
 * the previous one left. Alongside the pixels runs a chain of versions, from which a caller
 * holding an older one learns the area to redraw.
 */
#include "engine/render/packed_texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine::raster {

namespace {

// Counts up from 1, so 0 never names a state and can stand for "nothing drawn yet". The atomic
// increment keeps numbers distinct when textures are converted on several threads.
std::uint64_t nextVersion() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

// A level's size, from level 0's by halving as the mipmap chain does: asking the texture for
// the level would make its float pixels, which the conversion may do without keeping.
MipLevel levelShape(const Texture2D& texture, int index) {
    int w = texture.width();
    int h = texture.height();
    // Halves rounding down but never below 1: a 5 x 3 texture gives 2 x 1, then 1 x 1.
    for (int i = 0; i < index; ++i) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return {nullptr, w, h};
}

// The smallest rectangle around both, which may take in texels that neither covers. Empty inputs
// are passed over, or their position would stretch the result. For {2, 3, 4, 4} and {10, 1, 2, 2}
// it gives {2, 1, 10, 6}.
RectInt unite(const RectInt& a, const RectInt& b) {
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    const int x0 = std::min(a.x, b.x);
    const int y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.xMax(), b.xMax()) - x0, std::max(a.yMax(), b.yMax()) - y0};
}

}  // namespace

PackedTexture::PackedTexture(const Texture2D& texture) : source_(texture.id()), version_(nextVersion()) {
    const int count = texture.mipmapCount();
    storage_.resize(static_cast<std::size_t>(count));
    levels_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const MipLevel source = levelShape(texture, i);
        PackedLevel& level = levels_[static_cast<std::size_t>(i)];
        level.width = source.width;
        level.height = source.height;
        // One extra texel a row holds the repeated last column.
        level.stride = source.width + 1;
        level.fw = static_cast<float>(source.width);
        level.fh = static_cast<float>(source.height);
        // Keeps the left texel of a bilinear pair at width - 2 or less: for width 256 the limit is
        // just under 255, so the pair is 254 and 255. With width 1 the limit is 0 and the pair is
        // texel 0 and its repeat.
        level.maxX = (level.fw - 1.0f) * (1.0f - 0x1p-21f);
        level.maxY = (level.fh - 1.0f) * (1.0f - 0x1p-21f);
        // Rounds up so that a partial block counts: width 20 gives (19 >> 3) + 1 = 3 blocks.
        level.blocksWide = ((source.width - 1) >> PackedLevel::kBlockShift) + 1;
        level.blocksHigh = ((source.height - 1) >> PackedLevel::kBlockShift) + 1;
        Store& store = storage_[static_cast<std::size_t>(i)];
        store.texels.assign(
            static_cast<std::size_t>(level.stride) * static_cast<std::size_t>(source.height + 1), 0);
        const auto blocks =
            static_cast<std::size_t>(level.blocksWide) * static_cast<std::size_t>(level.blocksHigh);
        // The extra first row and column stay 0, so a lookup that starts at block 0 needs no
        // special case.
        const auto sums =
            static_cast<std::size_t>(level.blocksWide + 1) * static_cast<std::size_t>(level.blocksHigh + 1);
        store.blocks.assign(blocks, 0);
        store.visibleSums.assign(sums, 0);
        store.seeThroughSums.assign(sums, 0);
    }
    // Has to follow the assigns above, which allocate the memory pointed to. Nothing resizes these
    // vectors afterwards.
    pointLevels();
    convert(texture.mipLevel(0), 0, wholeLevel(0));
    convertMipLevels(texture);
}

RectInt PackedTexture::wholeLevel(int index) const {
    const PackedLevel& level = levels_[static_cast<std::size_t>(index)];
    return {0, 0, level.width, level.height};
}

void PackedTexture::convertMipLevels(const Texture2D& texture) {
    texture.forEachMipLevel([this](int index, const MipLevel& source) {
        // Storage is fixed at construction, so a level beyond it is skipped rather than written
        // out of bounds.
        if (index < levelCount()) convert(source, index, wholeLevel(index));
    });
}

PackedTexture::PackedTexture(const PackedTexture& other)
    : storage_(other.storage_),
      levels_(other.levels_),
      source_(other.source_),
      version_(other.version_),
      updates_(other.updates_) {
    // The copied levels still point into the other object's storage; without this they would show
    // its later updates and dangle once it is gone.
    pointLevels();
}

void PackedTexture::pointLevels() {
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        levels_[i].texels = storage_[i].texels.data();
        levels_[i].visibleSums = storage_[i].visibleSums.data();
        levels_[i].seeThroughSums = storage_[i].seeThroughSums.data();
    }
}

// Walks the updates from newest to oldest, joining their areas, until it reaches the one that
// started from `version`. Numbers are shared by the whole process and may have gaps, so the walk
// follows `before` instead of counting.
PackedTexture::Changes PackedTexture::changesSince(std::uint64_t version) const {
    Changes changes;
    if (version == version_) {
        return changes;
    }
    changes.any = true;
    std::uint64_t reached = version_;
    for (auto it = updates_.rbegin(); it != updates_.rend() && reached != version; ++it) {
        changes.everywhere = changes.everywhere || it->everywhere;
        changes.area = unite(changes.area, it->area);
        reached = it->before;
    }
    // The walk ran out without meeting `version`, so the joined area can't be trusted to cover the
    // difference.
    changes.everywhere = changes.everywhere || reached != version;
    return changes;
}

void PackedTexture::update(const Texture2D& texture, const RectInt& area, bool mipmaps) {
    if (updates_.size() == kRememberedUpdates) {
        updates_.erase(updates_.begin());
    }
    // Records the old version before it is replaced, which links the chain. Rebuilt smaller levels
    // count as a change everywhere, because `area` speaks only of level 0.
    updates_.push_back({version_, area, mipmaps});
    version_ = nextVersion();
    convert(texture.mipLevel(0), 0, area);
    if (mipmaps) {
        convertMipLevels(texture);
    }
}

// Rounds the float texels of `area` (or copies the bytes of an 8-bit level) to 8 bits and
// refreshes the repeated edge beside it.
void PackedTexture::convert(const MipLevel& source, int index, const RectInt& area) {
    const std::uint8_t* bytes = source.bytes;
    const RectInt r = RectInt::intersect(area, {0, 0, source.width, source.height});
    if (r.empty()) {
        return;
    }
    const PackedLevel& level = levels_[static_cast<std::size_t>(index)];
    std::uint32_t* texels = storage_[static_cast<std::size_t>(index)].texels.data();
    const auto stride = static_cast<std::size_t>(level.stride);
    for (int y = r.y; y < r.yMax(); ++y) {
        std::uint32_t* to = texels + static_cast<std::size_t>(y) * stride;
        const std::size_t rowStart = static_cast<std::size_t>(y) * static_cast<std::size_t>(source.width);
        if (bytes != nullptr) {
            // Read back as the float texel (byte / 255) and packed again: the same byte.
            for (int x = r.x; x < r.xMax(); ++x) {
                const std::uint8_t* p = bytes + (rowStart + static_cast<std::size_t>(x)) * 4;
                to[x] = lanes::packChannels(sampler::Int4{p[0], p[1], p[2], p[3]});
            }
        } else {
            const Color* from = source.pixels + rowStart;
            for (int x = r.x; x < r.xMax(); ++x) {
                to[x] = lanes::packColor(sampler::load(from + x));
            }
        }
        // The repeated column changes only when the last real one was converted.
        if (r.xMax() == source.width) {
            to[source.width] = to[source.width - 1];
        }
    }
    // Runs after the loop so that the copied row includes its fresh repeated column, which fills
    // the corner too.
    if (r.yMax() == source.height) {
        const std::uint32_t* last = texels + static_cast<std::size_t>(source.height - 1) * stride;
        std::copy(last, last + stride, texels + static_cast<std::size_t>(source.height) * stride);
    }
    countBlocks(index, r);
}

// Marks the blocks that `area` touches again, then sums the marks up: the tables are small (a
// 64th of the texels), so they are rebuilt whole.
void PackedTexture::countBlocks(int index, const RectInt& area) {
    const PackedLevel& level = levels_[static_cast<std::size_t>(index)];
    Store& store = storage_[static_cast<std::size_t>(index)];
    constexpr int kShift = PackedLevel::kBlockShift;
    // Needs a non-empty area, which convert ensures. Touched blocks are scanned whole, even
    // outside the area, because unchanged texels also decide the mark: x from 6 to 9 rescans
    // blocks 0 and 1.
    const int bx0 = area.x >> kShift;
    const int by0 = area.y >> kShift;
    const int bx1 = (area.xMax() - 1) >> kShift;
    const int by1 = (area.yMax() - 1) >> kShift;
    for (int by = by0; by <= by1; ++by) {
        for (int bx = bx0; bx <= bx1; ++bx) {
            std::uint32_t any = 0;      // alphas or-ed: 0 when all are 0
            std::uint32_t every = 255;  // alphas and-ed: 255 when all are 255
            // Stops at the real size, leaving the repeated edge out of the marks.
            const int yEnd = std::min(level.height, (by + 1) << kShift);
            const int xEnd = std::min(level.width, (bx + 1) << kShift);
            for (int y = by << kShift; y < yEnd; ++y) {
                const std::uint32_t* row = store.texels.data() + static_cast<std::size_t>(y) * level.stride;
                for (int x = bx << kShift; x < xEnd; ++x) {
                    any |= lanes::alphaOf(row[x]);
                    every &= lanes::alphaOf(row[x]);
                }
            }
            // A block with alphas 0 and 255 gets both bits, 3; an all-opaque one gets 1 and a
            // fully transparent one 2.
            store.blocks[static_cast<std::size_t>(by) * level.blocksWide + bx] =
                static_cast<std::uint8_t>((any != 0 ? 1 : 0) | (every != 255 ? 2 : 0));
        }
    }
    const int row = level.blocksWide + 1;
    for (int by = 0; by < level.blocksHigh; ++by) {
        std::int32_t visible = 0;
        std::int32_t seeThrough = 0;
        for (int bx = 0; bx < level.blocksWide; ++bx) {
            const std::uint8_t mark = store.blocks[static_cast<std::size_t>(by) * level.blocksWide + bx];
            visible += mark & 1;
            seeThrough += (mark >> 1) & 1;
            const std::size_t at = static_cast<std::size_t>(by + 1) * static_cast<std::size_t>(row) +
                                   static_cast<std::size_t>(bx + 1);
            // The running count of this row plus the total above it gives all marked blocks up to
            // this corner. Visible marks 1, 0, 1 in the first row store 1, 1, 2.
            store.visibleSums[at] = store.visibleSums[at - row] + visible;
            store.seeThroughSums[at] = store.seeThroughSums[at - row] + seeThrough;
        }
    }
}

lanes::U16x8 PackedTexture::sample(FilterMode mode, float u, float v, float lod) const {
    const int last = levelCount() - 1;
    lod = sampler::clampCoord(lod, 0.0f, static_cast<float>(last));
    switch (mode) {
        case FilterMode::Point:
            return levels_[static_cast<std::size_t>(sampler::nearestLevel(lod))].point(u, v);
        case FilterMode::Bilinear:
            return levels_[static_cast<std::size_t>(sampler::nearestLevel(lod))].bilinear(u, v);
        case FilterMode::Trilinear:
        default: {
            const int index = static_cast<int>(lod);
            const float t = lod - static_cast<float>(index);
            const lanes::U16x8 a = levels_[static_cast<std::size_t>(index)].bilinear(u, v);
            // Besides saving a read, this keeps the next level in range: at the last level the
            // clamped lod has no fraction, so index + 1 is never touched. A lod of 2.25 blends
            // levels 2 and 3 with the weight of 0.25.
            if (t <= 0.0f) {
                return a;
            }
            const lanes::U16x8 b = levels_[static_cast<std::size_t>(index) + 1].bilinear(u, v);
            return lanes::lerp256(a, b, lanes::splat(lanes::weight(t)));
        }
    }
}

}  // namespace engine::raster
