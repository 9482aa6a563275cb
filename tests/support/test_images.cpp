/*
 * Builds the bytes of pictures and archives without touching the disk. Both picture formats start
 * from one RGBA pattern whose first row is the bottom one: PNG goes through the engine's own
 * texture and encoder, JPEG through TurboJPEG after its rows are flipped. Archives are laid out
 * block by block by hand.
 */
#include "support/test_images.h"

#include "engine/render/texture_2d.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace sctest {
namespace {

std::vector<std::uint8_t> patternRgba(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            // Spans 0 to 255 across the picture: at width 5, x = 2 gives 2 * 255 / 4 = 127. The
            // max keeps a one-pixel side from dividing by zero.
            p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
            p[2] = 64;
            p[3] = 255;
        }
    }
    return rgba;
}

// Writes width - 1 zero-padded digits and leaves the field's last byte as it was. Size 100 in a
// field of 12 becomes 00000000144. The value must fit in those digits.
void putOctal(Bytes& header, std::size_t offset, std::size_t width, std::uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%0*llo", static_cast<int>(width - 1),
                  static_cast<unsigned long long>(value));
    std::memcpy(header.data() + offset, text, width - 1);
}

}  // namespace

Bytes pngImage(int width, int height) {
    engine::Texture2D texture(width, height, engine::TextureFormat::RGBA32, false);
    const auto rgba = patternRgba(width, height);
    std::vector<engine::Color> pixels(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = {rgba[i * 4] / 255.0f, rgba[i * 4 + 1] / 255.0f, rgba[i * 4 + 2] / 255.0f, 1.0f};
    }
    texture.setPixels(std::move(pixels));
    texture.apply(false);
    return texture.encodeToPng();
}

Bytes jpegImage(int width, int height) {
    // The pattern's rows start at the bottom; a JPEG file's start at the top.
    const auto bottomFirst = patternRgba(width, height);
    std::vector<std::uint8_t> rgba(bottomFirst.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::copy_n(bottomFirst.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                    rgba.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
    }
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int rc =
        tjCompress2(handle, rgba.data(), width, width * 4, height, TJPF_RGBA, &out, &size, TJSAMP_444, 90, 0);
    // TurboJPEG allocates `out`, so the bytes are copied before tjFree. Failure is thrown only
    // after both resources are released.
    Bytes bytes;
    if (rc == 0) bytes.assign(out, out + size);
    tjFree(out);
    tjDestroy(handle);
    if (bytes.empty()) throw std::runtime_error("JPEG encoding failed");
    return bytes;
}

Bytes tarArchive(const std::vector<std::pair<std::string, Bytes>>& members) {
    Bytes out;
    for (const auto& [name, body] : members) {
        Bytes header(512, 0);
        // At most 99 bytes, so the 100-byte name field keeps a closing zero.
        std::memcpy(header.data(), name.data(), std::min<std::size_t>(name.size(), 99));
        putOctal(header, 100, 8, 0644);
        putOctal(header, 108, 8, 0);
        putOctal(header, 116, 8, 0);
        putOctal(header, 124, 12, body.size());
        putOctal(header, 136, 12, 0);
        header[156] = '0';
        // Six bytes: the magic word with its terminating zero.
        std::memcpy(header.data() + 257, "ustar", 6);
        header[263] = '0';
        header[264] = '0';
        // The checksum is defined over the header with its own field read as spaces, so they go in
        // before summing and every other field must be set by then.
        std::memset(header.data() + 148, ' ', 8);
        unsigned sum = 0;
        for (std::uint8_t b : header) sum += b;
        putOctal(header, 148, 7, sum);
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), body.begin(), body.end());
        // Pads to whole 512-byte blocks: a 700-byte body takes 1024. An empty body adds nothing.
        out.resize((out.size() + 511) / 512 * 512, 0);
    }
    // Two zero blocks mark the end of the archive.
    out.resize(out.size() + 1024, 0);
    return out;
}

std::string asText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace sctest
