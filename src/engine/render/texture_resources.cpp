#include "engine/render/texture_resources.h"

#include "engine/core/log.h"
#include "engine/io/resources.h"

namespace engine {
namespace {
TextureResources* module() {
    return Engine::current().findModule<TextureResources>();
}

std::shared_ptr<Texture2D> readPng(const std::filesystem::path& file, std::string_view name) {
    auto loaded = Texture2D::loadPng(file);
    if (!loaded) {
        Log::error(concat("Resource could not be read: ", name));
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(std::move(*loaded));
    texture->setFilterMode(FilterMode::Trilinear);
    return texture;
}

std::shared_ptr<Sprite> wholeSprite(std::shared_ptr<Texture2D> texture) {
    if (!texture) return nullptr;
    const Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return Sprite::create(std::move(texture), whole, {0.5f, 0.5f}, 100.0f);
}
}  // namespace

std::shared_ptr<Texture2D> TextureResources::loadTexture(std::string_view path) {
    TextureResources* self = module();
    if (self) {
        auto it = self->cache_.find(path);
        if (it != self->cache_.end()) return it->second;
    }
    auto file = Resources::resolve(path, {".png"});
    if (!file) return nullptr;
    auto texture = readPng(*file, path);
    if (self && texture) self->cache_.emplace(std::string(path), texture);
    return texture;
}

std::shared_ptr<Texture2D> TextureResources::loadTextureFile(const std::filesystem::path& file) {
    TextureResources* self = module();
    // An absolute path never collides with a resource path.
    const std::string key = std::filesystem::absolute(file).string();
    if (self) {
        auto it = self->cache_.find(key);
        if (it != self->cache_.end()) return it->second;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    auto texture = readPng(file, key);
    if (self && texture) self->cache_.emplace(key, texture);
    return texture;
}

std::shared_ptr<Sprite> TextureResources::loadSprite(std::string_view path) {
    return wholeSprite(loadTexture(path));
}

std::shared_ptr<Sprite> TextureResources::loadSpriteFile(const std::filesystem::path& file) {
    return wholeSprite(loadTextureFile(file));
}

void TextureResources::unloadUnused() {
    if (TextureResources* self = module()) self->cache_.clear();
}

}  // namespace engine
