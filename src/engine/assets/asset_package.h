// An asset package: named assets (images, sound clips, other files) downloaded as one archive and
// loaded from it by name. The archive is a POSIX tar (ustar) file of plain members, which any
// build machine makes with `tar`. Unloading drops the archive and, when asked, also the assets
// already taken from it, as a game does when it leaves the content a package brought.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/render/texture_2d.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AssetPackage final {
public:
    // Absent, with the reason in `error`, when the bytes are not a readable archive.
    static std::shared_ptr<AssetPackage> fromBytes(std::span<const std::uint8_t> bytes, std::string& error);

    // Member names in archive order (folders as "Sprites/a.png").
    std::vector<std::string> names() const;
    bool isLoaded() const { return loaded_; }

    // Absent for an unknown name, an unloaded package or content that does not decode. Each
    // asset is decoded once; later loads share it.
    std::optional<std::vector<std::uint8_t>> loadBytes(const std::string& name) const;
    std::shared_ptr<Texture2D> loadTexture(const std::string& name);
    std::shared_ptr<AudioClip> loadAudioClip(const std::string& name);
    // Assets taken from the package and not yet unloaded.
    std::size_t loadedAssetCount() const { return textures_.size() + clips_.size(); }

    // Drops the archive. With `unloadAllLoadedObjects` the textures taken from it are emptied to
    // 1 x 1 transparent pixels (their memory goes even where someone still holds them) and the
    // sound clips are let go. Throws std::logic_error for a package already unloaded.
    void unload(bool unloadAllLoadedObjects);

private:
    std::map<std::string, std::vector<std::uint8_t>> members_;
    std::vector<std::string> order_;
    std::map<std::string, std::shared_ptr<Texture2D>> textures_;
    std::map<std::string, std::shared_ptr<AudioClip>> clips_;
    bool loaded_ = true;
};

}  // namespace engine
