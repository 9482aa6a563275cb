/*
 * Holds a texture's texels in memory, as float colours or as 8-bit RGBA, together with the smaller
 * levels and the packed copy derived from them. Writes change level 0 and record the touched area
 * at once; apply() then raises the revision and, when asked, marks the smaller levels stale. Those
 * levels are filtered when somebody reads them, guarded by a mutex and an atomic state, so const
 * readers on several threads can share one build. packedLevels() brings the packed copy up to date
 * from the recorded area. The image loaders fill an 8-bit level 0 and finish with apply(); the PNG
 * writer reads level 0 back.
 */
#include "engine/render/texture_2d.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/io/file_access.h"
#include "engine/render/jpeg_codec.h"
#include "engine/render/packed_texture.h"
#include "engine/render/png_codec.h"
#include "engine/render/texture_sampler.h"

namespace engine {

namespace {

// The largest texture we draw is far smaller; a stream without end (a device) stops here.
constexpr std::uint64_t kPngFileLimit = 64ull << 20;

// Ids start at 1, because the counter is raised before it is returned. It is atomic so that
// textures made on different threads get different ids.
std::uint64_t nextTextureId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

// An 8-bit channel read back: exactly the float that rounding a value to steps of 1/255 gives.
float fromByte(std::uint8_t value) {
    return static_cast<float>(value) / 255.0f;
}

// Rounds half away from zero as std::lround does: the scaled value is 0..255, and in double
// adding one half is exact, so truncating gives the same byte without a library call.
std::uint8_t toByte(float value) {
    // Clamping comes first, so the cast cannot leave the range of a byte: 1.7 gives 255, and 0.5
    // gives 127.5, which becomes 128.
    const float scaled = sampler::clampCoord(value, 0.0f, 1.0f) * 255.0f;
    return static_cast<std::uint8_t>(static_cast<double>(scaled) + 0.5);
}

// Weights of the source texels that the destination texel `index` covers when `srcSize` texels
// shrink to `dstSize` (area coverage, so odd sizes lose nothing at the edge).
struct Footprint {
    // Three weights are enough because a halving covers at most three texels per axis, as in 3 to
    // 1 or 5 to 2.
    int first = 0;
    int count = 0;
    float weights[3] = {0, 0, 0};
};

// Works along one axis; downsample() multiplies a column weight by a row weight. For 5 texels
// shrunk to 2, index 0 covers 0 to 2.5 and gets weights 0.4, 0.4, 0.2; index 1 covers 2.5 to 5,
// starts at texel 2 and gets 0.2, 0.4, 0.4.
Footprint footprint(int index, int srcSize, int dstSize) {
    Footprint f;
    // In a mip chain this is an axis that has already reached 1 while the other one still shrinks.
    if (srcSize == dstSize) {
        f.first = index;
        f.count = 1;
        f.weights[0] = 1.0f;
        return f;
    }
    const double scale = static_cast<double>(srcSize) / dstSize;  // between 1 and 3 for a halving
    const double begin = index * scale;
    const double end = (index + 1) * scale;
    f.first = static_cast<int>(begin);
    // The last texel is the one that holds the end of the span. An end on a whole number, such as
    // 2.0, gives texel 1, so no texel of zero weight is added, and the upper bound keeps a
    // rounded-up end inside the source.
    const int last = std::min(srcSize - 1, static_cast<int>(std::ceil(end)) - 1);
    f.count = std::min(3, last - f.first + 1);
    for (int i = 0; i < f.count; ++i) {
        const double lo = std::max(begin, static_cast<double>(f.first + i));
        const double hi = std::min(end, static_cast<double>(f.first + i + 1));
        // Dividing the overlap by the span's length makes the weights add up to 1.
        f.weights[i] = static_cast<float>((hi - lo) / scale);
    }
    return f;
}

// One box-filtered level. Colours are averaged weighted by alpha, so transparent texels (whose
// colour is often black) do not darken the edges of shapes; alpha is averaged plainly.
std::vector<Color> downsample(const std::vector<Color>& src, int sw, int sh, int dw, int dh) {
    std::vector<Color> dst(static_cast<std::size_t>(dw) * dh);
    // The column footprints are the same for each row, so they are worked out once.
    std::vector<Footprint> columns(dw);
    for (int x = 0; x < dw; ++x) {
        columns[x] = footprint(x, sw, dw);
    }
    for (int y = 0; y < dh; ++y) {
        const Footprint fy = footprint(y, sh, dh);
        for (int x = 0; x < dw; ++x) {
            const Footprint& fx = columns[x];
            float r = 0, g = 0, b = 0, a = 0;  // alpha-weighted
            float pr = 0, pg = 0, pb = 0;      // plain, for fully transparent areas
            for (int j = 0; j < fy.count; ++j) {
                const Color* row = src.data() + static_cast<std::size_t>(fy.first + j) * sw;
                for (int i = 0; i < fx.count; ++i) {
                    const Color& c = row[fx.first + i];
                    const float w = fx.weights[i] * fy.weights[j];
                    const float wa = w * c.a;
                    r += c.r * wa;
                    g += c.g * wa;
                    b += c.b * wa;
                    a += wa;
                    pr += c.r * w;
                    pg += c.g * w;
                    pb += c.b * w;
                }
            }
            Color& out = dst[static_cast<std::size_t>(y) * dw + x];
            // The sums carry alpha, so dividing by it restores the colour: opaque red and
            // transparent black at equal weight give r 0.5 and a 0.5, stored as full red with
            // alpha 0.5. With no alpha at all there is nothing to divide by, so the plain average
            // keeps the colour.
            if (a > 0.0f) {
                out = {r / a, g / a, b / a, a};
            } else {
                out = {pr, pg, pb, 0.0f};
            }
        }
    }
    return dst;
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      format_(format),
      id_(nextTextureId()) {
    if (format_ == TextureFormat::RGBA32) {
        bytes_.assign(texelCount() * 4, 0);
    } else {
        pixels_.assign(texelCount(), Color::clear());
    }
    // Only the number of smaller levels is settled here; their storage is made on the first read,
    // in ensureMips().
    if (mipChain) {
        mipCount_ = mipLevelsBelow(width_, height_);
    }
}

// Counts the levels below level 0 down to 1x1, with the same halving as the filters use. 8x2 gives
// 4x1, 2x1 and 1x1, so 3; a 1x1 texture gives 0.
int Texture2D::mipLevelsBelow(int width, int height) {
    int count = 0;
    while (width > 1 || height > 1) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++count;
    }
    return count;
}

Texture2D::~Texture2D() = default;

// The copy is a texture of its own, so it takes a new id but keeps the revision. The packed copy
// is not taken over; packedLevels() builds one for this object when asked.
Texture2D::Texture2D(const Texture2D& other)
    : width_(other.width_),
      height_(other.height_),
      format_(other.format_),
      filterMode_(other.filterMode_),
      readable_(other.readable_),
      id_(nextTextureId()),
      revision_(other.revision_),
      pixels_(other.pixels_),
      bytes_(other.bytes_) {
    copyMipsFrom(other);
}

void Texture2D::copyMipsFrom(const Texture2D& other) {
    // Another thread may be building the levels of `other` through a const call at this moment;
    // the lock keeps the vector and its state consistent with each other.
    std::lock_guard lock(other.mipsMutex_);
    mipCount_ = other.mipCount_;
    mips_ = other.mips_;
    mipState_.store(other.mipState_.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

// Moving needs the only reference to `other`, so no lock is taken.
void Texture2D::moveMipsFrom(Texture2D& other) noexcept {
    mipCount_ = other.mipCount_;
    mips_ = std::move(other.mips_);
    mipState_.store(other.mipState_.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

Texture2D& Texture2D::operator=(const Texture2D& other) {
    if (this != &other) {
        // Copying first and then moving means that a failed allocation leaves this texture as it
        // was. The move keeps this object's id and raises its revision.
        Texture2D copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Unlike the copy, the new object takes over the id and revision, so it continues as the same
// texture.
Texture2D::Texture2D(Texture2D&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      format_(other.format_),
      filterMode_(other.filterMode_),
      readable_(other.readable_),
      id_(other.id_),
      revision_(other.revision_),
      pixels_(std::move(other.pixels_)),
      bytes_(std::move(other.bytes_)) {
    moveMipsFrom(other);
    packed_.levels = std::move(other.packed_.levels);
    packed_.changed = other.packed_.changed;
    packed_.mipsChanged = other.packed_.mipsChanged;
    // Passing `other` to itself runs only the reset half, which gives it a new id, so the two
    // objects do not share one.
    other.takeFrom(other);
}

Texture2D& Texture2D::operator=(Texture2D&& other) noexcept {
    if (this != &other) {
        takeFrom(other);
    }
    return *this;
}

// Moves `other`'s contents in (keeping this object's id, with a new revision) and leaves
// `other` a fresh 1x1 texture. With `other` == this it only does the latter.
void Texture2D::takeFrom(Texture2D& other) noexcept {
    // The contents must be taken before the reset below, which overwrites the same members of
    // `other`.
    if (&other != this) {
        width_ = other.width_;
        height_ = other.height_;
        format_ = other.format_;
        filterMode_ = other.filterMode_;
        readable_ = other.readable_;
        pixels_ = std::move(other.pixels_);
        bytes_ = std::move(other.bytes_);
        moveMipsFrom(other);
        packed_.levels = std::move(other.packed_.levels);
        packed_.changed = other.packed_.changed;
        packed_.mipsChanged = other.packed_.mipsChanged;
        // The id stays while the contents change, so the revision is what shows the difference.
        ++revision_;
    }
    other.width_ = 1;
    other.height_ = 1;
    other.readable_ = true;
    other.format_ = TextureFormat::RGBAFloat;
    other.pixels_.assign(1, Color::clear());
    other.bytes_.clear();
    other.mipCount_ = 0;
    other.mips_.clear();
    other.mipState_.store(MipState::Unbuilt, std::memory_order_relaxed);
    other.packed_.levels.reset();
    other.packed_.changed = {};
    other.packed_.mipsChanged = false;
    other.id_ = nextTextureId();
    other.revision_ = 0;
}

// The index is y * width + x and is not checked; callers keep it in range.
Color Texture2D::texel(std::size_t index) const {
    if (format_ != TextureFormat::RGBA32) {
        return pixels_[index];
    }
    const std::uint8_t* p = bytes_.data() + index * 4;
    return {fromByte(p[0]), fromByte(p[1]), fromByte(p[2]), fromByte(p[3])};
}

// Writes the texel and nothing else: callers settle the mips and record the changed area first. An
// 8-bit texture clamps the colour to 0..1 and rounds it, so reading it back can give a slightly
// different value.
void Texture2D::writeTexel(std::size_t index, const Color& color) {
    if (format_ != TextureFormat::RGBA32) {
        pixels_[index] = color;
        return;
    }
    std::uint8_t* p = bytes_.data() + index * 4;
    p[0] = toByte(color.r);
    p[1] = toByte(color.g);
    p[2] = toByte(color.b);
    p[3] = toByte(color.a);
}

std::vector<Color> Texture2D::getPixels() const {
    if (!readable_) {
        Log::error("Texture2D: the texture is not readable; getPixels returns nothing");
        return {};
    }
    return getPixelsUnchecked();
}

// Skips the readable check because the mip filter needs level 0 even after apply() has closed the
// texture to callers.
std::vector<Color> Texture2D::getPixelsUnchecked() const {
    if (format_ != TextureFormat::RGBA32) {
        return pixels_;
    }
    // One tight pass over the bytes (the same values texel() gives), which the compiler vectorises.
    std::vector<Color> out(texelCount());
    const std::uint8_t* p = bytes_.data();
    for (Color& c : out) {
        c = {fromByte(p[0]), fromByte(p[1]), fromByte(p[2]), fromByte(p[3])};
        p += 4;
    }
    return out;
}

std::vector<Color> Texture2D::getPixels(int mipLevel) const {
    if (!readable_) {
        Log::error("Texture2D: the texture is not readable; getPixels returns nothing");
        return {};
    }
    if (mipLevel == 0) {
        return getPixels();
    }
    // A level outside the chain gives an empty result without a log entry, unlike an unreadable
    // texture.
    if (mipLevel < 0 || mipLevel >= mipmapCount()) {
        return {};
    }
    ensureMips();
    // The vector holds the smaller levels only, so level 1 is element 0.
    return mips_[static_cast<std::size_t>(mipLevel - 1)];
}

void Texture2D::setPixels(std::span<const Color> pixels) {
    if (pixels.size() != texelCount()) {
        Log::error(concat("Texture2D.setPixels: expected ", texelCount(), " colours, got ", pixels.size()));
        return;
    }
    // This has to come before the first texel changes. Stale levels are filtered from level 0 as
    // it stands when they are read, so a write made earlier would show up in levels that an
    // earlier apply() asked for.
    settleMipsBeforeWrite();
    packed_.changed = {0, 0, width_, height_};
    if (format_ != TextureFormat::RGBA32) {
        std::copy(pixels.begin(), pixels.end(), pixels_.begin());
        return;
    }
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        writeTexel(i, pixels[i]);
    }
}

// Takes over the caller's buffer without copying when it already has the right size and format.
void Texture2D::setPixels(std::vector<Color>&& pixels) {
    if (pixels.size() != texelCount() || format_ == TextureFormat::RGBA32) {
        setPixels(std::span<const Color>(pixels));  // converts, or logs the size error
        return;
    }
    settleMipsBeforeWrite();
    packed_.changed = {0, 0, width_, height_};
    pixels_ = std::move(pixels);
}

// The span points into the texture's own storage, so it does not outlive the texture or a later
// replacement of its pixels. An 8-bit texture has no float row to point at and gives an empty
// span, as do an unreadable texture and a row outside it.
std::span<const Color> Texture2D::pixelRow(int y) const {
    if (format_ == TextureFormat::RGBA32 || !readable_ || y < 0 || y >= height_) {
        return {};
    }
    return {pixels_.data() + static_cast<std::size_t>(y) * width_, static_cast<std::size_t>(width_)};
}

// Coordinates outside the texture read the nearest edge texel, whereas setPixel() ignores them.
Color Texture2D::getPixel(int x, int y) const {
    if (!readable_) {
        Log::error("Texture2D: the texture is not readable; getPixel returns clear");
        return Color::clear();
    }
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return texel(static_cast<std::size_t>(y) * width_ + x);
}

void Texture2D::setPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    settleMipsBeforeWrite();
    markChanged(x, y);
    writeTexel(static_cast<std::size_t>(y) * width_ + x, color);
}

// Clips the run to the row. With width 8, x = -2 and five colours, first is 0 and last is 3, so
// colours 2, 3 and 4 land in columns 0, 1 and 2.
void Texture2D::setPixelRow(int x, int y, std::span<const Color> colors) {
    if (y < 0 || y >= height_) {
        return;
    }
    // The wider type keeps x plus the number of colours from overflowing an int.
    const long long first = std::max<long long>(x, 0);
    const long long last = std::min<long long>(static_cast<long long>(x) + static_cast<long long>(colors.size()), width_);
    if (first >= last) {
        return;
    }
    settleMipsBeforeWrite();
    markChanged({static_cast<int>(first), y, static_cast<int>(last - first), 1});
    const std::size_t start = static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(first);
    const Color* in = colors.data() + (first - x);
    const auto count = static_cast<std::size_t>(last - first);
    if (format_ != TextureFormat::RGBA32) {
        std::copy(in, in + count, pixels_.data() + start);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        writeTexel(start + i, in[i]);
    }
}

// No filtering happens here. The smaller levels are marked stale and built at the next read, so
// several calls in a row cost one build. The revision rises even when the mipmaps are left alone.
void Texture2D::apply(bool updateMipmaps, bool makeNoLongerReadable) {
    if (updateMipmaps && mipCount_ > 0) {
        mipState_.store(MipState::Stale, std::memory_order_release);
        packed_.mipsChanged = true;
    }
    if (makeNoLongerReadable) {
        readable_ = false;
    }
    ++revision_;
}

// Checks the state twice: the first load lets readers of finished levels pass without the lock,
// the second catches a thread that finished them while this one waited.
void Texture2D::ensureMips() const {
    if (mipCount_ == 0 || mipState_.load(std::memory_order_acquire) == MipState::Current) {
        return;
    }
    std::lock_guard lock(mipsMutex_);
    const MipState state = mipState_.load(std::memory_order_relaxed);
    if (state == MipState::Current) {
        return;
    }
    if (state == MipState::Stale) {
        rebuildMipmaps();
    } else {
        // The chain has not been requested through apply() yet, so its levels exist with the right
        // sizes but are transparent.
        int w = width_;
        int h = height_;
        mips_.clear();
        for (int i = 0; i < mipCount_; ++i) {
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            mips_.emplace_back(static_cast<std::size_t>(w) * h, Color::clear());
        }
    }
    // Stored last, with release order, so a thread that sees Current also sees the filled levels.
    mipState_.store(MipState::Current, std::memory_order_release);
}

// Hands each smaller level to `use`, from the largest down. Stale 8-bit levels are filtered on the
// way and not kept, which saves their float storage; the state stays Stale, so a later reader
// filters them again. The pointer given to `use` is valid only during that call.
void Texture2D::forEachMipLevel(const std::function<void(int, const MipLevel&)>& use) const {
    if (mipCount_ == 0) {
        return;
    }
    if (format_ == TextureFormat::RGBA32 && mipState_.load(std::memory_order_acquire) == MipState::Stale) {
        // The mutex is held while `use` runs, so the callback must not ask this texture for a
        // smaller level, which would lock it again.
        std::lock_guard lock(mipsMutex_);
        if (mipState_.load(std::memory_order_relaxed) == MipState::Stale) {
            // The same filter over the same texels as rebuildMipmaps, keeping two levels at a time.
            std::vector<Color> src = getPixelsUnchecked();
            int w = width_;
            int h = height_;
            for (int level = 1; level <= mipCount_; ++level) {
                const int dw = std::max(1, w / 2);
                const int dh = std::max(1, h / 2);
                std::vector<Color> smaller = downsample(src, w, h, dw, dh);
                use(level, MipLevel{smaller.data(), dw, dh});
                // The level just made becomes the source of the next, and the larger one is
                // released.
                src = std::move(smaller);
                w = dw;
                h = dh;
            }
            return;
        }
    }
    for (int level = 1; level <= mipCount_; ++level) {
        use(level, mipLevel(level));
    }
}

// ensureMips() calls this with the mutex held and sets the state afterwards.
void Texture2D::rebuildMipmaps() const {
    // Sized before the loop because `src` points at elements of this vector; growing it later
    // would move them.
    mips_.resize(static_cast<std::size_t>(mipCount_));
    // An 8-bit level 0 is read as floats for the filter through a copy that lives only here.
    std::vector<Color> level0;
    if (format_ == TextureFormat::RGBA32) {
        level0 = getPixelsUnchecked();
    }
    const std::vector<Color>* src = format_ == TextureFormat::RGBA32 ? &level0 : &pixels_;
    int w = width_;
    int h = height_;
    for (auto& level : mips_) {
        const int dw = std::max(1, w / 2);
        const int dh = std::max(1, h / 2);
        level = downsample(*src, w, h, dw, dh);
        src = &level;
        w = dw;
        h = dh;
    }
}

// Keeps one rectangle around all changes since the last packing, which may include untouched
// texels: single texels at (0, 0) and (5, 3) give a 6x4 area.
void Texture2D::markChanged(const RectInt& area) {
    RectInt& r = packed_.changed;
    // An empty area is replaced, not joined, since its corner at the origin would stretch the
    // result.
    if (r.empty()) {
        r = area;
        return;
    }
    const int x0 = std::min(r.x, area.x);
    const int y0 = std::min(r.y, area.y);
    r = {x0, y0, std::max(r.xMax(), area.xMax()) - x0, std::max(r.yMax(), area.yMax()) - y0};
}

std::shared_ptr<const raster::PackedTexture> Texture2D::packedLevels() const {
    std::lock_guard lock(packed_.mutex);
    std::shared_ptr<raster::PackedTexture>& levels = packed_.levels;
    // A full build reads the whole texture, so the recorded changes are covered by it and can be
    // cleared below.
    if (!levels || levels->levelCount() != mipmapCount()) {
        levels = std::make_shared<raster::PackedTexture>(*this);
    } else if (packed_.mipsChanged || !packed_.changed.empty()) {
        // Besides the member itself, a count above 1 means somebody holds the levels. New holders
        // get theirs here under the lock or from an existing holder, so a count of 1 cannot grow
        // while the update runs.
        if (levels.use_count() > 1) {
            // A recorded draw still uses this copy; it keeps the pixels it was recorded with.
            levels = std::make_shared<raster::PackedTexture>(*levels);
        }
        levels->update(*this, packed_.changed, packed_.mipsChanged);
    }
    packed_.changed = {};
    packed_.mipsChanged = false;
    return levels;
}

// A level outside the chain falls back to level 0. For an 8-bit texture that level has a null
// colour pointer and comes as bytes, while the smaller levels are floats in either format.
MipLevel Texture2D::mipLevel(int level) const {
    if (level <= 0 || level >= mipmapCount()) {
        if (format_ == TextureFormat::RGBA32) {
            return {nullptr, width_, height_, bytes_.data()};
        }
        return {pixels_.data(), width_, height_};
    }
    ensureMips();
    // Repeats the halving of the filter to find the size: level 2 of 9x4 goes through 4x2 to 2x1.
    int w = width_;
    int h = height_;
    for (int i = 0; i < level; ++i) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return {mips_[static_cast<std::size_t>(level - 1)].data(), w, h};
}

Color Texture2D::sample(float u, float v, float lod) const {
    return sampler::toColor(sampler::BoundTexture(*this).sample(u, v, lod));
}

// `source` serves only the log message.
std::optional<Texture2D> Texture2D::decodePng(std::span<const std::uint8_t> bytes, std::string_view source) {
    std::string error;
    std::optional<png::Image8> image = png::decode(bytes, error, png::RowOrder::BottomFirst);
    if (!image) {
        Log::error(concat("Texture2D: cannot decode PNG ", source, " (", error, ")"));
        return std::nullopt;
    }
    return fromBottomFirstImage(std::move(*image));
}

std::optional<Texture2D> Texture2D::loadImageFromMemory(std::span<const std::uint8_t> bytes) {
    // The content decides the format. Whatever does not look like a JPEG is tried as PNG, so
    // unknown data is reported as a PNG error.
    if (!jpeg::looksLikeJpeg(bytes)) return decodePng(bytes, "from memory");
    std::string error;
    std::optional<png::Image8> image = jpeg::decode(bytes, error);
    if (!image) {
        Log::error(concat("Texture2D: cannot decode JPEG from memory (", error, ")"));
        return std::nullopt;
    }
    return fromImage(*image);
}

Texture2D Texture2D::fromImage(const png::Image8& image) {
    Texture2D texture(image.width, image.height, TextureFormat::RGBA32);
    const int w = image.width;
    const int h = image.height;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        // Decoded rows run top to bottom; ours start at the bottom.
        const std::uint8_t* row = image.rgba.data() + static_cast<std::size_t>(h - 1 - y) * rowBytes;
        std::copy(row, row + rowBytes, texture.bytes_.data() + static_cast<std::size_t>(y) * rowBytes);
    }
    texture.apply(true);
    return texture;
}

// The decoded rows already run bottom first: they become level 0 as they are.
Texture2D Texture2D::fromBottomFirstImage(png::Image8&& image) {
    // Starts at 1x1 to avoid allocating and clearing a buffer that the decoded one replaces. Size,
    // mip count and bytes must then be set together, with four bytes per texel.
    Texture2D texture(1, 1, TextureFormat::RGBA32);
    texture.width_ = image.width;
    texture.height_ = image.height;
    texture.mipCount_ = mipLevelsBelow(image.width, image.height);
    texture.bytes_ = std::move(image.rgba);
    texture.apply(true);
    return texture;
}

std::optional<Texture2D> Texture2D::loadPngFromMemory(std::span<const std::uint8_t> bytes) {
    return decodePng(bytes, "from memory");
}

// Stops at the decoded image and hands the error text to the caller; loadPng() logs its errors
// instead.
std::optional<png::Image8> Texture2D::decodePngFile(const std::filesystem::path& path, std::string& error) {
    const auto bytes = FileAccess::readBytes(path, &error, kPngFileLimit);
    if (!bytes) return std::nullopt;
    return png::decode(*bytes, error, png::RowOrder::BottomFirst);
}

std::optional<Texture2D> Texture2D::loadPng(const std::filesystem::path& path) {
    std::string error;
    const auto bytes = FileAccess::readBytes(path, &error, kPngFileLimit);
    if (!bytes) {
        Log::error(concat("Texture2D: ", error));
        return std::nullopt;
    }
    return decodePng(*bytes, path.string());
}

std::vector<std::uint8_t> Texture2D::encodeToPng() const {
    return encodePng(false);
}

// `fast` changes the compression, not the pixels. Float colours are clamped and rounded to bytes
// as in writeTexel().
std::vector<std::uint8_t> Texture2D::encodePng(bool fast) const {
    if (!readable_) {
        Log::error("Texture2D: the texture is not readable; encodeToPng returns nothing");
        return {};
    }
    png::Image8 image;
    image.width = width_;
    image.height = height_;
    image.rgba.resize(static_cast<std::size_t>(width_) * height_ * 4);
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        // PNG rows run from the top, so row 0 is written last.
        std::uint8_t* out = image.rgba.data() + static_cast<std::size_t>(height_ - 1 - y) * rowBytes;
        if (format_ == TextureFormat::RGBA32) {
            const std::uint8_t* row = bytes_.data() + static_cast<std::size_t>(y) * rowBytes;
            std::copy(row, row + rowBytes, out);
            continue;
        }
        const Color* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
        for (int x = 0; x < width_; ++x) {
            std::uint8_t* p = out + static_cast<std::size_t>(x) * 4;
            p[0] = toByte(row[x].r);
            p[1] = toByte(row[x].g);
            p[2] = toByte(row[x].b);
            p[3] = toByte(row[x].a);
        }
    }
    std::string error;
    std::vector<std::uint8_t> bytes =
        png::encode(image, error, fast ? png::Compression::Fast : png::Compression::Small);
    if (bytes.empty()) {
        Log::error(concat("Texture2D: cannot encode PNG (", error, ")"));
    }
    return bytes;
}

bool Texture2D::savePng(const std::filesystem::path& path) const {
    const std::vector<std::uint8_t> bytes = encodePng(true);
    // encodePng() has already logged the reason.
    if (bytes.empty()) {
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check flushes the buffered bytes, so a write that fails only then is
    // noticed too; a file that could not be opened ends in the same branch.
    out.close();
    if (!out) {
        Log::error(concat("Texture2D: cannot write PNG file ", path.string()));
        return false;
    }
    return true;
}

}  // namespace engine
