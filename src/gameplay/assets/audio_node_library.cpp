#include "gameplay/assets/audio_node_library.h"
#include "gameplay/assets/sound_settings.h"

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "gameplay/assets/audio_player.h"

namespace {

constexpr const char* kNodeName = "SFXAudioNode";
constexpr const char* kClipFolder = "Audio/";

// Parameters by value: the coroutine frame keeps its own copies. The check is a loop over
// NextFrame rather than WaitWhile: with g++ 12 a WaitWhile/WaitUntil condition that owns a Ref
// (a shared pointer) is destroyed twice.
engine::Routine removeWhenEnded(engine::Ref<engine::AudioSource> source,
                                engine::Ref<engine::GameObject> node) {
    while (source && source->isPlaying()) co_await engine::NextFrame{};
    // The node may already have been destroyed elsewhere, hence the check before destroying it.
    if (engine::GameObject* alive = node.get()) alive->destroy();
}

}  // namespace

void AudioNodeLibrary::fillTable() {
    idToSoundInfo.insert_or_assign(SoundEffectId::BACK, engine::Tuple<std::string, float>("back", 1.0f));
    initialized = true;
}

void AudioNodeLibrary::playNewInstanceOfSoundEffect(SoundEffectId effectId) {
    if (!initialized) fillTable();
    if (sfxVolume == 0.0f) return;
    const auto entry = idToSoundInfo.find(effectId);
    if (entry == idToSoundInfo.end()) {
        engine::Log::warning(
            engine::concat("AudioNodeLibrary: no sound effect for id ", static_cast<int>(effectId)));
        return;
    }
    auto clip = engine::AudioModule::loadClip(kClipFolder + entry->second.Item1());
    if (!clip) return;

    engine::GameObject& node = engine::GameObject::create(kNodeName);
    node.dontDestroyOnLoad();
    auto& source = node.addComponent<engine::AudioSource>();
    auto& player = node.addComponent<AudioPlayer>();
    source.clip = std::move(clip);
    source.playOnAwake = false;
    source.setVolume(sfxVolume * entry->second.Item2());
    // The player's effects volume and mute (a desktop addition) apply on top.
    source.setGain(SoundSettings::gainFor(SoundKind::Effects));
    source.play();
    player.startRoutine(removeWhenEnded(&source, &node));
}

void AudioNodeLibrary::resetForTests() {
    initialized = false;
    sfxVolume = 0.75f;
    idToSoundInfo.clear();
}
