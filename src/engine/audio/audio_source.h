// Plays an audio clip on its scene object: play, stop, pause, whether it is playing, the
// playback position in seconds, volume and looping. With playOnAwake it starts whenever its
// object is switched on; switching the object off stops it.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/core/behaviour.h"

#include <memory>

namespace engine {

class AudioSource final : public Behaviour {
public:
    std::shared_ptr<AudioClip> clip;
    bool playOnAwake = true;

    void play();
    void stop();
    void pause();
    void unPause();
    bool isPlaying() const;
    // Seconds from the start of the clip; settable while playing or before play().
    float time() const;
    void setTime(float seconds);
    float volume() const { return volume_; }
    void setVolume(float volume);
    // A second factor the mixer applies on top of the volume (a player's sound settings), so
    // fades and other volume changes keep their own values. 1 by default.
    float gain() const { return gain_; }
    void setGain(float gain);
    bool loop() const { return loop_; }
    void setLoop(bool loop);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    Mixer* mixer() const;
    VoiceId voice_;
    float volume_ = 1.0f;
    float gain_ = 1.0f;
    bool loop_ = false;
    float pendingTime_ = 0.0f;
};

}  // namespace engine
