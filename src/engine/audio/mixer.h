// The one mixer of an engine: voices that play clips, driven either by the game clock
// (advance, headless: exact and deterministic) or by an audio device pulling samples (mix).
// Audio sources are thin handles over voices.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class AudioClip;
class OggVorbisStream;

// Names one voice of a Mixer. Default-constructed: no voice. A voice's id stops naming it once
// the voice ends, so an id never reaches a later voice that reuses the slot.
struct VoiceId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    friend bool operator==(VoiceId, VoiceId) = default;
};

// Thread safety: every call may come from any thread. mix() is meant for the audio device's
// thread while the main thread starts, stops and reads voices; its lock is held only while it
// copies voice state in and writes positions back, never while it mixes samples.
//
// A voice ends when it is stopped or when a non-looping voice reaches the end of its clip.
// An ended voice reads as not playing with position 0: a source that stops by itself rewinds,
// as sources do in common game engines. A paused voice keeps its position.
//
// Drive a mixer with advance() or with mix(), not both.
//
// A voice of a streamed clip gets its own decoder on its first mix(), which decodes the frames
// each buffer needs there, off the lock; advance() decodes nothing.
class Mixer final {
public:
    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Starts a voice at the clip's first frame. Volume is clamped to [0, 1]. No clip: no voice.
    VoiceId play(const std::shared_ptr<const AudioClip>& clip, float volume = 1.0f, bool loop = false);
    void stop(VoiceId voice);
    void stopAll();
    void pause(VoiceId voice);
    void resume(VoiceId voice);

    // Whether the voice exists and is not paused.
    bool isPlaying(VoiceId voice) const;
    bool isPaused(VoiceId voice) const;
    // Whether the voice exists, playing or paused.
    bool exists(VoiceId voice) const;
    // Voices that exist.
    int voiceCount() const;

    // The position heard now, in the clip's sample frames or seconds: the frames played less the
    // output latency, never below 0. 0 for a voice that does not exist.
    std::int64_t positionFrames(VoiceId voice) const;
    double positionSeconds(VoiceId voice) const;
    // Seeks, clamped into the clip. A seek wins over samples being mixed at the same moment.
    void setPositionFrames(VoiceId voice, std::int64_t frame);
    void setPositionSeconds(VoiceId voice, double seconds);

    float volume(VoiceId voice) const;
    void setVolume(VoiceId voice, float volume);
    bool loop(VoiceId voice) const;
    void setLoop(VoiceId voice, bool loop);

    // Scales every voice; clamped to [0, 1].
    float masterVolume() const;
    void setMasterVolume(float volume);
    // The time between a sample leaving mix() and reaching the listener; positions are read
    // back by this much. Not below 0.
    double outputLatency() const;
    void setOutputLatency(double seconds);

    // Headless: moves every playing voice by exactly this much time. Non-positive or non-finite
    // times do nothing.
    void advance(double seconds);

    // Device: writes `frames` interleaved frames (overwriting `out`) of every playing voice,
    // resampled to `outFrequency`, mapped to `outChannels`, scaled by its volume and the master
    // volume, clamped to [-1, 1]. Volume changes glide across one buffer, so fades do not click.
    // Voice positions move by the frames mixed.
    void mix(float* out, int frames, int outChannels, int outFrequency);

private:
    struct Voice;
    struct Job;
    struct VoiceStream;

    Voice* find(VoiceId voice);
    const Voice* find(VoiceId voice) const;
    void release(std::uint32_t index);
    double heardFrames(const Voice& voice) const;
    void collectJobs(std::vector<std::unique_ptr<OggVorbisStream>>& retired);
    void mixJob(Job& job, float* out, int frames, int outChannels, int outFrequency);
    void mixStreamed(Job& job, float* out, int frames, int outChannels, int outFrequency);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<std::uint32_t> free_;
    int live_ = 0;
    float master_ = 1.0f;
    double latency_ = 0.0;

    // Only mix() touches these, one call at a time.
    std::mutex mixMutex_;
    std::vector<Job> jobs_;
    std::vector<VoiceStream> streams_;  // by voice index
};

}  // namespace engine
