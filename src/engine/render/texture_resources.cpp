#include "engine/render/texture_resources.h"

#include "engine/core/log.h"
#include "engine/io/resources.h"

namespace engine {
namespace {
TextureResources* module() {
    return Engine::current().findModule<TextureResources>();
}
}  // namespace

std::shared_ptr<Texture2D> TextureResources::loadTexture(std::string_view path) {
    TextureResources* self = module();
    if (self) {
        auto it = self->cache_.find(path);
        if (it != self->cache_.end()) return it->second;
    }
    // A missing or unreadable resource is reported once per engine, however often it is asked for.
    if (self && self->failed_.contains(path)) return nullptr;
    auto file = Resources::resolve(path, {".png"});
    auto loaded = file ? Texture2D::loadPng(*file) : std::nullopt;
    if (!loaded) {
        const std::string reason = file ? concat("Resource could not be read: ", file->string())
                                        : Resources::notFoundMessage(path, {".png"});
        Log::error(reason);
        if (self) self->failed_.emplace(std::string(path), reason);
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(std::move(*loaded));
    texture->setFilterMode(FilterMode::Trilinear);
    if (self) self->cache_.emplace(std::string(path), texture);
    return texture;
}

std::shared_ptr<Sprite> TextureResources::loadSprite(std::string_view path) {
    auto texture = loadTexture(path);
    if (!texture) return nullptr;
    return Sprite::create(
        texture, Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
        {0.5f, 0.5f}, 100.0f);
}

std::map<std::string, std::string, std::less<>> TextureResources::failures() {
    TextureResources* self = module();
    return self ? self->failed_ : std::map<std::string, std::string, std::less<>>{};
}

void TextureResources::unloadUnused() {
    // Failures stay known: a missing file is reported once per engine, not once per scene.
    if (TextureResources* self = module()) self->cache_.clear();
}

}  // namespace engine
