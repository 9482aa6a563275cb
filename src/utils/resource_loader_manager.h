// Downloads images by URL and hands them out as textures or sprites, keeping every finished
// download, texture and sprite under its URL, optionally keeping images as PNG files in the
// writable folder; and releases what it holds (sound, asset packages, textures, downloads).
// Main thread only. Its state belongs to the running engine: a new engine starts empty.
#pragma once

#include "engine/io/web_request.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_2d.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace utils {

class ResourceLoaderManager final {
public:
    using Request = std::shared_ptr<engine::WebRequest>;
    using TextureCallback = std::function<void(std::shared_ptr<engine::Texture2D>)>;
    using SpriteCallback = std::function<void(std::shared_ptr<engine::Sprite>)>;
    using ErrorCallback = std::function<void()>;

    // The current engine's loader, made on first use.
    static ResourceLoaderManager& Instance();

    // Delivers the texture of `url` to `callback`: kept, from a kept download, or downloaded
    // (three quick attempts, then `maxRetry` more rounds when `needRetry`). `error` hears of an
    // empty URL and of a download that failed or brought no image.
    void DownLoadTexture(const std::string& url, TextureCallback callback = nullptr,
                         ErrorCallback error = nullptr, bool needRetry = false, int maxRetry = 0,
                         float wait = 0.0f);
    // Delivers the largest centred square of the image as a sprite. Callers asking while the
    // download runs are told too; a failed download tells no one and may be asked for again.
    void DownloadSprite(const std::string& url, SpriteCallback callback = nullptr);
    // Delivers a sprite of the whole image, through the cache file when `cacheLocal`.
    void DownloadSpriteDefault(const std::string& url, SpriteCallback callback = nullptr,
                               bool cacheLocal = false);

    const std::map<std::string, Request>& GetLoader() const { return dicResourceLoader; }
    // The kept download of `url` if it finished without error; none for an empty URL.
    Request GetWWW(const std::string& url) const;
    // Keeps `w` under `key` (replacing an earlier one) if it finished without error.
    void AddWWW(const std::string& key, const Request& w);
    // Forgets the kept download of `url` without releasing it.
    void ClearWWW(const std::string& url);

    // The cache name of a URL: its last segment (after the last "/", "\" or ","), with characters
    // a file name should not carry replaced by "_", after a digest of the whole URL, so two URLs
    // never share a cache file.
    static std::string GetCacheName(const std::string& url);
    // Writes the texture as PNG to the cache file of the cache name (all or nothing).
    bool SaveToLocalCacheFile(const engine::Texture2D& tex, const std::string& file) const;
    bool CheckExistCacheFile(const std::string& file) const;
    // "file://" + the cache file's full path ("" for an empty name).
    std::string GetPathFileCache(const std::string& file) const;
    // The cache file's full path: the writable folder, the cache name made safe, and ".png"
    // unless the name holds ".png" already; "" for an empty name.
    static std::string GetCacheFilePath(const std::string& file);

    // Releases one download and forgets `url` in every map.
    void DisposeWWW(const std::string& url, const Request& w);
    // Releases downloads of sound and of asset packages (with the assets taken from them).
    void FreeAudioAndAssetBundle();
    // Releases every download; the maps are emptied even when a release fails.
    void FreeMemory();
    // Destroys the texture kept under `key`, with the sprites made from it.
    void RemoveTexture(const std::string& key);

    // Read access for tools and checks.
    const std::map<std::string, std::shared_ptr<engine::Texture2D>>& Textures() const {
        return dicTextureLoader;
    }
    const std::map<std::string, std::shared_ptr<engine::Sprite>>& Sprites() const { return dicSpriteLoader; }
    std::size_t WaitingCount() const { return dicWait.size(); }

private:
    void deliverSquareSprite(const std::string& url, const std::shared_ptr<engine::Texture2D>& texture);
    void onTextureFailed(const std::string& url, TextureCallback callback, ErrorCallback error,
                         bool needRetry, int maxRetry, float wait);
    void forgetSpritesOf(const engine::Texture2D* texture);
    void destroyTexture(const std::shared_ptr<engine::Texture2D>& texture);

    std::map<std::string, Request> dicResourceLoader;
    std::map<std::string, std::shared_ptr<engine::Texture2D>> dicTextureLoader;
    std::map<std::string, std::shared_ptr<engine::Sprite>> dicSpriteLoader;
    std::map<std::string, std::vector<SpriteCallback>> dicWait;
};

}  // namespace utils
