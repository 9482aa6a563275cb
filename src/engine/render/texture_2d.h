// A 2D texture: RGBA pixels (row 0 at the bottom) kept as 8-bit texels or as floats, a
// box-filtered mipmap chain, a filter mode and clamped sampling, PNG load and save. A revision counter tells display backends when
// apply() has changed the texture, so they re-upload it.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/color.h"
#include "engine/render/rect.h"

namespace engine {

namespace raster {
class PackedTexture;
}
namespace png {
struct Image8;
}

enum class FilterMode : std::uint8_t { Point, Bilinear, Trilinear };

// How the pixels are stored: RGBA32 keeps 8 bits per channel, 4 bytes a texel (written values
// are rounded to steps of 1/255 and read back as byte / 255), RGBAFloat keeps the floats as given
// (16 bytes a texel).
enum class TextureFormat : std::uint8_t { RGBA32, RGBAFloat };

// One level of the mipmap chain, as the sampler and the rasterizer read it: float pixels, or
// for level 0 of an 8-bit texture its RGBA bytes (4 a texel, read as byte / 255).
struct MipLevel {
    const Color* pixels = nullptr;
    int width = 0;
    int height = 0;
    const std::uint8_t* bytes = nullptr;
};

class Texture2D final {
public:
    // A texture of transparent black pixels. Sizes below 1 become 1. With `mipChain` the texture
    // keeps levels down to 1x1, rebuilt by apply(true). The smaller levels are made when first
    // read (sampled, drawn, asked for), so art that is never shown smaller costs no time or
    // memory for them; what they hold is what apply(true) saw.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBAFloat, bool mipChain = true);
    // Copies get their own id, so a backend never mistakes a copy for the original. A moved-to
    // texture takes over the id; the moved-from one becomes a new 1x1 texture. Assigning keeps
    // the target's id and moves its revision on, since the object now shows other pixels.
    Texture2D(const Texture2D& other);
    Texture2D& operator=(const Texture2D& other);
    Texture2D(Texture2D&& other) noexcept;
    Texture2D& operator=(Texture2D&& other) noexcept;
    ~Texture2D();

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    // Unique per texture object in this process; with revision() it keys a backend's upload cache.
    std::uint64_t id() const { return id_; }
    // Grows by one on every apply().
    std::uint64_t revision() const { return revision_; }

    FilterMode filterMode() const { return filterMode_; }
    void setFilterMode(FilterMode mode) { filterMode_ = mode; }

    // Pixel access is refused (logged as an error) once apply(..., true) has made the texture
    // unreadable, as on engines that drop the CPU copy after upload. Drawing still works.
    bool isReadable() const { return readable_; }

    // Element y * width + x, row 0 at the bottom: a copy, made from the texels of either format.
    // Empty when the texture is not readable.
    std::vector<Color> getPixels() const;
    // A copy of one mipmap level; empty for a level that does not exist.
    std::vector<Color> getPixels(int mipLevel) const;
    // `pixels` must hold width * height colours; otherwise nothing changes and an error is logged.
    void setPixels(std::span<const Color> pixels);
    void setPixels(std::vector<Color>&& pixels);
    // Coordinates are clamped to the texture.
    Color getPixel(int x, int y) const;
    // Row y of level 0 of a float texture as it stands, for a reader comparing a whole row at
    // once; empty for an 8-bit texture, an unreadable one or a row outside.
    std::span<const Color> pixelRow(int y) const;
    // Outside the texture: ignored.
    void setPixel(int x, int y, const Color& color);
    // Writes `colors` into row y from column x on, as setPixel would one by one; the part outside
    // the texture is ignored. One bounds check and one copy for the whole span.
    void setPixelRow(int x, int y, std::span<const Color> colors);

    // Marks the pixel changes as done: the revision grows and, when asked, the mipmap levels are
    // rebuilt from level 0.
    void apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);

    // Level 0 plus the mipmap levels (1 without a chain).
    int mipmapCount() const { return 1 + mipCount_; }
    // Level 0 is the texture itself (its bytes for an 8-bit texture); levels outside the chain
    // are clamped to it.
    MipLevel mipLevel(int level) const;
    // Levels 1..n one after the other, as mipLevel(level) shows them. The levels of an 8-bit
    // texture that apply(true) asked for and no reader has made yet are made here one at a time
    // and dropped after `use`: drawn 8-bit art then keeps only its display copy, and the float
    // levels are made again (the same values) only if a float reader asks for them.
    void forEachMipLevel(const std::function<void(int level, const MipLevel& pixels)>& use) const;
    // The RGBA bytes of level 0 (4 a texel, element order as getPixels) of an RGBA32 texture;
    // null for a float texture.
    const std::uint8_t* level0Bytes() const { return format_ == TextureFormat::RGBA32 ? bytes_.data() : nullptr; }

    // Sampling with clamped addressing; (0, 0) is the bottom-left corner, (1, 1) the top-right,
    // texel centres at (x + 0.5) / width. `lod` is the mipmap level of detail (0 = full size):
    // Point takes the nearest texel of the nearest level, Bilinear blends four texels of the
    // nearest level, Trilinear blends the two levels around `lod`.
    Color sample(float u, float v) const { return sample(u, v, 0.0f); }
    Color sample(float u, float v, float lod) const;

    // The levels rounded to 8 bits, as display targets sample them; converted again only where
    // pixels changed since the last call. What a caller holds is never changed afterwards.
    std::shared_ptr<const raster::PackedTexture> packedLevels() const;

    // PNG files of any colour type and bit depth (8-bit result). Absent, with an error logged,
    // when the file cannot be read or decoded.
    static std::optional<Texture2D> loadPng(const std::filesystem::path& path);
    static std::optional<Texture2D> loadPngFromMemory(std::span<const std::uint8_t> bytes);
    // The picture loadPng would make, decoded without logging or making a texture, so that any
    // thread may decode (pictures side by side). Absent, with the reason in `error`.
    static std::optional<png::Image8> decodePngFile(const std::filesystem::path& path, std::string& error);
    // The texture of a picture decodePngFile gave.
    static Texture2D fromDecodedPng(png::Image8&& image) { return fromBottomFirstImage(std::move(image)); }
    // PNG or JPEG bytes (told apart by their first bytes), as downloads bring them.
    static std::optional<Texture2D> loadImageFromMemory(std::span<const std::uint8_t> bytes);
    // 8-bit RGBA PNG of level 0 (values clamped to 0..1). Empty if the texture is not readable.
    std::vector<std::uint8_t> encodeToPng() const;
    // The same PNG picture, compressed for speed (screenshots). False, with an error logged, when
    // the file cannot be written.
    bool savePng(const std::filesystem::path& path) const;

private:
    static std::optional<Texture2D> decodePng(std::span<const std::uint8_t> bytes, std::string_view source);
    static Texture2D fromImage(const png::Image8& image);
    static Texture2D fromBottomFirstImage(png::Image8&& image);
    // The levels of a full chain below a level 0 of this size.
    static int mipLevelsBelow(int width, int height);
    std::size_t texelCount() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); }
    Color texel(std::size_t index) const;
    // Level 0 as floats, readable or not (mipmaps are built from it).
    std::vector<Color> getPixelsUnchecked() const;
    void writeTexel(std::size_t index, const Color& color);

    void takeFrom(Texture2D& other) noexcept;
    // Makes the smaller levels current (clear until the first apply(true)); safe from drawing
    // threads that read the texture at once.
    void ensureMips() const;
    // A write to level 0 after apply(true) first settles the levels that apply saw.
    void settleMipsBeforeWrite() {
        if (mipState_.load(std::memory_order_acquire) == MipState::Stale) ensureMips();
    }
    void rebuildMipmaps() const;
    void copyMipsFrom(const Texture2D& other);
    void moveMipsFrom(Texture2D& other) noexcept;
    std::vector<std::uint8_t> encodePng(bool fast) const;
    void markChanged(int x, int y) { markChanged({x, y, 1, 1}); }
    void markChanged(const RectInt& area);

    // The 8-bit copy and what changed since it was made. Guarded by its mutex, because drawing
    // (a const use) may make or refresh it.
    struct PackedCopy {
        std::mutex mutex;
        std::shared_ptr<raster::PackedTexture> levels;
        RectInt changed;  // in level 0
        bool mipsChanged = false;
    };

    int width_;
    int height_;
    TextureFormat format_;
    FilterMode filterMode_ = FilterMode::Bilinear;
    bool readable_ = true;
    std::uint64_t id_;
    std::uint64_t revision_ = 0;
    std::vector<Color> pixels_;           // level 0 of an RGBAFloat texture
    std::vector<std::uint8_t> bytes_;     // level 0 of an RGBA32 texture
    // Levels 1..n, made by ensureMips. Unbuilt: not made yet (they read as clear); Stale:
    // apply(true) asked for them; Current: they hold what they should.
    enum class MipState : std::uint8_t { Unbuilt, Stale, Current };
    int mipCount_ = 0;
    mutable std::vector<std::vector<Color>> mips_;
    mutable std::atomic<MipState> mipState_{MipState::Unbuilt};
    mutable std::mutex mipsMutex_;
    mutable PackedCopy packed_;
};

}  // namespace engine
