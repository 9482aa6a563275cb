// The mixer's cost per device buffer: 32 voices into 512 stereo frames at 48 kHz, against a
// baseline that only sums 32 ready-made buffers (the floor any mixer pays), plus the headless
// per-frame advance, and the cost of decoding a song-sized Ogg Vorbis clip at load. "x_realtime" is how many
// seconds of audio one second of CPU mixes.
//
// A real song (SPLASHCANVAS_ASSETS or the build's assets folder; SONG_BENCH_SONG picks it) side
// by side: made decoded whole or kept compressed, and one device buffer of it mixed from memory
// or decoded as it plays.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <optional>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/audio/ogg_vorbis_encoder.h"
#include "engine/io/file_access.h"

namespace {

constexpr int kVoices = 32;
constexpr int kFrames = 512;
constexpr int kOutFrequency = 48000;

std::shared_ptr<engine::AudioClip> toneClip(int channels, int frequency, double hz) {
    const int frames = frequency * 4;
    auto clip = engine::AudioClip::create("tone", frames, channels, frequency);
    std::vector<float> s(static_cast<std::size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<float>(0.02 * std::sin(2.0 * std::numbers::pi * hz * i / frequency));
        for (int c = 0; c < channels; ++c) s[static_cast<std::size_t>(i) * channels + c] = v;
    }
    clip->setData(s, 0);
    return clip;
}

void reportRate(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrames / kOutFrequency, benchmark::Counter::kIsRate);
}

// The timed part of a mixing benchmark: one stereo device buffer a round.
void mixBuffers(benchmark::State& state, engine::Mixer& mixer) {
    std::vector<float> out(static_cast<std::size_t>(kFrames) * 2);
    for (auto _ : state) {
        mixer.mix(out.data(), kFrames, 2, kOutFrequency);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    reportRate(state);
}

// Args: clip channels, clip frequency.
void BM_Mix32Voices(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(0));
    const int frequency = static_cast<int>(state.range(1));
    engine::Mixer mixer;
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    for (int i = 0; i < kVoices; ++i) {
        clips.push_back(toneClip(channels, frequency, 220.0 + 20.0 * i));
        mixer.play(clips.back(), 0.8f, true);
    }
    mixBuffers(state, mixer);
}
BENCHMARK(BM_Mix32Voices)
    ->ArgNames({"channels", "hz"})
    ->Args({2, 48000})
    ->Args({2, 44100})
    ->Args({1, 48000})
    ->Args({1, 22050});

// The floor: 32 ready-made stereo buffers scaled and summed, then clamped.
void BM_Baseline_Sum32Buffers(benchmark::State& state) {
    std::vector<std::vector<float>> sources;
    for (int i = 0; i < kVoices; ++i) {
        std::vector<float> s(static_cast<std::size_t>(kFrames) * 2);
        for (std::size_t k = 0; k < s.size(); ++k) s[k] = 0.02f * std::sin(0.01f * static_cast<float>(k + i));
        sources.push_back(std::move(s));
    }
    std::vector<float> out(static_cast<std::size_t>(kFrames) * 2);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (const auto& s : sources) {
            for (std::size_t k = 0; k < out.size(); ++k) out[k] += 0.8f * s[k];
        }
        for (float& v : out) v = std::fmin(std::fmax(v, -1.0f), 1.0f);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    reportRate(state);
}
BENCHMARK(BM_Baseline_Sum32Buffers);

// The headless backend's per-frame work: 32 voices moved by 1/60 s.
void BM_Advance32Voices(benchmark::State& state) {
    engine::Mixer mixer;
    auto clip = toneClip(2, 44100, 440.0);
    for (int i = 0; i < kVoices; ++i) mixer.play(clip, 1.0f, true);
    for (auto _ : state) mixer.advance(1.0 / 60.0);
}
BENCHMARK(BM_Advance32Voices);

// Loading a song: 10 s of 44.1 kHz stereo from Ogg Vorbis bytes.
void BM_DecodeOggVorbis10s(benchmark::State& state) {
    const auto clip = toneClip(2, 44100, 440.0);
    std::vector<float> samples;
    for (int i = 0; i < 3; ++i) samples.insert(samples.end(), clip->data().begin(), clip->data().end());
    samples.resize(static_cast<std::size_t>(44100) * 10 * 2);
    const auto bytes = engine::OggVorbisEncoder::encode(samples, 2, 44100);
    for (auto _ : state) {
        auto decoded = engine::AudioClip::decodeOggVorbis(*bytes, "song");
        benchmark::DoNotOptimize(decoded.get());
    }
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 10.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeOggVorbis10s)->Unit(benchmark::kMillisecond);

std::filesystem::path songFile() {
    const char* assets = std::getenv("SPLASHCANVAS_ASSETS");
    const char* song = std::getenv("SONG_BENCH_SONG");
    const std::filesystem::path root = assets != nullptr && *assets != 0 ? assets : SC_BUILT_ASSETS_DIR;
    return root / "Resources" / "Songs" /
           (std::string(song != nullptr && *song != 0 ? song : "OdeToJoy_Beethoven_30s") + ".ogg");
}

const std::optional<std::vector<std::uint8_t>>& songBytes() {
    static const auto bytes = engine::FileAccess::readBytes(songFile());
    return bytes;
}

enum ClipKind { DecodedWhole, Streamed };

std::shared_ptr<engine::AudioClip> makeSong(ClipKind kind) {
    const auto& bytes = *songBytes();
    return kind == DecodedWhole ? engine::AudioClip::decodeOggVorbisWhole(bytes, "song")
                                : engine::AudioClip::openOggVorbis(bytes, "song");
}

// Making the level's song clip: decoded whole (0), or opened and checked, kept compressed (1).
void BM_SongClipCreate(benchmark::State& state) {
    if (!songBytes()) {
        state.SkipWithError("no song asset (set SPLASHCANVAS_ASSETS)");
        return;
    }
    const auto kind = static_cast<ClipKind>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto clip = makeSong(kind);
        bytes = clip->streamed() ? songBytes()->size() : clip->data().size() * sizeof(float);
        benchmark::DoNotOptimize(clip.get());
    }
    state.counters["clip_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_SongClipCreate)->ArgName("streamed")->Arg(DecodedWhole)->Arg(Streamed)->Unit(benchmark::kMicrosecond);

// The device callback's cost for one voice of the song, a 512-frame stereo buffer at 48 kHz
// (the song is 44.1 kHz, so resampled): from the samples in memory (0) or decoded as it plays (1).
// The voice loops, so the streamed side also pays its seeks back to the start.
void BM_MixSongBuffer(benchmark::State& state) {
    if (!songBytes()) {
        state.SkipWithError("no song asset (set SPLASHCANVAS_ASSETS)");
        return;
    }
    const auto clip = makeSong(static_cast<ClipKind>(state.range(0)));
    engine::Mixer mixer;
    mixer.play(clip, 0.8f, true);
    mixBuffers(state, mixer);
}
BENCHMARK(BM_MixSongBuffer)->ArgName("streamed")->Arg(DecodedWhole)->Arg(Streamed);

}  // namespace

BENCHMARK_MAIN();
