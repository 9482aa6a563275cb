/*
 * Turns resource paths and PNG file paths into shared textures and sprites, keeping one cache and
 * one failure list in the current engine's module. A load looks in the cache, then in the
 * failures, and only then reads the disk and records the outcome. Preloading fills the same cache
 * ahead of time, so later loads of those paths are plain lookups. Sprites are built anew on each
 * call over the shared texture.
 */
#include "engine/render/texture_resources.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/parallel_for.h"
#include "engine/core/usable_cores.h"
#include "engine/render/png_codec.h"
#include "engine/io/resources.h"

namespace engine {
namespace {
// Null when the current engine has no such module. The loads then still work, but nothing is
// remembered: each call reads the file again and logs a failure again.
TextureResources* module() {
    return Engine::current().findModule<TextureResources>();
}

// `loaded` must hold a texture, as it is dereferenced unchecked.
std::shared_ptr<Texture2D> decoded(std::optional<Texture2D> loaded) {
    auto texture = std::make_shared<Texture2D>(std::move(*loaded));
    texture->setFilterMode(FilterMode::Trilinear);
    return texture;
}

std::shared_ptr<Sprite> wholeSprite(std::shared_ptr<Texture2D> texture) {
    if (!texture) return nullptr;
    // The size is read before the texture is moved into the sprite. A 640x480 texture gives a
    // sprite of 6.4 by 4.8 units.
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
    auto texture = decoded(std::move(loaded));
    if (self) self->cache_.emplace(std::string(path), texture);
    return texture;
}

void TextureResources::preload(std::span<const std::string> paths) {
    TextureResources* self = module();
    if (!self) return;  // nowhere to keep them
    struct Wanted {
        const std::string* path;
        std::filesystem::path file;
        std::optional<png::Image8> image;
    };
    std::vector<Wanted> wanted;
    for (const std::string& path : paths) {
        if (self->cache_.contains(path) || self->failed_.contains(path)) continue;
        // A path listed twice would otherwise be decoded twice, since the cache is filled only
        // after the decoding.
        if (std::any_of(wanted.begin(), wanted.end(), [&](const Wanted& w) { return *w.path == path; })) continue;
        if (auto file = Resources::resolve(path, {".png"})) wanted.push_back({&path, std::move(*file), std::nullopt});
    }
    // Each task writes only its own element and the vector no longer grows, so the tasks need no
    // lock. The cache is touched only afterwards, on the calling thread.
    parallelFor(wanted.size(), std::max(1, usableCores()), [&wanted](std::size_t i) {
        std::string ignored;  // the load that asks for it reads it again and reports why
        wanted[i].image = Texture2D::decodePngFile(wanted[i].file, ignored);
    });
    for (Wanted& w : wanted) {
        if (w.image) self->cache_.emplace(*w.path, decoded(Texture2D::fromDecodedPng(std::move(*w.image))));
    }
}

std::shared_ptr<Texture2D> TextureResources::loadTextureFile(const std::filesystem::path& file) {
    TextureResources* self = module();
    // An absolute path never collides with a resource path.
    const std::string key = std::filesystem::absolute(file).string();
    // The key is absolute but not normalised: "a/../b.png" and "b.png" get separate entries.
    if (self) {
        auto it = self->cache_.find(key);
        if (it != self->cache_.end()) return it->second;
    }
    if (self && self->failed_.contains(key)) return nullptr;
    std::error_code ec;
    // A file that is not there is neither logged nor remembered, so it can still load once it
    // appears.
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    auto loaded = Texture2D::loadPng(file);
    if (!loaded) {
        const std::string reason = concat("Resource could not be read: ", key);
        Log::error(reason);
        if (self) self->failed_.emplace(key, reason);
        return nullptr;
    }
    auto texture = decoded(std::move(loaded));
    if (self) self->cache_.emplace(key, texture);
    return texture;
}

std::shared_ptr<Sprite> TextureResources::loadSprite(std::string_view path) {
    return wholeSprite(loadTexture(path));
}

std::shared_ptr<Sprite> TextureResources::loadSpriteFile(const std::filesystem::path& file) {
    return wholeSprite(loadTextureFile(file));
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
