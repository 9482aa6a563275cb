// JPEG bytes to 8-bit RGBA rows on libjpeg-turbo's TurboJPEG interface (no error jumps reach our
// code). Rows are top-first, as in png::Image8, under the same size limits as PNG.
#pragma once

#include "engine/render/png_codec.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine::jpeg {

// Whether the bytes start as a JPEG file does (the start-of-image marker).
bool looksLikeJpeg(std::span<const std::uint8_t> bytes);

// Baseline and progressive JPEG, greyscale or colour, converted to opaque RGBA. On failure
// returns absent with the reason in `error`.
std::optional<png::Image8> decode(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace engine::jpeg
