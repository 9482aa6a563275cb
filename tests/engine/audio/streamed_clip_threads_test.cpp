// Streamed clips under real use: a device thread mixing (and so decoding) while the main thread
// starts, seeks, loops and stops their voices, and several threads asking for a clip's samples
// at once. Run under ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "streamed_clip_fixture.h"

namespace {

using engine::AudioClip;
using engine::Mixer;
using engine::VoiceId;

// Waits, with a bound far beyond any scheduler's delay, until `done` holds.
template <typename Done>
bool waitFor(Done done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(StreamedClipThreads, TheDeviceDecodesWhileTheMainThreadControlsVoices) {
    auto clip = AudioClip::openOggVorbis(audiotest::sweepOgg(), "sweep");
    ASSERT_NE(clip, nullptr);
    Mixer mixer;
    std::atomic<bool> stop{false};
    std::atomic<long> buffers{0};
    std::atomic<long> bad{0};
    std::atomic<long> loud{0};
    std::thread device([&] {
        std::vector<float> out(256 * 2);
        // The stop flag is tested after the buffer, so the device mixes at least once whatever the
        // main thread has done by then.
        do {
            mixer.mix(out.data(), 256, 2, 48000);
            for (float s : out) {
                // Written as a negated range so that a NaN, for which both comparisons are false,
                // counts as bad too.
                if (!(s >= -1.0f && s <= 1.0f)) ++bad;
                if (std::fabs(s) > 0.05f) ++loud;
            }
            ++buffers;
        } while (!stop);
    });
    std::vector<VoiceId> voices;
    for (int i = 0; i < 600; ++i) {
        if (i % 50 == 0) {
            // Every 50th round waits for a buffer finished after this point; without it the 600
            // rounds could be over before the device thread had done much.
            const long seen = buffers;
            ASSERT_TRUE(waitFor([&] { return buffers > seen; })) << "the device mixes while the main thread works";
        }
        voices.push_back(mixer.play(clip, 0.3f, i % 2 == 0));
        // The pick may be a voice already stopped: in round 8 the index 56 % 9 = 2 names the voice
        // that round 2 stopped, so the calls below must cope with an id that no longer plays.
        const VoiceId v = voices[static_cast<std::size_t>(i * 7) % voices.size()];
        switch (i % 5) {
            case 0:
                mixer.setPositionSeconds(v, 0.01 * (i % 300));
                break;
            case 1:
                // A 256-frame buffer at 48000 Hz uses about 118 clip frames, so starting 50 from
                // the end makes the next buffer run into the end or the loop.
                mixer.setPositionFrames(v, clip->frames() - 50);
                break;
            case 2:
                mixer.stop(v);
                break;
            case 3:
                mixer.setLoop(v, !mixer.loop(v));
                break;
            default:
                break;
        }
        EXPECT_LT(mixer.positionFrames(v), clip->frames());
        if (voices.size() > 8) {
            mixer.stop(voices.front());
            voices.erase(voices.begin());
        }
    }
    const long seen = buffers;
    // Three more finished buffers give the voices of the last rounds time to be mixed before
    // stopAll.
    ASSERT_TRUE(waitFor([&] { return buffers > seen + 2; }));
    mixer.stopAll();
    stop = true;
    device.join();
    EXPECT_EQ(bad, 0) << "every mixed sample within [-1, 1]";
    EXPECT_GT(loud, 0) << "the streamed voices were heard";
    EXPECT_TRUE(clip->streamed());
}

TEST(StreamedClipThreads, SamplesAskedForFromSeveralThreadsAreDecodedOnceAndAlike) {
    auto clip = AudioClip::openOggVorbis(audiotest::sweepOgg(), "sweep");
    ASSERT_NE(clip, nullptr);
    const auto whole = AudioClip::decodeOggVorbisWhole(audiotest::sweepOgg(), "whole");
    // Sized before the threads start, as they write into its elements. Each has its own slot,
    // picked by the copied t, so no lock is needed.
    std::vector<const float*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t) {
        threads.emplace_back([&, t] { seen[t] = clip->data().data(); });
    }
    for (auto& t : threads) t.join();
    // Equal addresses prove more than equal samples: a thread that had decoded for itself would
    // point at a block of its own.
    for (const float* p : seen) EXPECT_EQ(p, seen[0]) << "one decoded block for all";
    EXPECT_EQ(std::vector<float>(clip->data().begin(), clip->data().end()),
              std::vector<float>(whole->data().begin(), whole->data().end()));
}

}  // namespace
