// PNG bytes of an opaque picture: RGB without the alpha channel and a quicker zlib level than
// the engine's general encoder, since the paintings are the bulk of the game's content.
#pragma once

#include "engine/render/png_codec.h"

#include <cstdint>
#include <vector>

namespace paintings {

// Drops alpha (the pictures are opaque); throws std::runtime_error on failure.
std::vector<std::uint8_t> encodeOpaquePng(const engine::png::Image8& image);

}  // namespace paintings
