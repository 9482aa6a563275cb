// The mixer under its real use: an audio device thread pulling buffers while the main thread
// starts, stops, seeks and reads voices. Run under ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"

namespace {

using engine::AudioClip;
using engine::Mixer;
using engine::VoiceId;

// Internal linkage from the unnamed namespace lets this share its name with the helper in
// mixer_test.cpp.
std::shared_ptr<AudioClip> constantClip(int frames, int channels, int frequency, float value) {
    auto clip = AudioClip::create("constant", frames, channels, frequency);
    clip->setData(std::vector<float>(static_cast<std::size_t>(frames) * channels, value), 0);
    return clip;
}

// Pulls buffers until told to stop, checking every sample is within full scale.
class Device final {
public:
    // The thread starts mixing during construction and keeps a reference to the mixer, so the
    // mixer must outlive this object. The tests declare the mixer first for that reason.
    explicit Device(Mixer& mixer) : thread_([this, &mixer] { run(mixer); }) {}
    ~Device() { finish(); }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    void finish() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    long buffers() const { return buffers_; }
    long badSamples() const { return bad_; }
    // Waits until the device thread has mixed more than `count` buffers; the bound is only a
    // guard against a hang, far beyond any scheduler's delay.
    bool waitForMoreThan(long count) const {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (buffers_ <= count) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::yield();
        }
        return true;
    }

private:
    void run(Mixer& mixer) {
        std::vector<float> out(256 * 2);
        // At least one buffer even when the thread first runs after finish() was called: on a
        // busy machine the main thread's work may end before this thread is scheduled at all.
        do {
            mixer.mix(out.data(), 256, 2, 48000);
            for (float s : out) {
                if (!(s >= -1.0f && s <= 1.0f)) ++bad_;
            }
            ++buffers_;
        } while (!stop_);
    }

    std::atomic<bool> stop_{false};
    std::atomic<long> buffers_{0};
    std::atomic<long> bad_{0};
    // Declared last because members are initialised in order: the flag and counters must exist
    // before the thread starts to use them.
    std::thread thread_;
};

TEST(MixerThreads, MainThreadControlWhileTheDeviceMixes) {
    Mixer mixer;
    std::vector<std::shared_ptr<AudioClip>> clips = {
        constantClip(300, 1, 22050, 0.4f), constantClip(2000, 2, 44100, -0.6f),
        constantClip(48000, 2, 48000, 0.9f), constantClip(50, 1, 96000, 1.0f)};
    Device device(mixer);
    // The device thread must have started pulling before the main thread's work, or on a loaded
    // machine the work may be over before it ran once.
    const auto started = std::chrono::steady_clock::now();
    while (device.buffers() == 0 && std::chrono::steady_clock::now() - started < std::chrono::seconds(30))
        std::this_thread::yield();
    std::vector<VoiceId> voices;
    long mixedBefore = 0;
    for (int i = 0; i < 4000; ++i) {
        // Every few hundred steps the main thread lets the device mix at least one buffer, so
        // the two threads truly interleave however the scheduler runs them.
        if (i % 500 == 0) {
            ASSERT_TRUE(device.waitForMoreThan(mixedBefore)) << "the device thread mixes while the main thread works";
            mixedBefore = device.buffers();
        }
        auto& clip = clips[static_cast<std::size_t>(i) % clips.size()];
        voices.push_back(mixer.play(clip, 0.5f + 0.1f * static_cast<float>(i % 5), i % 3 == 0));
        if (i % 7 == 0)
            clip->setData(std::vector<float>(static_cast<std::size_t>(clip->channels()), 0.1f), 0);
        const VoiceId v = voices[static_cast<std::size_t>(i * 31) % voices.size()];
        switch (i % 9) {
            case 0:
                mixer.stop(v);
                break;
            case 1:
                mixer.setPositionSeconds(v, 0.001 * (i % 40));
                break;
            case 2:
                mixer.setVolume(v, 0.3f);
                break;
            case 3:
                mixer.pause(v);
                break;
            case 4:
                mixer.resume(v);
                break;
            case 5:
                mixer.setLoop(v, !mixer.loop(v));
                break;
            case 6:
                mixer.setMasterVolume(i % 2 == 0 ? 0.8f : 1.0f);
                break;
            case 7:
                mixer.setOutputLatency(0.001 * (i % 30));
                break;
            default:
                break;
        }
        const std::int64_t at = mixer.positionFrames(v);
        EXPECT_GE(at, 0);
        EXPECT_LT(at, 48000) << "a position always lies inside the clip";
        EXPECT_GE(mixer.positionSeconds(v), 0.0);
        if (voices.size() > 64) {
            mixer.stop(voices.front());
            voices.erase(voices.begin());
        }
    }
    // The device thread may not have been given a core yet (a busy machine): wait for it, with a
    // generous bound, while the voices still play.
    for (int i = 0; i < 10000 && device.buffers() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    mixer.stopAll();
    device.finish();
    EXPECT_EQ(mixer.voiceCount(), 0);
    EXPECT_GE(device.buffers(), 8) << "the device thread mixed at every checkpoint of the main thread's work";
    EXPECT_EQ(device.badSamples(), 0) << "every mixed sample within [-1, 1]";
}

TEST(MixerThreads, VoicesThatEndOnTheDeviceThreadReadAsStoppedAndRewound) {
    Mixer mixer;
    auto blip = constantClip(100, 1, 48000, 0.5f);
    Device device(mixer);
    for (int i = 0; i < 200; ++i) {
        const VoiceId v = mixer.play(blip);
        // The buffer after the next one started after play(), so it mixed the whole blip.
        ASSERT_TRUE(device.waitForMoreThan(device.buffers() + 1)) << "the device mixes two more buffers";
        ASSERT_FALSE(mixer.isPlaying(v)) << "a 100-frame clip ends within one 256-frame buffer";
        EXPECT_EQ(mixer.positionFrames(v), 0);
    }
    device.finish();
    EXPECT_EQ(mixer.voiceCount(), 0);
}

}  // namespace
