#include "engine/audio/audio_module.h"

#include "engine/core/log.h"
#include "engine/io/resources.h"

namespace engine {

void AudioModule::beginFrame() {
    if (!deviceDriven_) mixer_.advance(engine_->clock().unscaledDeltaTime());
}

std::shared_ptr<AudioClip> AudioModule::loadClip(std::string_view path) {
    auto* self = Engine::current().findModule<AudioModule>();
    if (self) {
        auto it = self->clips_.find(path);
        if (it != self->clips_.end()) return it->second;
    }
    auto file = Resources::resolve(path, {".ogg", ".wav"});
    if (!file) return nullptr;
    auto clip = file->extension() == ".ogg" ? AudioClip::decodeOggVorbis(*file) : AudioClip::decodeWav(*file);
    if (!clip) {
        Log::error(concat("Audio clip could not be read: ", path));
        return nullptr;
    }
    if (self) self->clips_.emplace(std::string(path), clip);
    return clip;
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
