#include "engine/render/png_codec.h"

#include <png.h>

#include <cstring>

namespace engine::png {

namespace {

// Frees libpng's read state on every path out of decode.
struct ImageGuard {
    png_image* image;
    ~ImageGuard() { png_image_free(image); }
};

}  // namespace

std::optional<Image8> decode(std::span<const std::uint8_t> bytes, std::string& error, RowOrder order) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        error = "not a PNG file";
        return std::nullopt;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ImageGuard guard{&image};
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        error = image.message;
        return std::nullopt;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide ||
        std::int64_t{image.width} * image.height > kMaxPixels) {
        error = "image too large";
        return std::nullopt;
    }
    // 16-bit files without colour-space chunks hold the same sRGB-style values as 8-bit ones;
    // without this flag libpng would treat them as linear light and brighten them.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    image.format = PNG_FORMAT_RGBA;
    Image8 out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A negative stride makes libpng write the top row last.
    const auto stride = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    const png_int_32 rowStride = order == RowOrder::BottomFirst ? -stride : stride;
    if (png_image_finish_read(&image, nullptr, out.rgba.data(), rowStride, nullptr) == 0) {
        error = image.message;
        return std::nullopt;
    }
    return out;
}

std::vector<std::uint8_t> encode(const Image8& image, std::string& error, Compression compression) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        error = "bad image size";
        return {};
    }
    png_image info;
    std::memset(&info, 0, sizeof info);
    info.version = PNG_IMAGE_VERSION;
    info.width = static_cast<png_uint_32>(image.width);
    info.height = static_cast<png_uint_32>(image.height);
    info.format = PNG_FORMAT_RGBA;
    if (compression == Compression::Fast) info.flags |= PNG_IMAGE_FLAG_FAST;
    // Room for the worst case, so the image is compressed once (asking for the size first would
    // compress it twice).
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(info);
    std::vector<std::uint8_t> out(size);
    if (png_image_write_to_memory(&info, out.data(), &size, 0, image.rgba.data(), 0, nullptr) == 0) {
        error = info.message;
        return {};
    }
    out.resize(size);
    return out;
}

}  // namespace engine::png
