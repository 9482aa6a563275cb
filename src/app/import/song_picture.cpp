/*
 * Makes a song's painting in three sizes, either from an encoded picture or from a seed. A given
 * picture goes from file to bytes, is checked and decoded to RGB, cut to its centre square while
 * being box-reduced, scaled to the full size and turned back into 8-bit pixels. The two smaller
 * sizes are then reduced from that full picture, so all three show the same crop. A picture that
 * is refused comes back as an empty optional with one line in `error`; the painted way has no such
 * result.
 */
#include "app/import/song_picture.h"

#include "assetbuilder/paintings/image.h"
#include "assetbuilder/paintings/painting_generator.h"
#include "assetbuilder/paintings/palette.h"
#include "assetbuilder/paintings/style.h"
#include "engine/core/log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// The decoder refuses a picture with a longer side than this; the pixel count is limited
// separately in pictureFromBytes.
#define STBI_MAX_DIMENSIONS 16384
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <algorithm>
#include <fstream>
#include <memory>

namespace app {
namespace {

constexpr int kFull = paintings::kFullSize;
// With sizes of 1024, 256 and 64 the two factors are 4 and 16. They are whole-number divisions, so
// the full size must stay a multiple of both smaller ones.
constexpr int kMenuFactor = paintings::kFullSize / paintings::kMenuSize;
constexpr int kSmallFactor = paintings::kFullSize / paintings::kSmallSize;
// Sources are box-reduced to below twice the full size before the last, bilinear, step.
constexpr int kLargestBeforeScaling = 2 * kFull;

// Compares four of the eight signature bytes and leaves the rest to the decoder. The length test
// comes first to keep the indexing inside the span.
bool isPng(std::span<const std::uint8_t> b) {
    return b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G';
}

bool isJpeg(std::span<const std::uint8_t> b) {
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

// The centre square of the decoded picture, reduced by `factor` x `factor` boxes.
paintings::Image centreSquare(const std::uint8_t* rgb, int width, int height, int factor) {
    // Rounded down to a multiple of the factor so that no box is cut off: 5000 x 3001 with factor
    // 2 gives side 3000, left 1000, top 0 and an output of 1500.
    const int side = std::min(width, height) / factor * factor;
    const int left = (width - side) / 2;
    const int top = (height - side) / 2;
    const int out = side / factor;
    paintings::Image image(out, out);
    // Averages the box and maps 0-255 to 0-1 in one step: with factor 2, four white pixels add up
    // to 1020 and the scale is 1/1020.
    const float norm = 1.0f / (255.0f * static_cast<float>(factor * factor));
    for (int y = 0; y < out; ++y) {
        for (int x = 0; x < out; ++x) {
            float sum[3] = {0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                // Widened to size_t before multiplying, so the offset of a large picture does not
                // overflow int.
                const std::uint8_t* p = rgb + (static_cast<std::size_t>(top + y * factor + dy) * width +
                                               static_cast<std::size_t>(left + x * factor)) * 3;
                for (int dx = 0; dx < factor; ++dx, p += 3) {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
            image.set(x, y, {sum[0] * norm, sum[1] * norm, sum[2] * norm});
        }
    }
    return image;
}

paintings::Image scaledTo(const paintings::Image& source, int side) {
    paintings::Image out(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Samples at pixel centres, hence the half; without it the picture would shift by half
            // an output pixel. Smaller sources are enlarged here.
            out.set(x, y, source.sample((static_cast<float>(x) + 0.5f) / static_cast<float>(side),
                                        (static_cast<float>(y) + 0.5f) / static_cast<float>(side)));
        }
    }
    return out;
}

SongPicture threeSizes(engine::png::Image8 full, std::string description) {
    SongPicture picture;
    // Both reductions must come before `full` is moved from.
    picture.small = paintings::boxDownsample(full, kSmallFactor);
    picture.menu = paintings::boxDownsample(full, kMenuFactor);
    picture.full = std::move(full);
    picture.description = std::move(description);
    return picture;
}

}  // namespace

std::optional<SongPicture> pictureFromBytes(std::span<const std::uint8_t> bytes, std::string& error) {
    if (!isPng(bytes) && !isJpeg(bytes)) {
        error = "the picture is neither a PNG nor a JPEG file";
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // Reads the header alone, so an oversized picture is refused before its pixels are decoded.
    // The length must fit the decoder's int, and the product is taken in 64 bits.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX) ||
        !stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) ||
        static_cast<std::int64_t>(width) * height > engine::png::kMaxPixels) {
        error = "the picture cannot be read (damaged, or larger than 8192 x 8192 pixels)";
        return std::nullopt;
    }
    // The final 3 asks for RGB whatever the file holds, which centreSquare's three-byte step
    // relies on; `channels` still receives the file's own count.
    const std::unique_ptr<std::uint8_t, void (*)(void*)> rgb(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 3),
        stbi_image_free);
    if (!rgb) {
        error = std::string("the picture cannot be read: ") + stbi_failure_reason();
        return std::nullopt;
    }
    const int side = std::min(width, height);
    // Division rounded up: with a limit of 2048, a side of 2048 keeps factor 1, while 2049 or 3000
    // gets factor 2.
    const int factor = std::max(1, (side + kLargestBeforeScaling - 1) / kLargestBeforeScaling);
    const paintings::Image square = centreSquare(rgb.get(), width, height, factor);
    return threeSizes(paintings::toImage8(scaledTo(square, kFull)), "picture");
}

std::optional<SongPicture> pictureFromFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "the picture " + file.string() + " cannot be read";
        return std::nullopt;
    }
    // Tested before the buffer of that size is allocated.
    if (size > kMaxPictureBytes) {
        error = engine::concat("the picture is over the size limit of ", kMaxPictureBytes / (1024 * 1024), " MiB");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(size);
    // Also fails when the file did not open or has become shorter. An empty file passes and is
    // then refused by the signature test.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = "the picture " + file.string() + " cannot be read";
        return std::nullopt;
    }
    auto picture = pictureFromBytes(bytes, error);
    if (picture) picture->description = "picture " + file.filename().string();
    return picture;
}

SongPicture paintedPicture(std::uint32_t seed) {
    const std::vector<std::string> styles = paintings::styleNames();
    const std::vector<std::string> palettes = paintings::paletteNames();
    paintings::Recipe recipe;
    recipe.seed = seed;
    recipe.id = engine::concat("Painting-", seed);
    // The remainder picks the style and the quotient the palette, so that the two vary
    // independently: with 5 styles and 4 palettes, seed 7 takes style 2 and palette 1. Changing
    // the length or order of either list changes the painting a seed gives.
    recipe.style = styles[seed % styles.size()];
    recipe.palette = palettes[(seed / styles.size()) % palettes.size()];
    recipe.source = recipe.id;
    paintings::PaintingImages images = paintings::makePaintingImages(recipe);
    SongPicture picture;
    picture.full = std::move(images.full);
    picture.small = std::move(images.small);
    picture.menu = std::move(images.menu);
    picture.description = "painted: " + recipe.style + ", " + recipe.palette;
    return picture;
}

}  // namespace app
