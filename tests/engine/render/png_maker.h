// Builds PNG files byte by byte (stored deflate blocks, real CRCs), so tests can feed the decoder
// every colour type and bit depth, and break files in chosen places.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sctest {

// Checks none of its arguments: sizes, depth, colour type and rows go out as given, so a test can
// claim 60000 x 60000 pixels with one four-byte row and still get correct chunk lengths and CRCs.
class PngMaker final {
public:
    // PNG colour types.
    static constexpr std::uint8_t kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6;

    // `rows` top row first, each already packed for the bit depth (without the filter byte).
    static std::vector<std::uint8_t> make(int width, int height, std::uint8_t colorType,
                                          std::uint8_t bitDepth,
                                          const std::vector<std::vector<std::uint8_t>>& rows,
                                          const std::vector<std::uint8_t>& palette = {},
                                          const std::vector<std::uint8_t>& transparency = {}) {
        std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::vector<std::uint8_t> header;
        put32(header, static_cast<std::uint32_t>(width));
        put32(header, static_cast<std::uint32_t>(height));
        header.insert(header.end(), {bitDepth, colorType, 0, 0, 0});
        chunk(out, "IHDR", header);
        // PNG wants PLTE before tRNS and both before IDAT. An empty vector leaves its chunk out,
        // which is how a palette image without a palette is made.
        if (!palette.empty()) chunk(out, "PLTE", palette);
        if (!transparency.empty()) chunk(out, "tRNS", transparency);
        std::vector<std::uint8_t> raw;
        for (const auto& row : rows) {
            raw.push_back(0);  // filter: none
            raw.insert(raw.end(), row.begin(), row.end());
        }
        chunk(out, "IDAT", zlibStored(raw));
        chunk(out, "IEND", {});
        return out;
    }

    // Returns the running register without the final inversion, which chunk() applies, so a result
    // can be passed back as `crc` to continue over more bytes.
    static std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0xFFFFFFFFu) {
        for (std::size_t i = 0; i < size; ++i) {
            crc ^= data[i];
            // 0u - 1u is all ones and 0u - 0u is zero, so the polynomial is mixed in only when the
            // bit shifted out is set.
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return crc;
    }

private:
    static void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
        out.insert(out.end(), {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                               static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
    }

    static void chunk(std::vector<std::uint8_t>& out, const std::string& type,
                      const std::vector<std::uint8_t>& data) {
        // The length counts the data alone while the CRC covers type and data: for the header, 13
        // against 17 bytes.
        put32(out, static_cast<std::uint32_t>(data.size()));
        std::vector<std::uint8_t> body(type.begin(), type.end());
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        put32(out, crc32(body.data(), body.size()) ^ 0xFFFFFFFFu);
    }

    static std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& raw) {
        std::vector<std::uint8_t> out = {0x78, 0x01};
        std::size_t pos = 0;
        // A stored block's length has 16 bits, so 70000 bytes become blocks of 65535 and 4465, the
        // second marked last. The body runs once even for empty input, because the stream needs a
        // final block.
        do {
            const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
            const bool last = pos + n == raw.size();
            out.push_back(last ? 1 : 0);
            // The length and its complement go low byte first, unlike the big-endian words of
            // put32().
            out.insert(out.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                   static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)});
            out.insert(out.end(), raw.begin() + static_cast<long>(pos),
                       raw.begin() + static_cast<long>(pos + n));
            pos += n;
        } while (pos < raw.size());
        std::uint32_t a = 1, b = 0;
        for (std::uint8_t byte : raw) {
            a = (a + byte) % 65521;
            b = (b + a) % 65521;
        }
        put32(out, (b << 16) | a);
        return out;
    }
};

}  // namespace sctest
