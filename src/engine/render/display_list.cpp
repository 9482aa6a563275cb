/*
 * Records draw calls, triangles and clears, then replays them band by band, a band being a fixed
 * number of pixel rows. addCall must come before the triangles that name its index; run sets the
 * triangles up, files each entry in order under the bands it touches, and draws the bands, on
 * worker threads when given, each job keeping to its own band's rows and state. Depth and stencil
 * clears may stay mere notes in a band's state until a draw needs them, so finishDepth or
 * finishStencil must run before those buffers are read. With tile reuse on, fingerprints of calls
 * and corners also let a run take set-ups over from the last one.
 */
#include "engine/render/display_list.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/render/display_tiles.h"
#include "engine/render/raster_workers.h"

namespace engine::raster {

namespace {

using tiles::columnBits;
using tiles::fold;
using tiles::kSeed;

// Padding inside T is hashed with the rest, so equal values are sure to give equal hashes only
// when T has none.
template <typename T>
std::uint64_t foldBytes(std::uint64_t h, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    // The size is rounded up to whole 8-byte words and the tail stays zero: a 12-byte value gets
    // 16 bytes and two folds, the last four bytes being 0 every time rather than stray memory.
    unsigned char bytes[(sizeof(T) + 7) / 8 * 8] = {};
    std::memcpy(bytes, &value, sizeof(T));
    for (std::size_t i = 0; i < sizeof bytes; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        h = fold(h, word);
    }
    return h;
}

// The fingerprint leaves out firstTriangle, so a call still matches when other calls before it
// grew or shrank. It takes the texture's source but not its version; changed texels are tracked
// apart, in noteTextureChanges.
std::uint64_t hashCall(const DrawCall& call) {
    std::uint64_t h = kSeed;
    // Each field has its own bits in the word: blend from 0, four flags at 8 to 11, stencil write
    // bits from 16, stencil test from 24, read bits from 32, filter from 40. A new field needs a
    // free range, or two different states could give the same word.
    h = fold(h, static_cast<std::uint64_t>(call.blend) | std::uint64_t{call.depthTest} << 8 |
                    std::uint64_t{call.depthWrite} << 9 | std::uint64_t{call.colorWrite} << 10 |
                    std::uint64_t{call.hasCutoff} << 11 | std::uint64_t{call.stencilWriteBits} << 16 |
                    static_cast<std::uint64_t>(call.stencilTest) << 24 |
                    std::uint64_t{call.stencilReadBits} << 32 |
                    static_cast<std::uint64_t>(call.filter) << 40);
    h = fold(h, static_cast<std::uint64_t>(static_cast<std::uint32_t>(call.cutoffLimit)));
    h = fold(h, call.texture ? call.texture->source() : 0);
    h = foldBytes(h, call.textureWidth);
    h = foldBytes(h, call.textureHeight);
    return foldBytes(h, call.clip);
}

}  // namespace

std::uint64_t DisplayList::hashClear(const Clear& clear) {
    std::uint64_t h = fold(kSeed, 0xC1EA5ull);
    // A bit just above the value marks that it is present, so clearing to colour 0 folds
    // 0x100000000 while leaving colour alone folds 0. Depth does the same with its raw bits, and
    // the 8-bit stencil with bit 8.
    h = fold(h, clear.color ? 0x100000000ull | *clear.color : 0);
    h = fold(h, clear.depth ? 0x100000000ull | std::bit_cast<std::uint32_t>(*clear.depth) : 0);
    return fold(h, clear.stencil ? 0x100ull | *clear.stencil : 0);
}

namespace {

// Calls f(x0, x1) for the pixel columns [x0, x1) of each run of set tile columns.
template <typename F>
void forEachRun(std::uint64_t columns, int tileShift, int width, F&& f) {
    while (columns != 0) {
        // The loop runs only while a bit is set, so first stays below 64 and the shift is defined.
        // For columns 0b0110, a shift of 3 and a width of 20, first is 1 and count 2, and f gets 8
        // and 20: the run would end at 24, but the last tile is cut at the right edge.
        const int first = std::countr_zero(columns);
        const int count = std::countr_one(columns >> first);
        f(first << tileShift, std::min(width, (first + count) << tileShift));
        columns &= ~columnBits(first, first + count);
    }
}

}  // namespace

DisplayList::DisplayList(int width, int height) : width_(width), height_(height) {
    // Rounded up, so rows left over at the bottom get a shorter band of their own; rowsOf gives
    // its true height.
    const int bands = (height + kBandRows - 1) / kBandRows;
    bins_.resize(static_cast<std::size_t>(bands));
    bands_.resize(static_cast<std::size_t>(bands));
    // Tiles as wide as the depth tiles or wider, and no more than 64 of them across, so a band's
    // fit in one mask.
    while (((width - 1) >> tileShift_) + 1 > 64) {
        // Each step doubles the tile width. At 1920 pixels a shift of 4 still gives 120 tiles, and
        // 5 gives (1919 >> 5) + 1 = 60, which fits.
        ++tileShift_;
    }
    tilesWide_ = ((width - 1) >> tileShift_) + 1;
    tileMemory_.resize(static_cast<std::size_t>(bands) * static_cast<std::size_t>(tilesWide_));
    bandFingerprints_.assign(static_cast<std::size_t>(bands), 0);
    drawnTiles_.assign(static_cast<std::size_t>(bands), 0);
    // This also gives nearestDepths_ its size, so it needs width_ and height_ set.
    forgetDepthBounds();
}

std::uint64_t DisplayList::allColumns() const {
    return columnBits(0, tilesWide_);
}

// After this the next run can't rely on what the tiles held, and the next takeDrawnAreas reports
// the whole surface, drawn to or not.
void DisplayList::forgetTiles() {
    tilesKnown_ = false;
    std::fill(drawnTiles_.begin(), drawnTiles_.end(), allColumns());
}

// Hands over what was drawn since the last call and starts afresh, so a second call straight after
// returns nothing. Runs that cover the same columns in neighbouring bands are joined into one
// rectangle.
std::vector<RectInt> DisplayList::takeDrawnAreas() {
    std::vector<RectInt> areas;
    std::vector<std::size_t> open;  // areas that reach the band before, by run
    for (std::size_t band = 0; band < drawnTiles_.size(); ++band) {
        int first = 0;
        const int rows = rowsOf(static_cast<int>(band), first);
        std::vector<std::size_t> next;
        forEachRun(drawnTiles_[band], tileShift_, width_, [&](int x0, int x1) {
            for (const std::size_t i : open) {
                RectInt& a = areas[i];
                // Both edges must agree. A run of 8 to 24 under another of 8 to 24 makes that area
                // taller; one of 8 to 32 starts a new area.
                if (a.x == x0 && a.xMax() == x1 && a.yMax() == first) {
                    a.height += rows;
                    next.push_back(i);
                    // Leaves only the lambda: this run is placed, and the band's next run follows.
                    return;
                }
            }
            areas.push_back({x0, first, x1 - x0, rows});
            next.push_back(areas.size() - 1);
        });
        // A band without runs leaves this empty, so no area grows across a gap.
        open = std::move(next);
        drawnTiles_[band] = 0;
    }
    return areas;
}

void DisplayList::setReuseTiles(bool reuse) {
    reuse_ = reuse;
    // Tile contents have to be learned again from a run that starts with a full clear, whichever
    // way the switch goes.
    tilesKnown_ = false;
    // Fingerprints of what is already pending.
    callHashes_.clear();
    clearHashes_.clear();
    if (reuse) {
        // callHashes_ and clearHashes_ are read by the index of the call or clear, so entries
        // recorded before the switch need theirs too.
        for (const DrawCall& call : calls_) {
            callHashes_.push_back(hashCall(call));
        }
        for (const Clear& clear : clears_) {
            clearHashes_.push_back(hashClear(clear));
        }
    }
}

// The returned index holds until the next reset, which both run and a full clear bring about. A
// call's triangles must all be added before the next addCall, because keepSetups counts them from
// one call's first triangle to the next one's.
std::uint32_t DisplayList::addCall(const DrawState& state, const RectInt& clip,
                                   std::shared_ptr<const PackedTexture> texture, FilterMode filter) {
    float tw = 1.0f;
    float th = 1.0f;
    if (texture) {
        // The size is read before the texture is moved into the call below; without a texture it
        // stays 1 by 1.
        tw = static_cast<float>(texture->level(0).width);
        th = static_cast<float>(texture->level(0).height);
    }
    calls_.push_back(makeDrawCall(state, std::move(texture), filter, tw, th));
    // Set before the hash is taken, since the clip is part of the fingerprint and decides the
    // set-up.
    calls_.back().clip = clip;
    calls_.back().firstTriangle = static_cast<std::uint32_t>(recorded_.size());
    if (reuse_) {
        callHashes_.push_back(hashCall(calls_.back()));
    }
    return static_cast<std::uint32_t>(calls_.size() - 1);
}

void DisplayList::addTriangle(std::uint32_t call, const Corner& a, const Corner& b, const Corner& c) {
    // A plain entry is an index into recorded_, and one with kClearFlag is an index into clears_.
    // The size is taken before the push, so it names the triangle about to be added.
    sequence_.push_back(static_cast<std::uint32_t>(recorded_.size()));
    recorded_.push_back({{a, b, c}, call});
}

// Sets every recorded triangle up, in pieces that threads take as they come free; returns how
// many cover pixels. Reusing tiles, each triangle's fingerprint is taken here too.
std::uint64_t DisplayList::setUp(Workers* workers) {
    // The piece count is rounded up: 600 triangles make 3 pieces, the last covering 512 to 599.
    constexpr int kPiece = 256;
    const auto count = recorded_.size();
    if (triangles_.size() < count) {
        triangles_.resize(count);  // kept between runs: every field read is set again below
    }
    drawn_.assign(count, 0);
    if (reuse_) {
        triangleHashes_.resize(count);
        tileSpans_.resize(count);
    }
    if (reuse_) {
        // Must be done before the pieces start, since setUpAgain looks its call up in
        // callMatches_.
        matchEarlierCalls();
    }
    // A piece writes only the elements of its own triangles, in vectors sized beforehand, so
    // pieces can run at the same time without a lock. Growing a vector in here would break that.
    auto job = [&](int piece) {
        const std::size_t end = std::min(count, static_cast<std::size_t>(piece + 1) * kPiece);
        for (std::size_t i = static_cast<std::size_t>(piece) * kPiece; i < end; ++i) {
            const Recorded& r = recorded_[i];
            const DrawCall& call = calls_[r.call];
            PackedTriangle& t = triangles_[i];
            t.call = r.call;
            bool covers = false;
            if (reuse_) {
                std::uint64_t h = callHashes_[r.call];
                for (const Corner& corner : r.corners) {
                    // The corners are folded onto the call's hash, so the same corners under
                    // another clip or state get another fingerprint.
                    h = foldBytes(h, corner);
                }
                triangleHashes_[i] = h;
                covers = setUpAgain(i, h, t.setup);
            } else {
                covers = setupTriangle(r.corners[0], r.corners[1], r.corners[2], width_, height_, call.clip,
                                       t.setup);
            }
            if (covers) {
                // Needed for a reused set-up as well, since setUpAgain brings over nothing but the
                // setup field.
                prepareTriangle(call, t);
                drawn_[i] = 1;
                if (reuse_) {
                    // There are at most 64 tile columns, so their indices fit a byte.
                    tileSpans_[i] = {static_cast<std::uint8_t>(t.setup.px0 >> tileShift_),
                                     static_cast<std::uint8_t>(t.setup.px1 >> tileShift_),
                                     callChanges_[r.call].any};
                }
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

// Which call of the last run each call continues: the n-th call with a fingerprint continues
// the last run's n-th call with it. Its triangles then line up by their place in the call.
void DisplayList::matchEarlierCalls() {
    // Earlier calls are listed by fingerprint in drawing order. If the last run had hashes A, B, A
    // and this one has A, A, A, the first continues call 0, the second call 2, and the third gets
    // kNoMatch.
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> earlier;
    for (std::uint32_t c = 0; c < earlier_.calls.size(); ++c) {
        earlier[earlier_.calls[c].hash].push_back(c);
    }
    std::unordered_map<std::uint64_t, std::size_t> seen;
    callMatches_.assign(calls_.size(), kNoMatch);
    for (std::size_t c = 0; c < calls_.size(); ++c) {
        const std::size_t n = seen[callHashes_[c]]++;
        const auto it = earlier.find(callHashes_[c]);
        if (it != earlier.end() && n < it->second.size()) {
            callMatches_[c] = it->second[n];
        }
    }
}

// The triangle's set-up, taken from the last run when the same call drew the same corners at
// the same place in it (the set-up depends on nothing else), else made anew.
bool DisplayList::setUpAgain(std::size_t i, std::uint64_t fingerprint, Setup& setup) const {
    const Recorded& r = recorded_[i];
    const std::uint32_t match = callMatches_[r.call];
    if (match != kNoMatch) {
        const EarlierCall& before = earlier_.calls[match];
        // The place within the call counts, not the place in the whole list: triangle 43 of a call
        // that starts at 40 is compared with triangle 13 of an earlier call that started at 10. A
        // triangle past the earlier call's end is set up anew.
        const std::size_t offset = i - calls_[r.call].firstTriangle;
        if (offset < before.triangles) {
            const std::size_t j = before.firstTriangle + offset;
            // One inserted or altered triangle shifts or changes the fingerprints it meets, and
            // those that differ fall through to a new set-up.
            if (earlier_.fingerprints[j] == fingerprint) {
                // That a triangle covers nothing is remembered too, which spares the set-up again;
                // setup is then left untouched, and the caller must not use it.
                if (earlier_.covers[j]) {
                    setup = earlier_.triangles[j].setup;
                }
                return earlier_.covers[j] != 0;
            }
        }
    }
    const DrawCall& call = calls_[r.call];
    return setupTriangle(r.corners[0], r.corners[1], r.corners[2], width_, height_, call.clip, setup);
}

// Keeps this run's set-ups for the next one.
void DisplayList::keepSetups() {
    earlier_.calls.resize(calls_.size());
    for (std::size_t c = 0; c < calls_.size(); ++c) {
        const std::uint32_t first = calls_[c].firstTriangle;
        // With first triangles 0, 5 and 9 and 12 recorded in all, the calls get 5, 4 and 3.
        const std::uint32_t next = c + 1 < calls_.size() ? calls_[c + 1].firstTriangle
                                                         : static_cast<std::uint32_t>(recorded_.size());
        earlier_.calls[c] = {callHashes_[c], first, next - first};
    }
    // Swapping avoids a copy and gives triangles_ the older run's storage. That may hold more
    // triangles than this run had, so the counts in earlier_.calls are what bounds a lookup. It
    // has to happen before reset empties the other two vectors.
    earlier_.triangles.swap(triangles_);
    earlier_.covers.swap(drawn_);
    earlier_.fingerprints.swap(triangleHashes_);
}

// Files triangles and clears, in drawing order, under the bands they touch.
void DisplayList::fileIntoBands() {
    for (const std::uint32_t entry : sequence_) {
        if (entry & kClearFlag) {
            // Every band needs the clear at its own place in the order, since bands are drawn
            // independently.
            for (auto& bin : bins_) {
                bin.push_back(entry);
            }
            continue;
        }
        if (!drawn_[entry]) {
            continue;
        }
        const Setup& s = triangles_[entry].setup;
        // A triangle across several bands is filed in each, and each band then shades only its own
        // rows. The limit keeps a last row beyond the surface from naming a band that doesn't
        // exist.
        const auto lastBand = std::min(static_cast<std::size_t>(s.py1 / kBandRows), bins_.size() - 1);
        for (auto band = static_cast<std::size_t>(s.py0 / kBandRows); band <= lastBand; ++band) {
            bins_[band].push_back(entry);
        }
    }
}

// What each draw's texture changed since the last run drew it (a texture drawn in several states
// in one run counts as changed everywhere), and the versions this run draws, for the next one.
void DisplayList::noteTextureChanges() {
    callChanges_.assign(calls_.size(), {});
    std::unordered_map<std::uint64_t, SeenTexture> now;
    for (const DrawCall& call : calls_) {
        if (!call.texture) {
            continue;
        }
        // try_emplace keeps the first version met, so a later call with the same source and
        // another version shows up as several.
        const auto [it, added] =
            now.try_emplace(call.texture->source(), SeenTexture{call.texture->version()});
        if (!added && it->second.version != call.texture->version()) {
            it->second.severalVersions = true;
        }
    }
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        const DrawCall& call = calls_[i];
        if (!call.texture) {
            continue;
        }
        PackedTexture::Changes& changes = callChanges_[i];
        const auto before = seen_.find(call.texture->source());
        // A texture not drawn last run has no version to compare with, and one drawn in several
        // versions, then or now, has no single one.
        if (before == seen_.end() || before->second.severalVersions ||
            now[call.texture->source()].severalVersions) {
            changes.any = true;
            changes.everywhere = true;
        } else {
            changes = call.texture->changesSince(before->second.version);
        }
    }
    // Only this run's textures are kept, so one that skips a run counts as changed everywhere when
    // it comes back.
    seen_ = std::move(now);
}

void DisplayList::addClear(std::optional<Color> color, std::optional<float> depth,
                           std::optional<std::uint8_t> stencil) {
    // A clear that leaves out even one buffer keeps what came before it, as that buffer's contents
    // still depend on it.
    const bool full = color && depth && stencil;
    if (full) {
        reset();  // nothing drawn before can show through
    }
    Clear clear;
    if (color) {
        clear.color = lanes::packColor(sampler::load(*color));
    }
    clear.depth = depth;
    clear.stencil = stencil;
    clears_.push_back(clear);
    if (reuse_) {
        clearHashes_.push_back(hashClear(clear));
    }
    // Has to follow the reset above, which turns the flag off.
    if (full && sequence_.empty()) {
        startsCleared_ = true;
    }
    sequence_.push_back(kClearFlag | static_cast<std::uint32_t>(clears_.size() - 1));
}

// Minus infinity lies below any depth, so as a bound on a tile's nearest depth it holds whatever
// the buffer contains. There is one row of bounds for each pixel row.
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
    if (reuse_) {
        // Comes before setUp, which copies each call's change flag into the tile spans.
        noteTextureChanges();
    }
    counts.triangles = setUp(workers);
    fileIntoBands();
    PackedBuffers buffers = target;
    buffers.nearestDepths = nearestDepths_.data();
    // Each band counts into its own slot and the sum is made after all are done, so threads share
    // no counter.
    std::vector<std::uint64_t> written(bins_.size(), 0);
    auto job = [&](int band) {
        std::uint64_t drawn = 0;
        written[static_cast<std::size_t>(band)] = runBand(buffers, band, drawn);
        // Added to what earlier runs left, until takeDrawnAreas collects it.
        drawnTiles_[static_cast<std::size_t>(band)] |= drawn;
        // This runs inside the band's job, so with workers the callback can be called from several
        // threads at once, for different bands and in no fixed order.
        if (rowsDrawn_ && drawn != 0) {
            handOut(buffers, band, drawn);
        }
    };
    const int bands = static_cast<int>(bins_.size());
    if (workers) {
        workers->run(bands, job);
    } else {
        for (int band = 0; band < bands; ++band) {
            job(band);
        }
    }
    // What the buffers hold now follows from this run's fingerprints only when it started from
    // a full clear.
    tilesKnown_ = reuse_ && startsCleared_;
    if (reuse_) {
        // Before reset, since it reads calls_, recorded_ and the hashes.
        keepSetups();
    }
    reset();
    for (std::uint64_t n : written) {
        counts.fragments += n;
    }
    return counts;
}

// The bands' noted clears stay, as they are still owed to the buffers, and so do the set-ups and
// texture versions kept for the next run.
void DisplayList::reset() {
    calls_.clear();
    recorded_.clear();
    sequence_.clear();
    drawn_.clear();
    clears_.clear();
    for (auto& bin : bins_) {
        bin.clear();
    }
    callHashes_.clear();
    clearHashes_.clear();
    triangleHashes_.clear();
    callChanges_.clear();
    startsCleared_ = false;
}

// For a height of 100 and bands of, say, 32 rows, band 3 starts at row 96 and has 4 rows.
int DisplayList::rowsOf(int band, int& first) const {
    first = band * kBandRows;
    return std::min(kBandRows, height_ - first);
}

void DisplayList::handOut(const PackedBuffers& buffers, int band, std::uint64_t drawn) const {
    int first = 0;
    const int rows = rowsOf(band, first);
    forEachRun(drawn, tileShift_, width_, [&](int x0, int x1) {
        rowsDrawn_(buffers.colors, {x0, first, x1 - x0, rows});
    });
}

std::uint64_t DisplayList::runBand(const PackedBuffers& buffers, int band, std::uint64_t& drawn) {
    // Tiles can be compared with the last run only if a full clear opens the list; otherwise their
    // contents also depend on what the buffers held before.
    if (reuse_ && startsCleared_) {
        return runBandReusingTiles(buffers, band, drawn);
    }
    const std::uint64_t columns = allColumns();
    // The plain path doesn't track which tiles it touches and reports the whole band.
    drawn = columns;
    std::uint64_t written = 0;
    for (const std::uint32_t entry : bins_[static_cast<std::size_t>(band)]) {
        if (entry & kClearFlag) {
            runClear(buffers, clears_[entry & ~kClearFlag], band, columns);
        } else {
            drawTriangle(buffers, triangles_[entry], band, columns, written);
        }
    }
    return written;
}

void DisplayList::runClear(const PackedBuffers& buffers, const Clear& clear, int band,
                           std::uint64_t columns) {
    if (clear.color) {
        int first = 0;
        const int rows = rowsOf(band, first);
        const auto width = static_cast<std::size_t>(width_);
        // Whole rows lie one after another in memory, so a full band is one fill; part of it needs
        // a fill for each run in each row.
        if (columns == allColumns()) {
            lanes::fill32(buffers.colors + static_cast<std::size_t>(first) * width,
                          static_cast<std::size_t>(rows) * width, *clear.color);
        } else {
            for (int y = first; y < first + rows; ++y) {
                forEachRun(columns, tileShift_, width_, [&](int x0, int x1) {
                    lanes::fill32(
                        buffers.colors + static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x0),
                        static_cast<std::size_t>(x1 - x0), *clear.color);
                });
            }
        }
    }
    BandState& state = bands_[static_cast<std::size_t>(band)];
    // A newer clear simply replaces a noted one, whose value then never reaches the buffer.
    if (clear.depth) {
        state.depth = clear.depth;
    }
    if (clear.stencil) {
        state.stencil = clear.stencil;
    }
    if (reuse_) {
        // Tiles of one band start at different entries, so what a band notes would not hold
        // for all of them: the cleared buffers are written at once.
        writeDepth(buffers, band, columns);
        writeStencil(buffers, band, columns);
    }
}

// Depth and stencil that a band holds only as a noted clear are written when a draw changes
// them; a draw that only tests them decides the test once for the whole triangle.
void DisplayList::drawTriangle(const PackedBuffers& buffers, const PackedTriangle& triangle, int band,
                               std::uint64_t columns, std::uint64_t& written) {
    const DrawCall& call = calls_[triangle.call];
    const BandState& state = bands_[static_cast<std::size_t>(band)];
    Tests tests{call.depthTest, call.stencilTest != StencilTest::Off};
    if (state.depth && (call.depthWrite || call.depthTest)) {
        const float cleared = *state.depth;
        // A pixel passes when its depth is at or below the stored one. Against a cleared 1.0,
        // depths 0.4 to 0.8 are wholly in front, 0.9 to 1.2 partly, and 1.1 to 1.3 wholly behind.
        const bool partlyInFront = triangle.setup.zMin <= cleared && !(triangle.setup.zMax <= cleared);
        if (call.depthWrite || partlyInFront) {
            writeDepth(buffers, band, columns);  // the pixels decide (or are written)
        } else if (triangle.setup.zMax <= cleared) {
            tests.depth = false;  // wholly in front
        } else {
            // A draw that writes depth took the first branch, so this one does test depth, and it
            // fails at every pixel.
            return;  // wholly behind
        }
    }
    if (state.stencil && (call.stencilWriteBits != 0 || tests.stencil)) {
        if (call.stencilWriteBits != 0) {
            writeStencil(buffers, band, columns);
        } else {
            // One shared bit is enough: a cleared 0x04 with read bits 0x06 counts as inside. The
            // whole band holds the same value, so the answer serves for all its pixels and the
            // test can be dropped or the triangle skipped.
            const bool inside = (*state.stencil & call.stencilReadBits) != 0;
            if (inside != (call.stencilTest == StencilTest::Inside)) {
                return;
            }
            tests.stencil = false;
        }
    }
    int first = 0;
    const int rows = rowsOf(band, first);
    const Columns drawn{columns == allColumns() ? ~std::uint64_t{0} : columns, tileShift_};
    written += shadeRows(buffers, call, triangle, first, first + rows, tests, drawn);
}

// Turns the band's noted depth clear into real depths and does nothing without one. The note is
// dropped even when only some columns are written, so a caller that passes part of a band must
// note the value again for the others, as runClear does on each call.
void DisplayList::writeDepth(const PackedBuffers& buffers, int band, std::uint64_t columns) {
    BandState& state = bands_[static_cast<std::size_t>(band)];
    if (!state.depth) {
        return;
    }
    int first = 0;
    const int rows = rowsOf(band, first);
    const auto width = static_cast<std::size_t>(width_);
    const auto tiles = static_cast<std::size_t>(depthTilesWide(width_));
    if (columns == allColumns()) {
        lanes::fill32(buffers.depths + static_cast<std::size_t>(first) * width,
                      static_cast<std::size_t>(rows) * width, *state.depth);
        // The bounds must change together with the depths, or they would describe what was there
        // before the clear.
        std::fill_n(
            nearestDepths_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(first) * tiles),
            static_cast<std::size_t>(rows) * tiles, *state.depth);
    } else {
        for (int y = first; y < first + rows; ++y) {
            forEachRun(columns, tileShift_, width_, [&](int x0, int x1) {
                lanes::fill32(
                    buffers.depths + static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x0),
                    static_cast<std::size_t>(x1 - x0), *state.depth);
                const std::size_t row = static_cast<std::size_t>(y) * tiles;
                // The end is one past the depth tile of the last pixel: with a shift of 3, pixels
                // 16 to 39 fill bounds 2 to 4. Drawing tiles are never narrower than depth tiles,
                // so a run doesn't stop inside one except at the right edge, and the bound is true
                // of the whole tile.
                std::fill(nearestDepths_.begin() + static_cast<std::ptrdiff_t>(row + (x0 >> kDepthTileShift)),
                          nearestDepths_.begin() +
                              static_cast<std::ptrdiff_t>(row + ((x1 - 1) >> kDepthTileShift) + 1),
                          *state.depth);
            });
        }
    }
    state.depth.reset();
}

// Follows writeDepth, including the dropped note, but stencils have no bounds to keep in step.
void DisplayList::writeStencil(const PackedBuffers& buffers, int band, std::uint64_t columns) {
    BandState& state = bands_[static_cast<std::size_t>(band)];
    if (!state.stencil) {
        return;
    }
    int first = 0;
    const int rows = rowsOf(band, first);
    const auto width = static_cast<std::size_t>(width_);
    if (columns == allColumns()) {
        std::fill_n(buffers.stencils + static_cast<std::size_t>(first) * width,
                    static_cast<std::size_t>(rows) * width, *state.stencil);
    } else {
        for (int y = first; y < first + rows; ++y) {
            forEachRun(columns, tileShift_, width_, [&](int x0, int x1) {
                std::fill_n(
                    buffers.stencils + static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x0),
                    static_cast<std::size_t>(x1 - x0), *state.stencil);
            });
        }
    }
    state.stencil.reset();
}

// Call it between runs, with the buffers the runs drew into, since the noted clears are owed to
// those. Bands without a note are skipped, so calling it again costs little.
void DisplayList::finishDepth(const PackedBuffers& buffers) {
    for (int band = 0; band < static_cast<int>(bands_.size()); ++band) {
        writeDepth(buffers, band, allColumns());
    }
}

// Separate from finishDepth, so either buffer can be brought up to date while the other's clears
// stay noted.
void DisplayList::finishStencil(const PackedBuffers& buffers) {
    for (int band = 0; band < static_cast<int>(bands_.size()); ++band) {
        writeStencil(buffers, band, allColumns());
    }
}

}  // namespace engine::raster
