// Resamples a texture to a new size by drawing it, filtered through its mipmaps, into an
// off-screen render target and reading the target back. The coverage mask resizes its splash
// shapes with it.
#pragma once

#include <memory>

#include "engine/render/texture_2d.h"

class TextureScaler final {
public:
    TextureScaler() = delete;

    // A new texture of exactly width x height pixels (sizes below 1 become 1), 8 bits per RGBA
    // channel, with mipmaps and readable pixels, holding `src` resampled in the same orientation.
    // Sets `src`'s filter mode to `mode` and rebuilds its mipmaps first, so a shrink averages the
    // texels it covers instead of skipping them.
    static std::shared_ptr<engine::Texture2D> scaled(engine::Texture2D& src, int width, int height,
                                                     engine::FilterMode mode = engine::FilterMode::Trilinear);
};
