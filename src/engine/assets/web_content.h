// A finished web request's content as a texture (PNG or JPEG), a sound clip (Ogg Vorbis or WAV)
// or an asset package. Each is decoded from the bytes once and held by the request, so the
// request's releasing also releases it.
#pragma once

#include "engine/assets/asset_package.h"
#include "engine/audio/audio_clip.h"
#include "engine/io/web_request.h"
#include "engine/render/texture_2d.h"

#include <memory>

namespace engine {

class WebContent final {
public:
    // Absent (logged) while the request runs, after it failed or was disposed, or when its bytes
    // are not such content.
    static std::shared_ptr<Texture2D> texture(WebRequest& request);
    static std::shared_ptr<AudioClip> audioClip(WebRequest& request);
    static std::shared_ptr<AssetPackage> assetPackage(WebRequest& request);
};

}  // namespace engine
