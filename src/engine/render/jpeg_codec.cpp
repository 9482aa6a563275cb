/*
 * Decodes in two steps on one TurboJPEG handle: the header gives the dimensions, and only once
 * these pass the limits is the pixel buffer sized and filled.
 */
#include "engine/render/jpeg_codec.h"

#include <turbojpeg.h>

#include <memory>

namespace engine::jpeg {
namespace {

struct HandleCloser {
    // unique_ptr calls this only for a non-null handle, so each return after creation frees the
    // decompressor.
    void operator()(void* handle) const { tjDestroy(handle); }
};

}  // namespace

bool looksLikeJpeg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::optional<png::Image8> decode(std::span<const std::uint8_t> bytes, std::string& error) {
    if (!looksLikeJpeg(bytes)) {
        error = "not a JPEG file";
        return std::nullopt;
    }
    std::unique_ptr<void, HandleCloser> handle(tjInitDecompress());
    if (!handle) {
        error = "cannot start the JPEG decoder";
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width,
                            &height, &subsampling, &colourspace) != 0) {
        error = tjGetErrorStr2(handle.get());
        return std::nullopt;
    }
    // The product is taken in 64 bits so that it cannot overflow int.
    if (width <= 0 || height <= 0 || width > png::kMaxSide || height > png::kMaxSide ||
        std::int64_t{width} * height > png::kMaxPixels) {
        error = "image too large";
        return std::nullopt;
    }
    png::Image8 image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // A pitch of width * 4 leaves no padding between rows, matching the buffer. Warnings, such as
    // for truncated data, fail the decode; the scan limit bounds the work a progressive file can
    // demand.
    if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), image.rgba.data(),
                      width, width * 4, height, TJPF_RGBA, TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
        error = tjGetErrorStr2(handle.get());
        return std::nullopt;
    }
    return image;
}

}  // namespace engine::jpeg
