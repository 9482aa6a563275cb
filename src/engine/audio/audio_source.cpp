/*
 * Controls one mixer voice on behalf of a scene object. Volume, gain, loop and start time are kept
 * here, so they can be set before anything plays; play() hands them to a new voice, and later
 * changes are also sent to the current one. Without an audio module, playback calls do nothing and
 * settings are only stored.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_module.h"
#include "engine/core/game_object.h"

#include <algorithm>

namespace engine {

Mixer* AudioSource::mixer() const {
    auto* m = gameObject().engine().findModule<AudioModule>();
    return m ? &m->mixer() : nullptr;
}

void AudioSource::play() {
    Mixer* m = mixer();
    if (!m || !clip) return;
    // Ends the previous voice while its id is still known; once voice_ is overwritten, this source
    // could no longer stop it.
    m->stop(voice_);
    voice_ = m->play(clip, volume_ * gain_, loop_);
    // The position can be set only once the voice exists. It is then cleared, so the next play()
    // starts from the beginning unless setTime is called again.
    if (pendingTime_ > 0.0f) m->setPositionSeconds(voice_, pendingTime_);
    pendingTime_ = 0.0f;
}

void AudioSource::stop() {
    if (Mixer* m = mixer()) m->stop(voice_);
    voice_ = {};
}

void AudioSource::pause() {
    if (Mixer* m = mixer()) m->pause(voice_);
}

void AudioSource::unPause() {
    if (Mixer* m = mixer()) m->resume(voice_);
}

bool AudioSource::isPlaying() const {
    Mixer* m = mixer();
    return m && m->isPlaying(voice_);
}

float AudioSource::time() const {
    Mixer* m = mixer();
    if (!m || !m->exists(voice_)) return pendingTime_;
    return static_cast<float>(m->positionSeconds(voice_));
}

void AudioSource::setTime(float seconds) {
    Mixer* m = mixer();
    if (m && m->exists(voice_)) {
        m->setPositionSeconds(voice_, seconds);
    } else {
        pendingTime_ = std::max(0.0f, seconds);
    }
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    // The mixer gets the product: volume 0.5 with gain 0.5 plays at 0.25, while volume() still
    // returns 0.5.
    if (Mixer* m = mixer()) m->setVolume(voice_, volume_ * gain_);
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (Mixer* m = mixer()) m->setLoop(voice_, loop);
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    stop();
}

void AudioSource::setGain(float gain) {
    gain = std::clamp(gain, 0.0f, 1.0f);
    if (gain == gain_) return;
    gain_ = gain;
    if (Mixer* m = mixer()) m->setVolume(voice_, volume_ * gain_);
}

}  // namespace engine
