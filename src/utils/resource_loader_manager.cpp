/*
 * Turns image URLs into textures and sprites through maps of finished downloads, textures and
 * sprites. A request tries the map nearest to its result first and then falls back: from sprite to
 * texture, to a kept download, and last to DownloadFileUtil. DownloadSprite adds a list of waiting
 * callbacks in front of this chain, and DownloadSpriteDefault an optional PNG file on disk. An
 * answer may arrive before the call returns or much later, so the stored callbacks look the
 * manager up through Instance() again. Release runs the other way: destroying a texture also
 * forgets the sprites cut from it.
 */
#include "utils/resource_loader_manager.h"

#include "engine/assets/web_content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "utils/download_file_util.h"
#include "utils/encryption.h"
#include "utils/file_utilities.h"

#include <cctype>
#include <exception>
#include <filesystem>

namespace utils {
namespace {

// What DownLoadTexture hands the download routine: a stall limit of 5 and three retries.
constexpr float kTextureTimeout = 5.0f;
constexpr int kTextureDownloadRetries = 3;
// Hex digits of the URL's digest that lead a cache name.
constexpr std::size_t kDigestDigits = 16;

// The cast matters because std::isalnum is undefined for a negative char, which a byte of UTF-8
// text can be. In the default C locale such bytes are refused, so a two-byte letter becomes two
// underscores in safeFileName.
bool safeFileChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

// The query is searched too: "a/b.png?u=c/d" gives "d". A text without a separator comes back
// unchanged, and one that ends in a separator gives the empty string.
std::string lastSegment(const std::string& url) {
    const std::size_t cut = url.find_last_of("/\\,");
    return cut == std::string::npos ? url : url.substr(cut + 1);
}

std::string safeFileName(const std::string& name) {
    std::string out = name;
    for (char& c : out) {
        if (!safeFileChar(c)) c = '_';
    }
    return out;
}

// A path as a file URL carries it: characters other than unreserved ones and "/" as %XX, so the
// file:// reader, which decodes %XX, reads back the same path.
std::string fileUrlOf(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    for (char c : path) {
        // Unsigned, so that u >> 4 stays within 0 to 15; a negative char would index outside the
        // digits.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            // A space, 0x20, becomes "%20": the high half 2 first, then the low half 0.
            out.push_back('%');
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 15]);
        }
    }
    return out;
}

// Query parts may carry tokens; log lines leave them out.
std::string withoutQuery(const std::string& url) {
    // With neither mark present, find_first_of gives npos and substr returns the whole URL.
    return url.substr(0, url.find_first_of("?#"));
}

// The result can be null, so both callers test it before they store it.
std::shared_ptr<engine::Sprite> spriteOf(const std::shared_ptr<engine::Texture2D>& texture, int x, int y,
                                         int width, int height) {
    return engine::Sprite::create(texture,
                                  engine::Rect{static_cast<float>(x), static_cast<float>(y),
                                               static_cast<float>(width), static_cast<float>(height)},
                                  {0.5f, 0.5f});
}

}  // namespace

ResourceLoaderManager& ResourceLoaderManager::Instance() {
    return engine::Engine::current().local<ResourceLoaderManager>();
}

// ---- Downloads ----------------------------------------------------------------------------

void ResourceLoaderManager::DownLoadTexture(const std::string& url, TextureCallback callback,
                                            ErrorCallback error, bool needRetry, int maxRetry, float wait) {
    if (url.empty()) {
        if (error) error();
        return;
    }
    // A kept texture is delivered before this call returns, so a caller must have its own state
    // ready beforehand, as DownloadSprite does.
    if (auto it = dicTextureLoader.find(url); it != dicTextureLoader.end()) {
        if (callback) callback(it->second);
        return;
    }
    if (const Request kept = GetWWW(url)) {
        if (auto texture = engine::WebContent::texture(*kept)) {
            dicTextureLoader[url] = texture;
            if (callback) callback(texture);
            return;
        }
        // A kept download that is no image would answer nothing for ever: forget it, report it.
        ClearWWW(url);
        if (error) error();
        return;
    }
    // Copies all the arguments, because a failed round hands them to onTextureFailed to start the
    // next one.
    auto handler = [url, callback, error, needRetry, maxRetry, wait](const Request& request) {
        ResourceLoaderManager& self = Instance();
        std::shared_ptr<engine::Texture2D> texture;
        if (request && request->error().empty()) {
            texture = engine::WebContent::texture(*request);
            // A body that is no image must not stay kept, or the URL could never load again.
            if (!texture) self.ClearWWW(url);
        }
        // A request that failed and a body that is no image both end here. Each failed round logs
        // its own warning, even when another round follows.
        if (!texture) {
            engine::Log::warning(engine::concat("Download failed: ", withoutQuery(url), ": ",
                                                !request                   ? "gave up"
                                                : request->error().empty() ? "not an image"
                                                                           : request->error()));
            self.onTextureFailed(url, callback, error, needRetry, maxRetry, wait);
            return;
        }
        self.dicTextureLoader[url] = texture;
        if (callback) callback(texture);
    };
    DownloadFileUtil::Instance().OnDownloadFile(
        url, handler, [](float) {}, kTextureTimeout, true, kTextureDownloadRetries, wait);
}

// Starts another round or gives up. With needRetry and a maxRetry of 2 there are at most three
// rounds: the first, one with 1 left and one with 0 left, after which error is called. Each round
// begins at the top of DownLoadTexture, so a texture stored meanwhile by another request answers
// it without a download.
void ResourceLoaderManager::onTextureFailed(const std::string& url, TextureCallback callback,
                                            ErrorCallback error, bool needRetry, int maxRetry, float wait) {
    if (!needRetry || maxRetry <= 0) {
        if (error) error();
        return;
    }
    --maxRetry;
    DownLoadTexture(url, std::move(callback), std::move(error), true, maxRetry, wait);
    engine::Log::error("retry: " + std::to_string(maxRetry));
}

void ResourceLoaderManager::DownloadSprite(const std::string& url, SpriteCallback callback) {
    if (url.empty()) return;
    if (auto it = dicSpriteLoader.find(url); it != dicSpriteLoader.end()) {
        if (callback) callback(it->second);
        return;
    }
    // A request for this URL is already running, so the callback joins its list instead of
    // starting a second one. If that request fails, the whole list is dropped uncalled.
    if (auto it = dicWait.find(url); it != dicWait.end()) {
        it->second.push_back(std::move(callback));
        return;
    }
    // Must come before DownLoadTexture, which may answer at once from a kept texture:
    // deliverSquareSprite would then find nobody to tell, and this callback would stay in the list
    // uncalled.
    dicWait[url].push_back(std::move(callback));
    DownLoadTexture(
        url,
        [url](const std::shared_ptr<engine::Texture2D>& texture) {
            Instance().deliverSquareSprite(url, texture);
        },
        [url] { Instance().dicWait.erase(url); });
}

void ResourceLoaderManager::deliverSquareSprite(const std::string& url,
                                                const std::shared_ptr<engine::Texture2D>& texture) {
    // The list is taken out and its entry erased before any callback runs. A callback may
    // therefore ask for the same URL again without touching the vector being walked, and the early
    // returns below leave no entry behind.
    std::vector<SpriteCallback> waiting;
    if (auto it = dicWait.find(url); it != dicWait.end()) {
        waiting = std::move(it->second);
        dicWait.erase(it);
    }
    if (!texture) return;
    const int width = texture->width();
    const int height = texture->height();
    // A 300 by 200 image gives x = 150 - 100 = 50 and a side of 200; a 200 by 300 one gives y =
    // 50. Equal sides take the second branch with offset 0.
    std::shared_ptr<engine::Sprite> sprite =
        height < width ? spriteOf(texture, width / 2 - height / 2, 0, height, height)
                       : spriteOf(texture, 0, height / 2 - width / 2, width, width);
    if (!sprite) return;
    // Stored before the callbacks run, so one that asks again is answered from the map.
    dicSpriteLoader[url] = sprite;
    for (const SpriteCallback& callback : waiting) {
        if (callback) callback(sprite);
    }
}

// With cacheLocal the first call downloads the image and writes its PNG. Once that file exists,
// the key changes from the URL to the file's own URL, and the sprite and texture are kept under
// that key instead. The callback is not called when the download fails.
void ResourceLoaderManager::DownloadSpriteDefault(const std::string& url, SpriteCallback callback,
                                                  bool cacheLocal) {
    const std::string cacheName = GetCacheName(url);
    if (url.empty()) return;
    std::string key = url;
    bool isLocal = false;
    if (cacheLocal && CheckExistCacheFile(cacheName)) {
        key = GetPathFileCache(cacheName);
        isLocal = true;
    }
    if (auto it = dicSpriteLoader.find(key); it != dicSpriteLoader.end()) {
        // An entry whose sprite has lost its texture is no answer; it is dropped and the image
        // loaded again.
        if (it->second && it->second->texture()) {
            if (callback) callback(it->second);
            return;
        }
        dicSpriteLoader.erase(it);
    }
    auto deliver = [key, cacheName, cacheLocal, isLocal,
                    callback](const std::shared_ptr<engine::Texture2D>& texture) {
        ResourceLoaderManager& self = Instance();
        auto sprite = spriteOf(texture, 0, 0, texture->width(), texture->height());
        if (!sprite) return;
        self.dicSpriteLoader[key] = sprite;
        // An image read from the cache file is not written back to it. The result of the save is
        // ignored, so a failed write still delivers the sprite.
        if (cacheLocal && !isLocal) self.SaveToLocalCacheFile(*texture, cacheName);
        if (callback) callback(sprite);
    };
    // A cache file that no longer reads (damaged on disk) is dropped and the image fetched again.
    auto failed = [url, cacheName, callback, cacheLocal, isLocal] {
        // Only a cached copy gets a second chance: with its file gone, the new call goes to the
        // URL.
        if (!isLocal) return;
        engine::Log::warning("Cache file unreadable, downloading again: " + cacheName);
        std::error_code ignored;
        std::filesystem::remove(GetCacheFilePath(cacheName), ignored);
        Instance().DownloadSpriteDefault(url, callback, cacheLocal);
    };
    DownLoadTexture(key, deliver, failed);
}

// ---- Kept downloads -------------------------------------------------------------------------

ResourceLoaderManager::Request ResourceLoaderManager::GetWWW(const std::string& url) const {
    if (url.empty()) return nullptr;
    auto it = dicResourceLoader.find(url);
    // An entry that failed or was disposed counts as absent, but stays in the map until it is
    // replaced or erased.
    if (it == dicResourceLoader.end() || !it->second || !it->second->error().empty() ||
        it->second->isDisposed())
        return nullptr;
    return it->second;
}

void ResourceLoaderManager::AddWWW(const std::string& key, const Request& w) {
    // A failed download is ignored, so it does not push out a good one kept earlier under the same
    // key.
    if (w && w->error().empty()) dicResourceLoader[key] = w;
}

void ResourceLoaderManager::ClearWWW(const std::string& url) {
    dicResourceLoader.erase(url);
}

// ---- Cache files ----------------------------------------------------------------------------

std::string ResourceLoaderManager::GetCacheName(const std::string& url) {
    // For a URL ending in "/my pic.png?v=2" the name is 16 digest digits, "_" and
    // "my_pic.png_v_2". A URL that ends in "/" has no segment and gets the digest alone.
    const std::string digest = Encryption::GetMD5Hash(url).substr(0, kDigestDigits);
    const std::string segment = safeFileName(lastSegment(url));
    return segment.empty() ? digest : digest + "_" + segment;
}

std::string ResourceLoaderManager::GetCacheFilePath(const std::string& file) {
    // Cleaning a name from GetCacheName again changes nothing. In any other name a "/" becomes
    // "_", so the name cannot lead into another folder.
    std::string name = safeFileName(file);
    if (name.empty()) return {};
    if (name.find(".png") == std::string::npos) name += ".png";
    return FileUtilities::GetWritablePath(name);
}

bool ResourceLoaderManager::SaveToLocalCacheFile(const engine::Texture2D& tex,
                                                 const std::string& file) const {
    const std::string path = GetCacheFilePath(file);
    const std::vector<std::uint8_t> png = tex.encodeToPng();
    if (path.empty() || png.empty()) return false;
    return FileUtilities::SaveFile(png, path, true).has_value();
}

bool ResourceLoaderManager::CheckExistCacheFile(const std::string& file) const {
    const std::string path = GetCacheFilePath(file);
    std::error_code ignored;
    // With the error_code argument a file system error reads as "no file" instead of throwing.
    return !path.empty() && std::filesystem::is_regular_file(path, ignored);
}

std::string ResourceLoaderManager::GetPathFileCache(const std::string& file) const {
    const std::string path = GetCacheFilePath(file);
    return path.empty() ? std::string() : fileUrlOf(path);
}

// ---- Releasing ------------------------------------------------------------------------------

void ResourceLoaderManager::forgetSpritesOf(const engine::Texture2D* texture) {
    std::erase_if(dicSpriteLoader, [texture](const auto& entry) {
        return !entry.second || entry.second->texture().get() == texture;
    });
}

// Empties the texture's pixels, so its memory goes even where someone still holds it, and forgets
// the sprites made from it, so none is handed out over a destroyed texture.
void ResourceLoaderManager::destroyTexture(const std::shared_ptr<engine::Texture2D>& texture) {
    // Only dicSpriteLoader is tidied here; the caller must erase the texture's own entry in
    // dicTextureLoader.
    if (!texture) return;
    forgetSpritesOf(texture.get());
    *texture = engine::Texture2D(1, 1, engine::TextureFormat::RGBA32, false);
}

void ResourceLoaderManager::DisposeWWW(const std::string& url, const Request& w) {
    if (!w) return;
    // A throw skips the erasing, so the entries of the URL stay. Nothing checks that w is the
    // download kept under url: the caller must pass a matching pair.
    try {
        if (auto package = w->heldContent<engine::AssetPackage>()) {
            package->unload(false);
        } else if (auto texture = w->heldContent<engine::Texture2D>()) {
            destroyTexture(texture);
        }
        w->dispose();
        dicSpriteLoader.erase(url);
        dicTextureLoader.erase(url);
        dicResourceLoader.erase(url);
    } catch (const std::exception& e) {
        engine::Log::error("Unload Resource Exception:" + url + e.what());
    }
}

void ResourceLoaderManager::FreeAudioAndAssetBundle() {
    std::vector<std::string> released;
    try {
        for (const auto& [url, w] : dicResourceLoader) {
            if (!w || !w->error().empty()) continue;
            const auto package = w->heldContent<engine::AssetPackage>();
            if (package) package->unload(true);
            // The URL test catches sound by name, also with a query behind ".mp3"; the second test
            // catches sound under other names.
            const bool audio = url.find(".mp3") != std::string::npos || w->heldContent<engine::AudioClip>();
            if (package || audio) {
                w->dispose();
                released.push_back(url);
            }
        }
    } catch (const std::exception& e) {
        engine::Log::error(std::string("Unload Resource Exception:") + e.what());
    }
    // Erasing inside the loop above would invalidate its iterator. Done here, it also drops what
    // was released before an exception cut the loop short.
    for (const std::string& url : released) dicResourceLoader.erase(url);
}

// The waiting list is left alone, so a DownloadSprite still running delivers later and fills the
// maps anew.
void ResourceLoaderManager::FreeMemory() {
    try {
        for (const auto& [url, w] : dicResourceLoader) {
            if (!w) continue;
            if (auto package = w->heldContent<engine::AssetPackage>()) package->unload(true);
            w->releaseContent<engine::AudioClip>();
            destroyTexture(w->heldContent<engine::Texture2D>());
            w->dispose();
        }
    } catch (const std::exception& e) {
        engine::Log::error(std::string("Unload Resource Exception:") + e.what());
    }
    dicSpriteLoader.clear();
    dicTextureLoader.clear();
    dicResourceLoader.clear();
}

void ResourceLoaderManager::RemoveTexture(const std::string& key) {
    auto it = dicTextureLoader.find(key);
    if (it == dicTextureLoader.end()) {
        engine::Log::error("Unload Resource Not Find");
        return;
    }
    const std::shared_ptr<engine::Texture2D> texture = it->second;
    destroyTexture(texture);
    dicTextureLoader.erase(key);
    // The kept download must go too, or the next DownLoadTexture would be answered from it instead
    // of loading afresh.
    if (auto kept = dicResourceLoader.find(key); kept != dicResourceLoader.end()) {
        if (kept->second) kept->second->releaseContent<engine::Texture2D>();
        dicResourceLoader.erase(kept);
    }
}

}  // namespace utils
