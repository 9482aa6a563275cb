/*
 * Turns the bytes of a finished web request into a texture, a sound clip or an asset package. The
 * public functions differ only in the decoding lambda they hand to one shared template. That
 * template looks for content the request already holds, then checks that the request can be read,
 * then decodes and stores the result in the request.
 */
#include "engine/assets/web_content.h"

#include "engine/core/log.h"

namespace engine {
namespace {

bool readable(const WebRequest& request, std::string_view what) {
    if (request.isDone() && request.error().empty() && !request.isDisposed()) return true;
    Log::error(concat("Web request ", request.url(), " has no ", what, ": ",
                      request.isDone() ? (request.isDisposed() ? "disposed" : request.error()) : "not done"));
    return false;
}

// The content held by the request, else the decoded one, which the request then holds.
template <typename T, typename Decode>
std::shared_ptr<T> heldOrDecoded(WebRequest& request, std::string_view what, Decode decode) {
    if (auto held = request.heldContent<T>()) return held;
    if (!readable(request, what)) return nullptr;
    std::shared_ptr<T> made = decode(request);
    if (!made) {
        Log::error(concat("Web request ", request.url(), " is not a readable ", what));
        return nullptr;
    }
    // Reached only after a successful decode, so bytes that fail are decoded and logged again on
    // the next call.
    request.holdContent(made);
    return made;
}

}  // namespace

std::shared_ptr<Texture2D> WebContent::texture(WebRequest& request) {
    return heldOrDecoded<Texture2D>(request, "texture", [](WebRequest& r) -> std::shared_ptr<Texture2D> {
        auto decoded = Texture2D::loadImageFromMemory(r.bytes());
        return decoded ? std::make_shared<Texture2D>(std::move(*decoded)) : nullptr;
    });
}

std::shared_ptr<AudioClip> WebContent::audioClip(WebRequest& request) {
    return heldOrDecoded<AudioClip>(request, "audio clip",
                                    [](WebRequest& r) { return AudioClip::decode(r.bytes(), r.url()); });
}

std::shared_ptr<AssetPackage> WebContent::assetPackage(WebRequest& request) {
    return heldOrDecoded<AssetPackage>(request, "asset package", [](WebRequest& r) {
        std::string error;
        auto package = AssetPackage::fromBytes(r.bytes(), error);
        // The specific reason is logged here; the template then adds its general line, so a bad
        // archive leaves two log entries.
        if (!package) Log::error(concat("Asset package ", r.url(), ": ", error));
        return package;
    });
}

}  // namespace engine
