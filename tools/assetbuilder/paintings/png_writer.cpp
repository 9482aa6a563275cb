/*
 * Packs RGBA8 pixels into an RGB PNG held in memory. encodeOpaquePng checks the size, creates the
 * libpng structs and passes them to writeRows, which feeds the rows to libpng. One Sink on the
 * caller's stack serves as both output and error record: writeBytes appends to it, and onError
 * stores its message there before jumping back into writeRows.
 */
#include "assetbuilder/paintings/png_writer.h"

#include <png.h>

#include <stdexcept>
#include <string>

namespace paintings {

namespace {

struct Sink {
    std::vector<std::uint8_t> bytes;
    std::string error;
};

void writeBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    sink->bytes.insert(sink->bytes.end(), data, data + size);
}

void flushNothing(png_structp) {}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    sink->error = message;
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Kept apart from the caller's objects with destructors, since libpng leaves by longjmp.
bool writeRows(png_structp png, png_infop info, const engine::png::Image8& image,
               std::vector<png_byte>& row) {
    // Must come before the libpng calls below: onError jumps back to this point, where setjmp then
    // returns 1 and the function reports failure.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Level 4 is about three times faster than the default 6 for about 5 % more bytes.
    png_set_compression_level(png, 4);
    png_set_filter(png, 0, PNG_ALL_FILTERS);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        // Casting y first keeps the product in size_t. With width 4, row 2 starts at byte 2 * 4 *
        // 4 = 32.
        const std::uint8_t* src = &image.rgba[static_cast<std::size_t>(y) * image.width * 4];
        for (int x = 0; x < image.width; ++x) {
            row[static_cast<std::size_t>(x) * 3] = src[x * 4];
            row[static_cast<std::size_t>(x) * 3 + 1] = src[x * 4 + 1];
            row[static_cast<std::size_t>(x) * 3 + 2] = src[x * 4 + 2];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<std::uint8_t> encodeOpaquePng(const engine::png::Image8& image) {
    // The loops index rgba unchecked, so the buffer must match exactly: 2 by 3 pixels need 24
    // bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        throw std::runtime_error("PNG encoding failed: bad image size");
    }
    Sink sink;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, onError, onWarning);
    if (png == nullptr) throw std::runtime_error("PNG encoding failed: out of memory");
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 3);
    bool ok = info != nullptr;
    if (ok) {
        png_set_write_fn(png, &sink, writeBytes, flushNothing);
        ok = writeRows(png, info, image, row);
    }
    // Success and failure both pass here, so the structs are freed before the throw below.
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (!ok) throw std::runtime_error("PNG encoding failed: " + sink.error);
    // A member of a local is not moved implicitly; without std::move the bytes would be copied.
    return std::move(sink.bytes);
}

}  // namespace paintings
