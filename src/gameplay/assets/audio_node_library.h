// One-shot sound effects: each plays once on a node of its own ("SFXAudioNode") that survives
// scene changes and destroys itself when its sound has ended.
#pragma once

#include "engine/core/tuple.h"
#include "gameplay/assets/sound_effect_id.h"

#include <map>
#include <string>

class AudioNodeLibrary final {
public:
    AudioNodeLibrary() = delete;

    static inline bool initialized = false;
    // Master volume of the sound effects; 0 silences them (and makes no nodes).
    static inline float sfxVolume = 0.75f;
    // Clip name under "Audio/" and the effect's own volume; filled on first use.
    static inline std::map<SoundEffectId, engine::Tuple<std::string, float>> idToSoundInfo{};

    // Plays the effect once at sfxVolume times its own volume. No node when the master volume
    // is 0, the effect is not in the table or its clip is missing.
    static void playNewInstanceOfSoundEffect(SoundEffectId effectId);

    // Empties the table and restores the master volume.
    static void resetForTests();

private:
    static void fillTable();
};
