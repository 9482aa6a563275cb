// Textures and sprites from the packaged resources ("Paintings/Painting-8792" finds
// Paintings/Painting-8792.png). A path loads once per engine: later loads share the texture.
#pragma once

#include "engine/core/engine.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_2d.h"

#include <filesystem>
#include <map>
#include <span>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class TextureResources final : public EngineModule {
public:
    // Absent when there is no such resource or it cannot be read (logged once per path).
    static std::shared_ptr<Texture2D> loadTexture(std::string_view path);
    // A sprite over the whole texture, pivot at its centre, 100 pixels per unit.
    static std::shared_ptr<Sprite> loadSprite(std::string_view path);
    // Decodes these resources' pictures side by side on the usable cores, ahead of the loads that
    // will ask for them (a scene's art), and returns when all are decoded. Missing or undecodable
    // pictures are left to those loads, which report them as they always do.
    static void preload(std::span<const std::string> paths);
    // The paths that could not be loaded in this engine, with the reason logged for each.
    static std::map<std::string, std::string, std::less<>> failures();
    // The same for a PNG file outside the resources (a player's song's painting in the writable
    // folder), cached under its whole path.
    static std::shared_ptr<Texture2D> loadTextureFile(const std::filesystem::path& file);
    static std::shared_ptr<Sprite> loadSpriteFile(const std::filesystem::path& file);
    // Drops every cached texture (unloading unused assets).
    static void unloadUnused();

private:
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> cache_;
    std::map<std::string, std::string, std::less<>> failed_;  // path -> the reason logged for it
};

}  // namespace engine
