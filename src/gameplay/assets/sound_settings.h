// The player's sound settings, a desktop addition kept in the stored settings: the music's and
// the sound effects' volume (0..1, "MUSIC_VOLUME", "EFFECTS_VOLUME") and a mute switch
// ("SOUND_MUTED"). Audio sources take them as their gain (SoundChannel), so the game's own
// volumes and fades stay as they are.
#pragma once

#include <cstdint>

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

enum class SoundKind : std::uint8_t { Music, Effects };

class SoundSettings final {
public:
    static float musicVolume();
    static float effectsVolume();
    static bool muted();
    static void setMusicVolume(float volume);
    static void setEffectsVolume(float volume);
    static void setMuted(bool muted);
    // What a source of this kind is multiplied by now.
    static float gainFor(SoundKind kind);
    // Grows with every change, so sources look again only after one.
    static std::uint64_t changeCount();

private:
    static inline std::uint64_t changes_ = 0;
};

// On an object with an audio source: keeps the source's gain at the player's setting.
class SoundChannel final : public engine::Behaviour {
public:
    SoundKind kind = SoundKind::Effects;

    void onEnable() override { apply(); }
    void update() override {
        if (seen_ != SoundSettings::changeCount()) apply();
    }

private:
    void apply();
    std::uint64_t seen_ = 0;
};
