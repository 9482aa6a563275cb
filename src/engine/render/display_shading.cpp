#include "engine/render/display_shading.h"

#include "engine/render/display_blend.h"
#include "engine/render/display_sources.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::raster {

namespace {

using sampler::Float4;

constexpr int kSpan = 64;
constexpr int kShortestCoveredSpan = 16;

inline std::uint64_t spanBits(int n) {
    return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// Bit j set where (stencil & readBits) != 0, for the n stencil values at `stencils`.
std::uint64_t stencilBits(const std::uint8_t* stencils, std::uint8_t readBits, int n) {
    std::uint64_t bits = 0;
    int j = 0;
#if defined(__SSE2__)
    const __m128i read = _mm_set1_epi8(static_cast<char>(readBits));
    const __m128i zero = _mm_setzero_si128();
    for (; j + 16 <= n; j += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stencils + j));
        const auto clear =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, read), zero)));
        bits |= static_cast<std::uint64_t>(~clear & 0xFFFFu) << j;
    }
#endif
    for (; j < n; ++j) {
        bits |= static_cast<std::uint64_t>((stencils[j] & readBits) != 0) << j;
    }
    return bits;
}

// Bit j set where the fragment's depth z0 + dz (k + j) is at or in front of the stored one.
std::uint64_t depthBits(const float* depths, float z0, float dz, int k, int n) {
    std::uint64_t bits = 0;
    int j = 0;
#if defined(__SSE__)
    const __m128 step = _mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f);
    for (; j + 4 <= n; j += 4) {
        const __m128 ks = _mm_add_ps(step, _mm_set1_ps(static_cast<float>(k + j)));
        const __m128 z = _mm_add_ps(_mm_set1_ps(z0), _mm_mul_ps(_mm_set1_ps(dz), ks));
        const __m128 d = _mm_loadu_ps(depths + j);
        bits |= static_cast<std::uint64_t>(_mm_movemask_ps(_mm_cmple_ps(z, d))) << j;
    }
#endif
    for (; j < n; ++j) {
        const float z = z0 + dz * static_cast<float>(k + j);
        bits |= static_cast<std::uint64_t>(z <= depths[j]) << j;
    }
    return bits;
}

// The pixels of the span that pass the stencil and depth tests.
std::uint64_t testSpan(const DrawCall& call, const Setup& s, const Row& row, Tests tests, int i0, int n) {
    std::uint64_t bits = spanBits(n);
    if (tests.stencil) {
        const std::uint64_t set = stencilBits(row.stencils + i0, call.stencilReadBits, n);
        bits &= call.stencilTest == StencilTest::Inside ? set : ~set;
    }
    if (tests.depth && bits != 0) {
        bits &= depthBits(row.depths + i0, row.z0, s.z.dx, i0, n);
    }
    return bits;
}

// Clears the bits of pixels whose alpha is at or below the cutoff (only pixels whose bit is set
// have a source colour).
std::uint64_t cutOff(const std::uint32_t* source, int limit, std::uint64_t bits, int n) {
    if (bits == spanBits(n)) {
        for (int j = 0; j < n; ++j) {
            bits &= ~(static_cast<std::uint64_t>(static_cast<int>(lanes::alphaOf(source[j])) <= limit) << j);
        }
        return bits;
    }
    std::uint64_t rest = bits;
    while (rest != 0) {
        const int j = std::countr_zero(rest);
        rest &= rest - 1;
        if (static_cast<int>(lanes::alphaOf(source[j])) <= limit) {
            bits &= ~(std::uint64_t{1} << j);
        }
    }
    return bits;
}

void writeStencil(std::uint8_t* stencils, std::uint8_t writeBits, std::uint64_t bits, int n) {
    if (bits == spanBits(n)) {
        for (int j = 0; j < n; ++j) {
            stencils[j] = static_cast<std::uint8_t>(stencils[j] | writeBits);
        }
        return;
    }
    for (int j = 0; j < n; ++j) {
        const auto set = static_cast<std::uint8_t>(-static_cast<int>((bits >> j) & 1u));
        stencils[j] = static_cast<std::uint8_t>(stencils[j] | (writeBits & set));
    }
}

// Depths z0 + dz k exactly as the float path computes them (so both paths make the same depth
// decisions); k steps by whole numbers, which floats hold exactly.
void writeDepth(float* depths, float z0, float dz, int k, std::uint64_t bits, int n) {
    const Float4 step = {0.0f, 1.0f, 2.0f, 3.0f};
    Float4 ks = step + static_cast<float>(k);
    int j = 0;
    if (bits == spanBits(n)) {
        for (; j + 4 <= n; j += 4, ks += 4.0f) {
            const Float4 z = z0 + dz * ks;
            std::memcpy(depths + j, &z, sizeof z);
        }
    } else {
        for (; j + 4 <= n; j += 4, ks += 4.0f) {
            const auto four = static_cast<unsigned>((bits >> j) & 15u);
            if (four == 0) {
                continue;
            }
            const Float4 z = z0 + dz * ks;
            if (four == 15) {
                std::memcpy(depths + j, &z, sizeof z);
                continue;
            }
            for (int lane = 0; lane < 4; ++lane) {
                if ((four >> lane) & 1u) {
                    depths[j + lane] = z[lane];
                }
            }
        }
    }
    for (; j < n; ++j) {
        if ((bits >> j) & 1u) {
            depths[j] = z0 + dz * static_cast<float>(k + j);
        }
    }
}

// The depth tiles a span of the row covers.
struct TileRange {
    int first;
    int last;
};
TileRange tilesOf(const Row& row, int i0, int n) {
    return {(row.x0 + i0) >> kDepthTileShift, (row.x0 + i0 + n - 1) >> kDepthTileShift};
}

// Whether the span lies in front of every depth its tiles hold, so each of its pixels passes.
bool inFrontOfTiles(const Row& row, const Setup& s, int i0, int n) {
    if (!row.nearestDepth) {
        return false;
    }
    const float farthest =
        std::max(row.z0 + s.z.dx * static_cast<float>(i0), row.z0 + s.z.dx * static_cast<float>(i0 + n - 1));
    const TileRange tiles = tilesOf(row, i0, n);
    for (int tile = tiles.first; tile <= tiles.last; ++tile) {
        if (!(farthest <= row.nearestDepth[tile])) {
            return false;
        }
    }
    return true;
}

// Source colours of the span where `bits` are set. A span that the tests cut into a few runs
// (a painting behind its mask) samples only those; elsewhere the colours are left unset.
void sampleWhere(const DrawCall& call, const PackedTriangle& t, const Row& row, const SpanRead& read, int i0,
                 int n, std::uint64_t bits, std::uint32_t* out) {
    const std::uint64_t full = spanBits(n);
    const int runs = lanes::countBits(bits & ~(bits << 1));
    if (bits == full || runs > 4 || lanes::countBits(bits) * 4 > n * 3) {
        sampleSpan(call, t, row, read, i0, n, out);
        return;
    }
    std::uint64_t rest = bits;
    while (rest != 0) {
        const int first = std::countr_zero(rest);
        const int length = std::countr_one(rest >> first);
        sampleSpan(call, t, row, read, i0, n, first, length, out + first);
        rest &= ~(spanBits(length) << first);
    }
}

// Writes the depths of the span's written pixels and lowers its tiles' nearest depths to match.
void writeSpanDepth(const Row& row, const Setup& s, int i0, std::uint64_t bits, int n) {
    writeDepth(row.depths + i0, row.z0, s.z.dx, i0, bits, n);
    if (row.nearestDepth) {
        const float nearest = std::min(row.z0 + s.z.dx * static_cast<float>(i0),
                                       row.z0 + s.z.dx * static_cast<float>(i0 + n - 1));
        const TileRange tiles = tilesOf(row, i0, n);
        for (int tile = tiles.first; tile <= tiles.last; ++tile) {
            row.nearestDepth[tile] = std::min(row.nearestDepth[tile], nearest);
        }
    }
}

// The pixels of the span [x, x + n) (n <= 64) that lie in the allowed tile columns.
std::uint64_t allowedBits(const Columns& columns, int x, int n) {
    std::uint64_t bits = 0;
    const int last = (x + n - 1) >> columns.shift;
    for (int c = x >> columns.shift; c <= last; ++c) {
        if ((columns.bits >> c) & 1u) {
            const int from = std::max(x, c << columns.shift) - x;
            const int to = std::min(x + n, (c + 1) << columns.shift) - x;
            bits |= spanBits(to) & ~spanBits(from);
        }
    }
    return bits;
}

std::uint64_t shadeSpan(const DrawCall& call, const PackedTriangle& t, const Row& row, Tests tests, int i0,
                        int n, std::uint64_t allowed) {
    const SpanRead read = spanRead(call, t, row, i0, n);
    // An opaque draw replaces whatever its texels hold; only other draws gain from the cover,
    // and short spans (a particle's rows) less than finding it costs. Every pixel comes out the
    // same without it: blending a clear texel keeps the pixel, an opaque one replaces it.
    const bool coverMatters =
        n >= kShortestCoveredSpan && (t.blend != BlendMode::Opaque || !call.colorWrite || call.hasCutoff);
    const Cover cover = coverMatters ? spanCover(read, n) : Cover::Mixed;
    const std::uint64_t full = spanBits(n);
    std::uint64_t bits = allowed;
    if (tests.depth && inFrontOfTiles(row, t.setup, i0, n)) {
        tests.depth = false;
    }
    if (tests.depth || tests.stencil) {
        bits &= testSpan(call, t.setup, row, tests, i0, n);
        if (bits == 0) {
            return 0;
        }
    }
    const std::uint64_t passing =
        bits == full ? static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(lanes::countBits(bits));
    BlendMode mode = t.blend;
    switch (cover) {
        case Cover::Clear:
            // Every fragment has alpha 0: the cutoff drops them all, and blending them changes
            // nothing (what counts then is only whether depth or stencil are written).
            if (call.hasCutoff) {
                return 0;
            }
            if ((mode == BlendMode::Alpha || mode == BlendMode::Additive) && !call.depthWrite &&
                call.stencilWriteBits == 0) {
                return passing;
            }
            break;
        case Cover::Solid:
            if (mode == BlendMode::Alpha && t.opaqueColour) {
                mode = BlendMode::Opaque;  // every fragment is opaque: blending copies
            }
            break;
        case Cover::Mixed:
        default:
            break;
    }
    if (bits == full && mode == BlendMode::Opaque && call.colorWrite && !call.hasCutoff) {
        // Every pixel is replaced: sample straight into the target.
        if (t.kind == SourceKind::Solid) {
            lanes::fill32(row.colors + i0, static_cast<std::size_t>(n), t.solid);
        } else {
            sampleSpan(call, t, row, read, i0, n, row.colors + i0);
        }
        if (call.stencilWriteBits != 0) {
            writeStencil(row.stencils + i0, call.stencilWriteBits, bits, n);
        }
        if (call.depthWrite) {
            writeSpanDepth(row, t.setup, i0, bits, n);
        }
        return static_cast<std::uint64_t>(n);
    }
    // A mask pass (only the cutoff reads the colour) over opaque texels needs no samples: the
    // cutoff keeps all or none of them.
    const bool maskOverOpaque = !call.colorWrite && cover == Cover::Solid && t.opaqueColour;
    std::uint32_t source[kSpan];
    if (maskOverOpaque) {
        if (call.cutoffLimit >= 255) {
            return 0;
        }
    } else {
        sampleWhere(call, t, row, read, i0, n, bits, source);
    }
    if (call.hasCutoff && !maskOverOpaque) {
        bits = cutOff(source, call.cutoffLimit, bits, n);
        if (bits == 0) {
            return 0;
        }
    }
    if (call.stencilWriteBits != 0) {
        writeStencil(row.stencils + i0, call.stencilWriteBits, bits, n);
    }
    if (call.colorWrite) {
        blendSpan(mode, row.colors + i0, source, bits, bits == full, n);
    }
    if (call.depthWrite) {
        writeSpanDepth(row, t.setup, i0, bits, n);
    }
    return bits == full ? static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(lanes::countBits(bits));
}

}  // namespace

DrawCall makeDrawCall(const DrawState& state, std::shared_ptr<const PackedTexture> texture, FilterMode filter,
                      float textureWidth, float textureHeight) {
    DrawCall call;
    call.blend = state.blend;
    call.depthTest = state.depthTest;
    call.depthWrite = state.depthWrite;
    call.colorWrite = state.colorWrite;
    call.hasCutoff = state.alphaCutoff >= 0.0f;
    // Alpha a / 255 <= cutoff exactly when a <= floor(cutoff * 255).
    call.cutoffLimit =
        call.hasCutoff ? static_cast<int>(std::floor(std::min(state.alphaCutoff, 1.0f) * 255.0f)) : -1;
    call.stencilWriteBits = state.stencilWriteBits;
    call.stencilTest = state.stencilTest;
    call.stencilReadBits = state.stencilReadBits;
    call.texture = std::move(texture);
    call.filter = filter;
    call.textureWidth = textureWidth;
    call.textureHeight = textureHeight;
    return call;
}

void prepareTriangle(const DrawCall& call, PackedTriangle& t) {
    prepareSource(call, t);
}

std::uint64_t shadeRows(const PackedBuffers& buffers, const DrawCall& call, const PackedTriangle& t,
                        int rowBegin, int rowEnd, Tests tests, const Columns& columns) {
    const Setup& s = t.setup;
    const std::int64_t first = std::max<std::int64_t>(s.py0, rowBegin);
    const std::int64_t last = std::min<std::int64_t>(s.py1, rowEnd - 1);
    std::uint64_t written = 0;
    Row row;  // reused: every field a span reads is set again per row
    for (std::int64_t py = first; py <= last; ++py) {
        std::int64_t lo = 0;
        std::int64_t hi = 0;
        rowSpan(s, py, lo, hi);
        if (lo > hi) {
            continue;
        }
        if (!columns.all()) {
            const auto firstTile = static_cast<int>(lo >> columns.shift);
            const auto lastTile = static_cast<int>(hi >> columns.shift);
            if ((columns.bits & spanBits(lastTile + 1) & ~spanBits(firstTile)) == 0) {
                continue;  // the row lies wholly in tiles that are not drawn
            }
        }
        const float rx = static_cast<float>(lo) + 0.5f - s.ox;
        const float ry = static_cast<float>(py) + 0.5f - s.oy;
        const std::size_t start = static_cast<std::size_t>(py) * static_cast<std::size_t>(buffers.width) +
                                  static_cast<std::size_t>(lo);
        row.colors = buffers.colors + start;
        row.depths = buffers.depths + start;
        row.stencils = buffers.stencils + start;
        row.nearestDepth = buffers.nearestDepths ? buffers.nearestDepths + static_cast<std::size_t>(py) *
                                                                               depthTilesWide(buffers.width)
                                                 : nullptr;
        row.x0 = static_cast<int>(lo);
        row.z0 = s.z.at(rx, ry);
        row.q0 = s.q.at(rx, ry);
        row.u0 = s.u.at(rx, ry);
        row.v0 = s.v.at(rx, ry);
        row.c0 = s.color0 + s.colorDx * rx + s.colorDy * ry;
        const int count = static_cast<int>(hi - lo) + 1;
        row.count = count;
        prepareRow(call, t, row);
        for (int i = 0; i < count; i += kSpan) {
            const int n = std::min(kSpan, count - i);
            const std::uint64_t allowed = columns.all() ? spanBits(n) : allowedBits(columns, row.x0 + i, n);
            if (allowed != 0) {
                written += shadeSpan(call, t, row, tests, i, n, allowed);
            }
        }
    }
    return written;
}

}  // namespace engine::raster
