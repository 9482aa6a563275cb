// splashcanvas-tool fetch-image URL OUT.png: runs the remote image loader headless against any
// server and writes what it delivered (the texture, or a square or whole sprite of it), so the
// loader, its retries and its cache can be tried by hand.
#include "app/game/game_options.h"
#include "app/tool/command_registry.h"
#include "engine/backend/headless/headless_engine.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "utils/resource_loader_manager.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using utils::ResourceLoaderManager;

// Downloads one image through the game's loader in a headless engine and saves the result as a
// PNG. The control path is fetch: it checks the options, starts the engine, calls request, turns
// frames in runUntilDelivered, and hands the ending to report. The loader's callbacks write into a
// shared Delivered, which the frame loop polls. A delivered sprite passes through cutOut before
// saving, as it may cover only part of its texture.
struct FetchOptions {
    std::string url;
    std::string out;
    std::string sprite;  // "", "square" or "whole"
    bool cache = false;
    std::string dataDir;
    double timeoutSeconds = 120.0;
    bool json = false;
};

// Filled by the loader's callbacks and polled between frames. A failure counts as an arrival, so
// the loop ends at once instead of waiting for the timeout.
struct Delivered {
    std::shared_ptr<engine::Texture2D> texture;
    std::shared_ptr<engine::Sprite> sprite;
    bool failed = false;
    bool arrived() const { return texture || sprite || failed; }
};

// The sprite's rectangle of its texture as a texture of its own.
engine::Texture2D cutOut(const engine::Sprite& sprite) {
    const auto x0 = static_cast<int>(sprite.rect().x);
    const auto y0 = static_cast<int>(sprite.rect().y);
    const auto w = static_cast<int>(sprite.rect().width);
    const auto h = static_cast<int>(sprite.rect().height);
    engine::Texture2D out(w, h, engine::TextureFormat::RGBA32, false);
    for (int y = 0; y < h; ++y) {
        // Shifts each pixel by the rectangle's corner: with a rectangle starting at (100, 0),
        // output pixel (5, 2) is read from (105, 2).
        for (int x = 0; x < w; ++x) out.setPixel(x, y, sprite.texture()->getPixel(x0 + x, y0 + y));
    }
    out.apply(false);
    return out;
}

// The callbacks hold their own reference to the result, so it stays alive for as long as the
// loader keeps them. Only the plain texture request has a failure callback; a failed sprite is
// noticed when the loader has no routine left.
void request(const FetchOptions& o, const std::shared_ptr<Delivered>& result) {
    ResourceLoaderManager& loader = ResourceLoaderManager::Instance();
    auto onSprite = [result](std::shared_ptr<engine::Sprite> s) { result->sprite = std::move(s); };
    // --cache alone also lands here, because this is the call that takes the cache flag. fetch has
    // already refused --cache with square, so no square request is turned into a whole one.
    if (o.sprite == "whole" || o.cache) {
        loader.DownloadSpriteDefault(o.url, onSprite, o.cache);
    } else if (o.sprite == "square") {
        loader.DownloadSprite(o.url, onSprite);
    } else {
        loader.DownLoadTexture(
            o.url, [result](std::shared_ptr<engine::Texture2D> t) { result->texture = std::move(t); },
            [result] { result->failed = true; });
    }
}

// Frames at about a window's pace until something arrived, the loader gave up (no routine
// left) or the time ran out; the loader's own waits count these frames.
bool runUntilDelivered(engine::Engine& engine, const Delivered& result, double timeoutSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // One frame runs before the routine count is first examined, so the loader gets a turn before
    // an idle engine is taken as the end.
    engine.runFrame();
    while (!result.arrived() && engine.routines().runningCount() > 0) {
        // Tested only after the loop condition, so an image that arrived in the last frame still
        // counts even if the time has run out. The true returned below means "not timed out"; the
        // caller must still look at what arrived.
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        engine.runFrame();
    }
    return true;
}

// An empty reason means success, and only then is details read; failing callers pass an empty
// value. With --json a failure is printed on standard output too, but the exit code is still 1.
int report(const FetchOptions& o, const std::string& reason, const nlohmann::json& details) {
    if (!reason.empty()) {
        if (o.json) {
            std::cout << nlohmann::json{{"url", o.url}, {"ok", false}, {"reason", reason}}.dump() << "\n";
        } else {
            std::cerr << "fetch-image: " << reason << "\n";
        }
        return 1;
    }
    if (o.json) {
        std::cout << details.dump() << "\n";
    } else {
        // These keys must be present in details, since indexing a const JSON object with a missing
        // key is undefined.
        std::cout << o.out << ": " << details["width"] << "x" << details["height"]
                  << (details["fromCache"].get<bool>() ? " (from the cache file)" : "") << "\n";
    }
    return 0;
}

int fetch(const FetchOptions& o) {
    if (!o.sprite.empty() && o.sprite != "square" && o.sprite != "whole") {
        return report(o, "--sprite takes square or whole", {});
    }
    if (o.cache && o.sprite == "square")
        return report(o, "--cache keeps whole images: use --sprite whole", {});
    engine::EngineConfig config;
    config.writableFolder = app::resolveDataDir(o.dataDir);
    auto engine = engine::headless::makeEngine(config);
    std::string lastError;
    // Remembers the latest message above plain log level, to explain a request that delivers
    // nothing.
    const int listener = engine::Log::addListener([&lastError](const engine::LogEntry& e) {
        if (e.level != engine::LogLevel::Log) lastError = e.message;
    });
    ResourceLoaderManager& loader = ResourceLoaderManager::Instance();
    const std::string cacheName = ResourceLoaderManager::GetCacheName(o.url);
    // Asked before the request, because a download may write that very file and would then look
    // like a cache hit.
    const bool fromCache = o.cache && loader.CheckExistCacheFile(cacheName);
    auto result = std::make_shared<Delivered>();
    request(o, result);
    const bool inTime = runUntilDelivered(*engine, *result, o.timeoutSeconds);
    // The listener refers to the local lastError, so it is removed before any of the returns
    // below.
    engine::Log::removeListener(listener);
    if (!inTime) return report(o, "timed out after " + std::to_string(o.timeoutSeconds) + " s", {});
    // Reached both when the failure callback ran and when the routines ended without a callback.
    if (!result->texture && !result->sprite) {
        return report(o, lastError.empty() ? "nothing delivered" : "nothing delivered: " + lastError, {});
    }
    const engine::Texture2D image = result->sprite ? cutOut(*result->sprite) : *result->texture;
    if (!image.savePng(o.out)) return report(o, "cannot write " + o.out, {});
    // The sprite field tells the mode actually used: --cache without --sprite gives "whole", and
    // neither option gives "none".
    nlohmann::json details{{"url", o.url},
                           {"ok", true},
                           {"out", o.out},
                           {"width", image.width()},
                           {"height", image.height()},
                           {"sprite", o.sprite.empty() ? (o.cache ? "whole" : "none") : o.sprite},
                           {"fromCache", fromCache}};
    if (o.cache) details["cacheFile"] = ResourceLoaderManager::GetCacheFilePath(cacheName);
    return report(o, "", details);
}

sctool::CommandRegistration registration{
    "fetch-image", "Download an image through the remote image loader and write what it delivered",
    [](CLI::App& sub) {
        auto o = std::make_shared<FetchOptions>();
        sub.add_option("URL", o->url, "http(s):// or file:// URL of a PNG or JPEG image")->required();
        sub.add_option("OUT", o->out, "PNG file to write")->required();
        sub.add_option("--sprite", o->sprite, "Deliver a sprite: square (centred square) or whole");
        sub.add_flag("--cache", o->cache,
                     "Go through the cache file in the writable folder (a whole sprite)");
        sub.add_option("--data-dir", o->dataDir, "Writable folder (holds the cache files)");
        sub.add_option("--timeout", o->timeoutSeconds, "Give up after this many seconds (default 120)");
        sub.add_flag("--json", o->json, "Machine-readable output");
        // The parsed values are written into o after this function returns, so the action keeps it
        // alive.
        return [o]() -> int { return fetch(*o); };
    }};

}  // namespace
