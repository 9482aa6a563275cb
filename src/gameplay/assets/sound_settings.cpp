/*
 * Reads and writes the player's volumes and mute switch straight through the stored settings, with
 * no cached copy, and turns them into a gain. Each setter raises a shared counter, which a
 * SoundChannel compares with the count it last saw.
 */
#include "gameplay/assets/sound_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/io/stored_settings.h"

namespace {

const char* const kMusicKey = "MUSIC_VOLUME";
const char* const kEffectsKey = "EFFECTS_VOLUME";
const char* const kMutedKey = "SOUND_MUTED";

float stored(const char* key) {
    const float v = engine::StoredSettings::getFloat(key, 1.0f);
    // A missing or non-finite stored value counts as full volume, and others are clamped, so 1.7
    // reads as 1.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

}  // namespace

float SoundSettings::musicVolume() { return stored(kMusicKey); }
float SoundSettings::effectsVolume() { return stored(kEffectsKey); }
bool SoundSettings::muted() { return engine::StoredSettings::getInt(kMutedKey, 0) == 1; }

void SoundSettings::setMusicVolume(float volume) {
    engine::StoredSettings::setFloat(kMusicKey, std::clamp(volume, 0.0f, 1.0f));
    ++changes_;
}

void SoundSettings::setEffectsVolume(float volume) {
    engine::StoredSettings::setFloat(kEffectsKey, std::clamp(volume, 0.0f, 1.0f));
    ++changes_;
}

void SoundSettings::setMuted(bool muted) {
    engine::StoredSettings::setInt(kMutedKey, muted ? 1 : 0);
    ++changes_;
}

std::uint64_t SoundSettings::changeCount() { return changes_; }

float SoundSettings::gainFor(SoundKind kind) {
    if (muted()) return 0.0f;
    return kind == SoundKind::Music ? musicVolume() : effectsVolume();
}

void SoundChannel::apply() {
    // The count is noted even when the object has no audio source, so the lookup is not repeated
    // until the next change.
    seen_ = SoundSettings::changeCount();
    if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->setGain(SoundSettings::gainFor(kind));
}
