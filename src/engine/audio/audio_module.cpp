/*
 * Loads clips by resource path or by file into one cache per engine, and advances the mixer each
 * frame unless a device drives it. Both loaders look in the cache first and store only clips that
 * decoded. Without an audio module in the current engine they still decode, but remember nothing.
 */
#include "engine/audio/audio_module.h"

#include "engine/core/log.h"
#include "engine/io/resources.h"

namespace engine {

void AudioModule::beginFrame() {
    // attach must have run before this, as engine_ is null until then. If a device drives the
    // mixer, advancing here too would move playback twice.
    if (!deviceDriven_) mixer_.advance(engine_->clock().unscaledDeltaTime());
}

std::shared_ptr<AudioClip> AudioModule::loadClip(std::string_view path) {
    auto* self = Engine::current().findModule<AudioModule>();
    if (self) {
        auto it = self->clips_.find(path);
        if (it != self->clips_.end()) return it->second;
    }
    // A missing or unreadable clip is reported once per engine, however often it is asked for.
    if (self && self->failed_.contains(path)) return nullptr;
    auto file = Resources::resolve(path, {".ogg", ".wav"});
    std::shared_ptr<AudioClip> clip;
    if (file)
        clip = file->extension() == ".ogg" ? AudioClip::decodeOggVorbis(*file) : AudioClip::decodeWav(*file);
    std::string reason;
    if (clip && clip->frames() == 0) {
        reason = concat("Audio clip could not be read: ", file->string(), " (no sound in it)");
        clip.reset();
    } else if (!clip) {
        reason = file ? concat("Audio clip could not be read: ", file->string())
                      : Resources::notFoundMessage(path, {".ogg", ".wav"});
    }
    if (!clip) {
        Log::error(reason);
        // The entry stays as long as the module does, so a file that appears later under this path
        // is not picked up.
        if (self) self->failed_.emplace(std::string(path), reason);
        return nullptr;
    }
    if (self) self->clips_.emplace(std::string(path), clip);
    return clip;
}

std::map<std::string, std::string, std::less<>> AudioModule::failures() {
    // Covers loadClip only, since loadClipFile records no failures. The caller gets a copy that
    // later loads do not change.
    auto* self = Engine::current().findModule<AudioModule>();
    return self ? self->failed_ : std::map<std::string, std::string, std::less<>>{};
}

std::shared_ptr<AudioClip> AudioModule::loadClipFile(const std::filesystem::path& file) {
    auto* self = Engine::current().findModule<AudioModule>();
    // Files are cached under their whole path, which no resource path can spell (it is absolute).
    const std::string key = std::filesystem::absolute(file).string();
    if (self) {
        auto it = self->clips_.find(key);
        if (it != self->clips_.end()) return it->second;
    }
    std::error_code ec;
    // With an error code this reports false instead of throwing. A missing file thus gives null
    // without a log line, and the next call looks again.
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    auto clip = file.extension() == ".wav" ? AudioClip::decodeWav(file) : AudioClip::decodeOggVorbis(file);
    if (!clip) {
        Log::error(concat("Audio file could not be read: ", file.string()));
        return nullptr;
    }
    if (self) self->clips_.emplace(key, clip);
    return clip;
}

}  // namespace engine
