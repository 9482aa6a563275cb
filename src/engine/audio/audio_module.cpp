/*
 * Moves the mixer by unscaled frame time unless a device drives it, and loads clips through a
 * cache keyed by the path exactly as asked for.
 */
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
    // Successes alone are kept, so a failed path is tried again on the next call.
    if (self) self->clips_.emplace(std::string(path), clip);
    return clip;
}

}  // namespace engine
